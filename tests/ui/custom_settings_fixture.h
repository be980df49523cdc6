// The custom-properties dialog's test fixtures: the host's window, the dialog of a host
// definition run by the scripted user, the opening with its advanced-definitions file, and the
// colour picker's folder.
#pragma once

#include <gtest/gtest.h>

#include <kvreg9.h>
#include <marlo9.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "driver_install.h"
#include "driver_module_strings.h"
#include "host_definition.h"
#include "shared_tables.h"

namespace custom_settings_fixture {

using scripted_user::dialog;

// The host's main window, which counts the help messages that reach it.
class Host_Window {
public:
    Host_Window()
        : handle(CreateWindowExW(0, L"Static", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr)) {
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Host_Window::procedure)));
        help_messages = 0;
    }
    ~Host_Window() { DestroyWindow(handle); }
    Host_Window(const Host_Window&) = delete;
    Host_Window& operator=(const Host_Window&) = delete;

    HWND handle;
    static inline WNDPROC previous = nullptr;
    static inline int help_messages = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_HELP) ++help_messages;
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
};

inline const wchar_t* module_text(unsigned id) {
    for (const Resource_Text& entry : driver_module_texts)
        if (entry.id == id) return entry.text;
    return L"";
}

template <std::size_t N>
inline void fill(CComboBox& list, const OptionEntry (&table)[N]) {
    for (int i = 0; i < option_count(table); ++i) list.AddString(table[i].name);
}

// The dialog of a host definition, parented to the host's window as the plug-in parents it.
class CustomSettingsDialog : public testing::Test {
protected:
    void SetUp() override { parent.Attach(host.handle); }
    void TearDown() override { parent.Detach(); }

    // Runs the dialog modally with the script and answers how it ended.
    INT_PTR run(std::function<void(dialog&)> play) {
        scripted_user::queue_dialog(std::move(play));
        return d.DoModal();
    }
    // Fills every colour list with the module's colour names, "Other Colors" last.
    void fill_color_lists() {
        for (ColorRow& row : d.m_rows)
            for (const Resource_Text& entry : driver_module_texts) row.list.AddString(entry.text);
    }
    CComboBox& list(int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }

    test_support::Host_Definition definition;
    Host_Window host;
    CWnd parent;
    CDlgCustomSettings d{definition.definition, &parent};
};

// The advanced-definitions file next to the module the dialog belongs to.
inline std::filesystem::path definitions_file() {
    wchar_t module_name[2048] = {};
    GetModuleFileNameW(AfxGetInstanceHandle(), module_name, 2048);
    return std::filesystem::path(module_name).parent_path() / definitions_file_name;
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every opening starts without a file unless the test writes one.
class CustomSettingsOpening : public CustomSettingsDialog {
protected:
    void SetUp() override {
        CustomSettingsDialog::SetUp();
        std::filesystem::remove_all(definitions_file());
    }
    void TearDown() override {
        std::filesystem::remove_all(definitions_file());
        CustomSettingsDialog::TearDown();
    }
    // A long item that the capabilities list too, so that the opening reads it.
    void listed(const wchar_t* name, long value) {
        capability(name);
        definition.long_item(name, value);
    }
    void capability(const wchar_t* name) {
        MX_Smart_Pointer<MX_Custom_Capabilities> custom =
            definition.definition->get_plotter_capabilities()->get_custom_capabilities();
        ASSERT_TRUE(custom);
        custom->add_capability(name, MX_Custom_Long, -1000, 1000, 0);
    }
    LONG stored(const wchar_t* name) {
        MX_Smart_Pointer<MX_Custom_Config_Item> item = definition.custom_items()->find_by_name(name);
        EXPECT_TRUE(item) << "no item";
        if (!item || !item->get_data()) return -12345;
        MX_Smart_Pointer<MX_Custom_Data> data = item->get_data();
        if (data->kind() == MX_Custom_Boolean)
            return static_cast<MX_Std_Boolean_Custom_Data*>(data.get())->get_value() ? 1 : 0;
        return static_cast<MX_Std_Long_Custom_Data*>(data.get())->get_value();
    }
    // An entry of the device description with one resolution, selected.
    void select_resolution(float dpi, int color_value = 4) {
        auto entries = definition.definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
        auto entry = entries->add_entry(L"Test_Entry", MX_Color_RGB, color_value);
        ASSERT_TRUE(entry);
        entry->add_resolution(dpi, dpi);
        definition.select(entries->entry_count() - 1, 0);
    }
    INT_PTR open_and(std::function<void(dialog&)> play) {
        return run([&](dialog& user) {
            play(user);
            if (!user.ended()) user.cancel();
        });
    }
};

inline void expect_default_sections() {
    for (int paper = 0; paper < paper_type_count; ++paper)
        for (float resolution : {360.0f, 720.0f})
            for (int option = 0; option < 3; ++option) {
                AdvancedValues values{};
                EXPECT_EQ(load_ink_values(paper, resolution, option, values), 1);
                EXPECT_TRUE(values == advanced_defaults[paper_config_key(paper, resolution, option)])
                    << paper << " " << resolution << " " << option;
            }
}

// The opening with the built colour picker found in the folder beside the plug-in. A picker the
// dialog loaded (it never frees it) is freed after the test, so that each test looks for it
// afresh. A script that leaves the dialog open cancels it.
class Dialog_Test : public CustomSettingsOpening {
protected:
    void SetUp() override {
        CustomSettingsOpening::SetUp();
        SetDllDirectoryW(test_support::widen(test_support::built_drivers_dir()).c_str());
    }
    void TearDown() override {
        release_picker(d);
        CustomSettingsOpening::TearDown();
    }

    static void release_picker(CDlgCustomSettings& dialog) {
        if (dialog.m_color_dll) FreeLibrary(dialog.m_color_dll);
        dialog.m_color_dll = nullptr;
    }

    INT_PTR run(CDlgCustomSettings& dialog, std::function<void(scripted_user::dialog&)> play) {
        scripted_user::queue_dialog([play = std::move(play)](scripted_user::dialog& user) {
            play(user);
            if (!user.ended()) user.cancel();
        });
        return dialog.DoModal();
    }
    INT_PTR run(std::function<void(scripted_user::dialog&)> play) { return run(d, std::move(play)); }
};

}  // namespace custom_settings_fixture
