// Version information by file path: the fixed part, the translations in their order, string
// values per translation, and the files that have none. Also the system version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_log.h"
#include "win32_fixture_paths.h"

namespace {

// The file's version block; empty when it has none.
std::vector<BYTE> version_block(const std::wstring& path) {
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    if (size && !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
    return block;
}

std::wstring string_value(const std::vector<BYTE>& block, const wchar_t* key,
                          UINT* length = nullptr) {
    LPVOID value = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), key, &value, &size)) return L"<none>";
    if (length) *length = size;
    return static_cast<const wchar_t*>(value);
}

TEST(VersionInfo, TranslationsComeInTheirStoredOrder) {
    const std::vector<BYTE> block = version_block(fixture_path("fixture_resources.dll"));
    ASSERT_FALSE(block.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 2 * sizeof(DWORD));
    const DWORD* translations = static_cast<const DWORD*>(value);
    EXPECT_EQ(translations[0], 0x04B00409u);
    EXPECT_EQ(translations[1], 0x04B00407u);
}

TEST(VersionInfo, FixedPartCarriesSignatureAndVersions) {
    const std::vector<BYTE> block = version_block(fixture_path("fixture_resources.dll"));
    ASSERT_FALSE(block.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00050006u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00070008u);
    EXPECT_EQ(fixed->dwFileType, VFT_DLL);
}

TEST(VersionInfo, StringValuesAreFoundPerTranslation) {
    const std::vector<BYTE> block = version_block(fixture_path("fixture_resources.dll"));
    ASSERT_FALSE(block.empty());
    UINT length = 0;
    EXPECT_EQ(string_value(block, L"\\StringFileInfo\\040904B0\\CompanyName", &length),
              L"Example Company");
    EXPECT_EQ(length, 16u) << "characters with the zero";
    EXPECT_EQ(string_value(block, L"\\StringFileInfo\\040904B0\\FileVersion"), L"1.2.3.4");
    EXPECT_EQ(string_value(block, L"\\StringFileInfo\\040704B0\\CompanyName"), L"Beispielfirma");
    EXPECT_EQ(string_value(block, L"\\StringFileInfo\\040704B0\\ProductName"), L"<none>");
    EXPECT_EQ(string_value(block, L"\\StringFileInfo\\041104B0\\CompanyName"), L"<none>");
}

TEST(VersionInfo, BlockWithoutTranslationsHasNoTranslationValue) {
    const std::vector<BYTE> block = version_block(fixture_path("fixture_no_translation.dll"));
    ASSERT_FALSE(block.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00020000u);
}

TEST(VersionInfo, FilesWithoutVersionInformationGiveSizeZero) {
    struct no_version {
        std::wstring path;
        DWORD error;
    };
    const no_version cases[] = {
        {fixture_path("fixture_bare.dll"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {fixture_path("no_such_file.dll"), ERROR_FILE_NOT_FOUND},
        // The test program itself: reached without dlopening it, and it has no table.
        {widen(KORVA_BUILD_DIR "/tests/win32_module_tests"), ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const no_version& c : cases) {
        SetLastError(0);
        DWORD handle = 0;
        EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), &handle), 0u) << c.path.size();
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(VersionInfo, ReadingDoesNotRunDllMainNorKeepTheModuleLoaded) {
    fixture_log_clear();
    const std::wstring path = fixture_path("fixture_resources.dll");
    EXPECT_FALSE(version_block(path).empty());
    EXPECT_EQ(fixture_log_text().find("attach"), std::string::npos);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(VersionInfo, ReadingALoadedModuleLeavesItLoaded) {
    const std::wstring path = fixture_path("fixture_resources.dll");
    loaded_module module(path);
    ASSERT_NE(module.get(), nullptr);
    EXPECT_FALSE(version_block(path).empty());
    EXPECT_EQ(GetModuleHandleW(path.c_str()), module.get());
}

TEST(VersionInfo, TooSmallBufferIsRefused) {
    const std::wstring path = fixture_path("fixture_resources.dll");
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(GetVersionEx, NeedsTheStructureSizeAndReportsAnNtPlatform) {
    OSVERSIONINFOW info{};
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(info.dwMajorVersion, 2u);
}

}  // namespace
