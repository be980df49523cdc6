// Dialogs from a module's resources through the Windows dialog functions, as a modeless status
// window with its own dialog procedure uses them: the template by number, pictures from the
// module's bitmaps, progress bars made by the procedure.
#include <commctrl.h>
#include <win32_test.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "win32_fixture_paths.h"

namespace {

HWND bars[2];

INT_PTR CALLBACK status_procedure(HWND window, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    for (int i = 0; i < 2; ++i)
        bars[i] = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25 + 50 * i,
                                  300, 20, window, nullptr, module, nullptr);
    SendMessageW(bars[1], PBM_SETRANGE, 0, MAKELPARAM(0, 5));
    SendMessageW(bars[1], PBM_SETSTEP, 1, 0);
    return TRUE;
}

TEST(DialogResources, ModelessStatusWindowFromTheModulesTemplate) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);
    HWND window = CreateDialogParamW(module.get(), MAKEINTRESOURCEW(103), nullptr, status_procedure, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    ASSERT_NE(bars[1], nullptr);
    EXPECT_EQ(GetParent(bars[1]), window);
    SendMessageW(bars[1], PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageW(bars[1], PBM_GETPOS, 0, 0), 1);

    SetWindowTextW(window, L"Status (3 Copies)");
    SetDlgItemTextW(window, 1042, L"");
    wchar_t text[64];
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"Status (3 Copies)");
    GetDlgItemTextW(window, 1041, text, 64);
    EXPECT_STREQ(text, L"Number of Copies");

    // The pictures: the module's bitmap 101, and nothing for a bitmap it lacks.
    std::vector<HBITMAP> images;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            images.push_back(reinterpret_cast<HBITMAP>(SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0)));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(GetObjectType(images[0]), DWORD(OBJ_BITMAP));
    EXPECT_EQ(images[1], nullptr);

    const long objects = win32_test::live_gdi_objects();
    EndDialog(window, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    DestroyWindow(window);
    EXPECT_LT(win32_test::live_gdi_objects(), objects);  // the picture and the font went with it
    EXPECT_FALSE(IsWindow(bars[0]));
}

TEST(DialogResources, DataThatIsNoTemplateIsRefused) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamW(module.get(), MAKEINTRESOURCEW(101), nullptr, status_procedure, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(DialogBoxParamW(module.get(), MAKEINTRESOURCEW(102), nullptr, status_procedure, 0), -1);
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

}  // namespace
