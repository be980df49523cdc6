// Plug-ins that use the class library: their DllMain hands the application object its instance
// and runs InitInstance and ExitInstance under the plug-in's own module state.
#include <afxwin.h>
#include <win32_test.h>

#include <gtest/gtest.h>

#include <string>

#include "fixture_log.h"

namespace {

std::wstring fixture_path(const char* name) {
    const std::string path = std::string(MFC_FIXTURE_DIR) + "/" + name;
    return std::wstring(path.begin(), path.end());
}

template <class Function>
Function* export_of(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(GetProcAddress(module, name));
}

TEST(PluginApp, InitInstanceRunsUnderThePluginsStateWhoseInstanceIsTheModuleHandle) {
    fixture_log_clear();
    AFX_MODULE_STATE* host_state = AfxGetModuleState();
    HMODULE module = LoadLibraryW(fixture_path("fixture_app.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fixture_log_text(), "app:init;app:init-state-ok;");
    EXPECT_EQ(AfxGetModuleState(), host_state) << "the host's state is current again";

    AFX_MODULE_STATE* state = export_of<AFX_MODULE_STATE*()>(module, "fixture_module_state")();
    CWinApp* app = export_of<CWinApp*()>(module, "fixture_app_object")();
    EXPECT_NE(state, host_state);
    EXPECT_EQ(state->m_hCurrentInstanceHandle, module);
    EXPECT_EQ(state->m_hCurrentResourceHandle, module);
    EXPECT_EQ(state->m_pCurrentWinApp, app);
    EXPECT_EQ(app->m_hInstance, module);
    EXPECT_STREQ(app->m_pszAppName, L"Fixture App");

    fixture_log_clear();
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(fixture_log_text(), "app:exit;app:exit-state-ok;app:destroyed;");
}

TEST(PluginApp, InitInstanceAnsweringFalseRefusesTheLoad) {
    fixture_log_clear();
    const std::wstring path = fixture_path("fixture_refusing_app.dll");
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    // No ExitInstance; the application object goes with the module.
    EXPECT_EQ(fixture_log_text(), "refusing-app:init;refusing-app:destroyed;");
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(PluginApp, PluginWithoutApplicationLoadsAndKnowsItsInstance) {
    HMODULE module = LoadLibraryW(fixture_path("fixture_no_app.dll").c_str());
    ASSERT_NE(module, nullptr);
    AFX_MODULE_STATE* state = export_of<AFX_MODULE_STATE*()>(module, "fixture_module_state")();
    EXPECT_EQ(state->m_hCurrentInstanceHandle, module);
    EXPECT_EQ(state->m_pCurrentWinApp, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(PluginApp, EachPluginHasItsOwnStaticState) {
    HMODULE app = LoadLibraryW(fixture_path("fixture_app.dll").c_str());
    HMODULE no_app = LoadLibraryW(fixture_path("fixture_no_app.dll").c_str());
    ASSERT_NE(app, nullptr);
    ASSERT_NE(no_app, nullptr);
    AFX_MODULE_STATE* a = export_of<AFX_MODULE_STATE*()>(app, "fixture_module_state")();
    AFX_MODULE_STATE* b = export_of<AFX_MODULE_STATE*()>(no_app, "fixture_module_state")();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_hCurrentInstanceHandle, app);
    EXPECT_EQ(b->m_hCurrentInstanceHandle, no_app);
    FreeLibrary(no_app);
    FreeLibrary(app);
}

TEST(PluginApp, ReadingVersionInformationFirstLeavesNoStaleApplicationBehind) {
    // Reading the version information constructs and destroys the application object without
    // DllMain; the later load must hand its DllMain the live object.
    const std::wstring path = fixture_path("fixture_app.dll");
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), &handle), 0u);
    fixture_log_clear();
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fixture_log_text(), "app:init;app:init-state-ok;");
    AFX_MODULE_STATE* state = export_of<AFX_MODULE_STATE*()>(module, "fixture_module_state")();
    EXPECT_EQ(state->m_pCurrentWinApp, export_of<CWinApp*()>(module, "fixture_app_object")());
    FreeLibrary(module);
}

TEST(PluginApp, MessageBoxFromThePluginCarriesItsAppName) {
    win32_test::clear_message_boxes();
    HMODULE module = LoadLibraryW(fixture_path("fixture_app.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(export_of<int(const wchar_t*)>(module, "fixture_message_box")(L"from the plug-in"),
              IDOK);
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Fixture App");
    EXPECT_EQ(boxes[0].text, L"from the plug-in");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONSTOP));
    FreeLibrary(module);
}

}  // namespace
