// The string table (LoadStringW) and the generic resource items of a module.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32_fixture_paths.h"

namespace {

struct string_case {
    const char* name;
    UINT id;
    int size;
    int answer;
    const wchar_t* text;
};

void PrintTo(const string_case& c, std::ostream* os) { *os << c.name; }

class LoadString : public testing::TestWithParam<string_case> {};

TEST_P(LoadString, CopiesAtMostSizeMinusOneCharactersAndAZero) {
    const string_case& c = GetParam();
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);
    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(LoadStringW(module.get(), c.id, buffer, c.size), c.answer);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], L'#') << "nothing written past the buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadString,
    testing::Values(string_case{"roomy_buffer", 10, 32, 5, L"Hello"},
                    string_case{"exact_fit", 10, 6, 5, L"Hello"},
                    string_case{"one_short", 10, 5, 4, L"Hell"},
                    string_case{"room_for_the_zero_only", 10, 1, 0, L""},
                    string_case{"non_ascii_text", 12, 32, 17, L"Gr\u00FC\u00DFe aus M\u00FCnchen"},
                    string_case{"empty_text", 11, 32, 0, L""},
                    string_case{"absent_id", 99, 32, 0, L""}),
    [](const testing::TestParamInfo<string_case>& info) { return std::string(info.param.name); });

TEST(LoadStringReadOnly, SizeZeroStoresAPointerToTheTextAndAnswersItsLength) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);
    const wchar_t* text = nullptr;
    EXPECT_EQ(LoadStringW(module.get(), 13, reinterpret_cast<LPWSTR>(&text), 0), 8);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text, 8), L" - by %s");

    EXPECT_EQ(LoadStringW(module.get(), 99, reinterpret_cast<LPWSTR>(&text), 0), 0);
}

TEST(LoadStringModules, ModuleWithoutTableHasNoStrings) {
    loaded_module module(fixture_path("fixture_bare.dll"));
    ASSERT_NE(module.get(), nullptr);
    wchar_t buffer[16] = L"unchanged";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(module.get(), 10, buffer, 16), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(LoadStringModules, TableOfALinkedLibraryDoesNotCountForTheMainProgram) {
    // The test program has no table of its own, but the fixture loaded into the process has.
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);
    wchar_t buffer[16];
    EXPECT_EQ(LoadStringW(nullptr, 10, buffer, 16), 0);
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 10, buffer, 16), 0);
}

TEST(FindResource, FindsItemsByTypeAndNumber) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    ASSERT_NE(module.get(), nullptr);

    HRSRC dialog = FindResourceW(module.get(), MAKEINTRESOURCEW(101), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SizeofResource(module.get(), dialog), 5u);
    const auto* dialog_bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(module.get(), dialog)));
    ASSERT_NE(dialog_bytes, nullptr);
    const unsigned char expected_dialog[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(dialog_bytes, expected_dialog, 5), 0);

    // Same number, other type: another item.
    HRSRC bitmap = FindResourceW(module.get(), MAKEINTRESOURCEW(101), RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeofResource(module.get(), bitmap), 8u);
    EXPECT_EQ(
        static_cast<const unsigned char*>(LockResource(LoadResource(module.get(), bitmap)))[0],
        0x42);
}

TEST(FindResource, MissingItemsAreReported) {
    loaded_module module(fixture_path("fixture_resources.dll"));
    loaded_module bare(fixture_path("fixture_bare.dll"));
    ASSERT_NE(module.get(), nullptr);
    ASSERT_NE(bare.get(), nullptr);

    SetLastError(0);
    EXPECT_EQ(FindResourceW(module.get(), MAKEINTRESOURCEW(102), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(module.get(), MAKEINTRESOURCEW(101), RT_MENU), nullptr);
    SetLastError(0);
    EXPECT_EQ(FindResourceW(bare.get(), MAKEINTRESOURCEW(101), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

}  // namespace
