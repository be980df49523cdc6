// A small dialog of the window-system tests, run through a dialog procedure that logs what
// reaches it: commands and notifications of the controls, scroll codes, initialisation.
#pragma once

#include <commctrl.h>
#include <scripted_user.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace window_fixture {

enum : int {
    check_box = 100,
    radio_one = 101,
    radio_two = 102,
    radio_three = 103,
    check_in_group = 104,
    other_group_radio = 105,
    list = 110,
    edit = 120,
    slider = 130,
    progress = 140,
    nested_button = 150,
};

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// clang-format off
inline constexpr DIALOG_ITEM controls[] = {
    {check_box, L"Button", child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Check", 5, 5, 60, 10},
    {radio_one, L"Button", child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, L"One", 5, 20, 40, 10},
    {radio_two, L"Button", child | BS_AUTORADIOBUTTON, 0, L"Two", 50, 20, 40, 10},
    {radio_three, L"Button", child | BS_AUTORADIOBUTTON, 0, L"Three", 95, 20, 40, 10},
    {check_in_group, L"Button", child | BS_AUTOCHECKBOX, 0, L"Also", 140, 20, 40, 10},
    {other_group_radio, L"Button", child | BS_AUTORADIOBUTTON | WS_GROUP, 0, L"Other", 5, 35, 40, 10},
    {list, L"ComboBox", child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0, nullptr, 5, 50, 80, 60},
    {edit, L"Edit", child | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, L"start", 5, 70, 40, 12},
    {slider, TRACKBAR_CLASSW, child | TBS_AUTOTICKS | WS_TABSTOP, 0, L"Slider1", 5, 90, 95, 20},
    {progress, PROGRESS_CLASSW, child | WS_BORDER, 0, nullptr, 5, 115, 95, 10},
    {nested_button, L"Button", child | BS_PUSHBUTTON | WS_TABSTOP, 0, L"More...", 110, 90, 50, 14},
    {IDOK, L"Button", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"OK", 110, 130, 50, 14},
    {IDCANCEL, L"Button", child | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Cancel", 165, 130, 50, 14},
};
// clang-format on

inline constexpr DIALOG_TEMPLATE test_dialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    220,
    150,
    L"Window test",
    L"MS Sans Serif",
    8,
    0,
    0,
    0,
    controls,
    std::size(controls)};

// What the dialog procedure saw, e.g. "command 110 9" (CBN_SELENDOK of the list),
// "notify 130 -12" (NM_CUSTOMDRAW), "hscroll 5 40" (TB_THUMBTRACK at 40).
inline std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

// What the dialog procedure does for the nested button; the default opens the dialog again.
inline std::function<void(HWND)>& on_nested_button() {
    static std::function<void(HWND)> action;
    return action;
}

inline INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: events().push_back("init"); return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            events().push_back("command " + std::to_string(id) + " " + std::to_string(HIWORD(wParam)));
            if (id == IDOK || id == IDCANCEL) EndDialog(window, id);
            if (id == nested_button && on_nested_button()) on_nested_button()(window);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            events().push_back("notify " + std::to_string(header->idFrom) + " " +
                               std::to_string(static_cast<int>(header->code)));
            return FALSE;
        }
        case WM_HSCROLL:
            events().push_back("hscroll " + std::to_string(LOWORD(wParam)) + " " +
                               std::to_string(HIWORD(wParam)));
            return TRUE;
        default: return FALSE;
    }
}

// Each test starts with an empty log and no nested action.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        events().clear();
        on_nested_button() = nullptr;
    }
    void TearDown() override { on_nested_button() = nullptr; }

    static INT_PTR run_modal() {
        return DialogBoxIndirectParamW(nullptr, &test_dialog, nullptr, procedure, 0);
    }

    // The events that mention the given text, in order.
    static std::vector<std::string> events_of(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& e : events())
            if (e.compare(0, prefix.size(), prefix) == 0) found.push_back(e);
        return found;
    }
};

}  // namespace window_fixture
