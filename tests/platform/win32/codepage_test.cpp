// Code pages: Windows-1252 as the ANSI code page and UTF-8, with the Windows rules for sizes,
// unmappable characters and invalid input.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string to_ansi(const std::wstring& text, BOOL* used_default = nullptr) {
    char buffer[512] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                      buffer, sizeof buffer, nullptr, used_default);
    return std::string(buffer, static_cast<size_t>(n));
}

std::wstring from(UINT code_page, const std::string& text, DWORD flags = 0) {
    wchar_t buffer[512] = {};
    const int n = MultiByteToWideChar(code_page, flags, text.c_str(), static_cast<int>(text.size()),
                                      buffer, 512);
    return std::wstring(buffer, static_cast<size_t>(n));
}

TEST(CodePage, AnsiCodePageIsWindows1252) { EXPECT_EQ(GetACP(), 1252u); }

TEST(CodePage, AnsiRoundTripOfEveryByte) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::wstring wide = from(CP_ACP, all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(wide[0x80 - 1], L'\u20AC');
    EXPECT_EQ(wide[0x9F - 1], L'\u0178');
    EXPECT_EQ(wide[0xE9 - 1], L'\u00E9');
    BOOL used_default = TRUE;
    EXPECT_EQ(to_ansi(wide, &used_default), all);
    EXPECT_FALSE(used_default);
}

TEST(CodePage, UnmappableCharactersBecomeTheDefaultCharacter) {
    BOOL used_default = FALSE;
    EXPECT_EQ(to_ansi(L"a\u0100b\u4E2D\u20AC", &used_default), "a?b?\x80");
    EXPECT_TRUE(used_default);

    char buffer[8] = {};
    const char star = '*';
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, L"x\u0100", -1, buffer, 8, &star, nullptr), 3);
    EXPECT_STREQ(buffer, "x*");
}

TEST(CodePage, Utf8RoundTripIncludingCharactersBeyondTheBasicPlane) {
    const std::wstring text = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
    char utf8[64] = {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    EXPECT_EQ(std::string(utf8),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(n, static_cast<int>(std::string(utf8).size()) + 1) << "-1 converts the zero too";
    EXPECT_EQ(from(CP_UTF8, utf8), text);
}

TEST(CodePage, InvalidUtf8BecomesReplacementOrFailsOnRequest) {
    EXPECT_EQ(from(CP_UTF8,
                   "a\xFF"
                   "b\xC3"),
              L"a\uFFFDb\uFFFD");
    EXPECT_EQ(from(CP_UTF8, "\xC0\xAF"), L"\uFFFD\uFFFD") << "overlong form";
    wchar_t buffer[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, SizeZeroAsksForTheLengthAndSmallBuffersFail) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", -1, nullptr, 0), 6);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", 3, nullptr, 0), 1);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", 3, nullptr, 0, nullptr, nullptr), 3);

    char small[2];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", 3, small, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, InvalidRequestsAreRefused) {
    char buffer[8];
    BOOL used = FALSE;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, buffer, 8, nullptr, &used), 0)
        << "UTF-8 has no default character";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, nullptr, 0), 0);
}

}  // namespace
