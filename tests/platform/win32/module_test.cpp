// Loading and freeing modules: DllMain calls and their order, reference counts, refusal, the
// own-module rule, symbol lookup and module handles.
#include <windows.h>
#include <win32_test.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixture_log.h"
#include "win32_fixture_paths.h"

namespace {

TEST(LoadLibrary, CallsDllMainOnceAndDetachesBeforeUnloadingAtTheLastFree) {
    fixture_log_clear();
    const std::wstring path = fixture_path("fixture_resources.dll");
    HMODULE first = LoadLibraryW(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fixture_log_text(), "resources:attach;");

    HMODULE second = LoadLibraryW(path.c_str());
    EXPECT_EQ(second, first);
    EXPECT_EQ(fixture_log_text(), "resources:attach;") << "no second DllMain for a loaded module";
    EXPECT_EQ(win32_test::module_references(first), 2);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(fixture_log_text(), "resources:attach;");
    EXPECT_EQ(GetModuleHandleW(path.c_str()), first) << "one reference is left";
    EXPECT_EQ(win32_test::module_references(first), 1);

    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(fixture_log_text(), "resources:attach;resources:detach;resources:unloaded;");
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
    EXPECT_EQ(win32_test::module_references(first), 0);
}

TEST(LoadLibrary, ReloadAfterUnloadRunsDllMainAgain) {
    fixture_log_clear();
    const std::wstring path = fixture_path("fixture_resources.dll");
    for (int i = 0; i < 2; ++i) {
        HMODULE module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr);
        FreeLibrary(module);
    }
    EXPECT_EQ(fixture_log_text(),
              "resources:attach;resources:detach;resources:unloaded;"
              "resources:attach;resources:detach;resources:unloaded;");
}

TEST(LoadLibrary, DllMainAnsweringFalseFailsTheLoadAndUnloadsTheModule) {
    fixture_log_clear();
    const std::wstring path = fixture_path("fixture_refusing.dll");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    // DllMain ran once, nothing else was called, and the module is gone.
    EXPECT_EQ(fixture_log_text(), "refusing:attach;refusing:unloaded;");
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(LoadLibrary, DllMainOfADependencyIsNotCalledForTheModule) {
    fixture_log_clear();
    loaded_module module(fixture_path("fixture_no_dllmain.dll"));
    ASSERT_NE(module.get(), nullptr);
    // A plain symbol lookup does see the dependency's DllMain; the loader must not take it.
    EXPECT_NE(GetProcAddress(module.get(), "DllMain"), nullptr);
    EXPECT_EQ(fixture_log_text(), "");
}

TEST(LoadLibrary, DependencyDllMainIsNotCalledAtFreeEither) {
    fixture_log_clear();
    HMODULE module = LoadLibraryW(fixture_path("fixture_no_dllmain.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(fixture_log_text(), "");
}

TEST(LoadLibrary, AcceptsAWindowsPathWithDriveLetterAndBackslashes) {
    std::wstring windows_path = L"C:" + fixture_path("fixture_bare.dll");
    for (wchar_t& c : windows_path)
        if (c == L'/') c = L'\\';
    loaded_module by_windows_path(windows_path);
    loaded_module by_linux_path(fixture_path("fixture_bare.dll"));
    ASSERT_NE(by_windows_path.get(), nullptr);
    EXPECT_EQ(by_windows_path.get(), by_linux_path.get());
}

TEST(LoadLibrary, MissingFileFailsWithModuleNotFound) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(fixture_path("no_such_module.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST(LoadLibrary, FileThatIsNoModuleFailsWithBadFormat) {
    const auto file = std::filesystem::temp_directory_path() / "win32_not_a_module.dll";
    std::ofstream(file) << "not a module";
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(file.wstring().c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    std::filesystem::remove(file);
}

// A name without a folder: the DLL folder, a module of that name already loaded (in any letter
// case), and no file anywhere.
TEST(LibrarySearch, BareNameIsFoundInTheDllFolderThenAsTheLoadedModule) {
    ASSERT_TRUE(SetDllDirectoryW(widen(WIN32_FIXTURE_DIR).c_str()));
    HMODULE found = LoadLibraryW(L"fixture_bare.dll");
    ASSERT_NE(found, nullptr);
    wchar_t name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(found, name, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(name), std::filesystem::canonical(fixture_file("fixture_bare.dll")).wstring());

    SetDllDirectoryW(nullptr);
    HMODULE again = LoadLibraryW(L"FIXTURE_BARE.DLL");
    EXPECT_EQ(again, found) << "a loaded module of that name is taken, wherever the search looks";
    EXPECT_EQ(win32_test::module_references(found), 2);
    FreeLibrary(again);
    FreeLibrary(found);

    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(L"fixture_bare.dll"), nullptr) << "neither the program's folder nor the current one";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryW(L"no_such_module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST(GetProcAddress, FindsExportsAndReportsMissingNames) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module.get(), "fixture_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module.get(), "no_such_export"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST(GetModuleHandle, NullIsTheMainProgram) {
    HMODULE main_program = GetModuleHandleW(nullptr);
    ASSERT_NE(main_program, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), main_program);

    wchar_t by_null[MAX_PATH], by_handle[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, by_null, MAX_PATH), 0u);
    ASSERT_GT(GetModuleFileNameW(main_program, by_handle, MAX_PATH), 0u);
    EXPECT_STREQ(by_null, by_handle);
    const auto expected = std::filesystem::canonical(KORVA_BUILD_DIR "/tests/win32_module_tests");
    EXPECT_EQ(std::wstring(by_null), expected.wstring());
}

TEST(GetModuleHandle, ModuleNotLoadedIsNull) {
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(fixture_path("fixture_bare.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST(GetModuleFileName, GivesTheRealAbsolutePathOfALoadedModule) {
    loaded_module module(
        widen(std::string(WIN32_FIXTURE_DIR) + "/../win32_fixtures/./fixture_bare.dll"));
    ASSERT_NE(module.get(), nullptr);
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module.get(), name, MAX_PATH);
    const auto expected = std::filesystem::canonical(fixture_file("fixture_bare.dll")).wstring();
    EXPECT_EQ(std::wstring(name), expected);
    EXPECT_EQ(length, expected.size());
}

TEST(ModuleHandles, FreedOrUnknownHandlesAreRefused) {
    HMODULE module = LoadLibraryW(fixture_path("fixture_bare.dll").c_str());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(FreeLibrary(module));

    wchar_t name[MAX_PATH];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module, name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
