// Helpers of the tests that run the custom-properties dialog through its opening: a host window
// to own it, the advanced-definitions file beside the module, the items it stores, and the
// colour picker's folder.
#pragma once

#include <gtest/gtest.h>

#include <scripted_user.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "driver_install.h"
#include "host_definition.h"

namespace custom_settings_fixture {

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

// The dialog of a host definition under a host window, each opening without a definitions file
// unless the test writes one, and the built colour picker found in the folder beside the
// plug-in. A picker the dialog loaded (it never frees it) is freed after the test, so that each
// test looks for it afresh.
class Dialog_Test : public testing::Test {
protected:
    void SetUp() override {
        parent.Attach(host);
        std::filesystem::remove_all(definitions_file());
        SetDllDirectoryW(test_support::widen(test_support::built_drivers_dir()).c_str());
    }
    void TearDown() override {
        release_picker(d);
        parent.Detach();
        DestroyWindow(host);
        std::filesystem::remove_all(definitions_file());
    }

    static void release_picker(CDlgCustomSettings& dialog) {
        if (dialog.m_color_dll) FreeLibrary(dialog.m_color_dll);
        dialog.m_color_dll = nullptr;
    }

    // Runs the dialog modally with the script; a script that leaves it open cancels it.
    INT_PTR run(CDlgCustomSettings& dialog, std::function<void(scripted_user::dialog&)> play) {
        scripted_user::queue_dialog([play = std::move(play)](scripted_user::dialog& user) {
            play(user);
            if (!user.ended()) user.cancel();
        });
        return dialog.DoModal();
    }
    INT_PTR run(std::function<void(scripted_user::dialog&)> play) { return run(d, std::move(play)); }

    // The value a custom item holds; booleans as 0 or 1.
    long stored(const wchar_t* name) {
        MX_Smart_Pointer<MX_Custom_Config_Item> item = definition.custom_items()->find_by_name(name);
        EXPECT_TRUE(item) << "no item";
        if (!item || !item->get_data()) return -12345;
        MX_Smart_Pointer<MX_Custom_Data> data = item->get_data();
        if (data->kind() == MX_Custom_Boolean)
            return static_cast<MX_Std_Boolean_Custom_Data*>(data.get())->get_value() ? 1 : 0;
        return static_cast<MX_Std_Long_Custom_Data*>(data.get())->get_value();
    }
    // A long item that the capabilities list too, so that the opening reads it.
    void listed(const wchar_t* name, long value) {
        MX_Smart_Pointer<MX_Custom_Capabilities> custom =
            definition.definition->get_plotter_capabilities()->get_custom_capabilities();
        ASSERT_TRUE(custom);
        custom->add_capability(name, MX_Custom_Long, -1000, 1000, 0);
        definition.long_item(name, value);
    }

    test_support::Host_Definition definition;
    HWND host = CreateWindowExW(0, L"Static", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    CWnd parent;
    CDlgCustomSettings d{definition.definition, &parent};
};

}  // namespace custom_settings_fixture
