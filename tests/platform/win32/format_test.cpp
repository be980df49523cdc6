// Formatting with the Microsoft wide conventions (_vsnwprintf, _snwprintf, wsprintfW).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring format(const wchar_t* format, ...) {
    wchar_t buffer[256];
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf(buffer, 256, format, args);
    va_end(args);
    return n < 0 ? L"<overflow>" : std::wstring(buffer, static_cast<size_t>(n));
}

TEST(Format, WideAndNarrowStringsAndCharacters) {
    EXPECT_EQ(format(L"[%s]", L"wide"), L"[wide]");
    EXPECT_EQ(format(L"[%ls]", L"wide"), L"[wide]");
    EXPECT_EQ(format(L"[%ws]", L"wide"), L"[wide]");
    EXPECT_EQ(format(L"[%S]", "narrow"), L"[narrow]");
    EXPECT_EQ(format(L"[%hs]", "narrow"), L"[narrow]");
    EXPECT_EQ(format(L"[%c%lc%C%hc]", L'w', L'x', 'y', 'z'), L"[wxyz]");
    // Narrow texts are in the ANSI code page (Windows-1252).
    EXPECT_EQ(format(L"%S",
                     "M\xFC"
                     "nchen \x80"),
              L"M\u00FCnchen \u20AC");
    EXPECT_EQ(format(L"%s", L"Gr\u00FC\u00DFe \u20AC"), L"Gr\u00FC\u00DFe \u20AC");
}

TEST(Format, WidthPrecisionAndAlignmentOfStrings) {
    EXPECT_EQ(format(L"[%-5s]", L"ab"), L"[ab   ]");
    EXPECT_EQ(format(L"[%5s]", L"ab"), L"[   ab]");
    EXPECT_EQ(format(L"[%.3s]", L"abcdef"), L"[abc]");
    EXPECT_EQ(format(L"[%*s]", 4, L"ab"), L"[  ab]");
    EXPECT_EQ(format(L"[%-*.*S]", 5, 2, "abcdef"), L"[ab   ]");
    EXPECT_EQ(format(L"[%s]", static_cast<const wchar_t*>(nullptr)), L"[(null)]");
}

TEST(Format, IntegersAsInC) {
    EXPECT_EQ(format(L"%d %i %u", -42, 7, 3000000000u), L"-42 7 3000000000");
    EXPECT_EQ(format(L"%X %x %08X %#x", 0x4B00409u, 0xABCu, 0x1Fu, 255u),
              L"4B00409 abc 0000001F 0xff");
    EXPECT_EQ(format(L"%X,%X", 0x04B00409u, 0x04B00407u), L"4B00409,4B00407");
    EXPECT_EQ(format(L"%5d|%-5d|%05d|%+d", 42, 42, 42, 42), L"   42|42   |00042|+42");
    EXPECT_EQ(format(L"%d,%d,%d", 2, 5, 1), L"2,5,1");
    EXPECT_EQ(format(L"%hd %hu", 70000, 70000), L"4464 4464");
}

TEST(Format, MicrosoftIntegerSizes) {
    // 'l' is 32 bits there; I64 is 64 bits; I32 is 32 bits.
    EXPECT_EQ(format(L"%ld %lu %lx", LONG(-5), DWORD(4000000000u), DWORD(0xDEADBEEF)),
              L"-5 4000000000 deadbeef");
    EXPECT_EQ(format(L"%I64d %I64X", -1234567890123LL, 0x123456789ABCULL),
              L"-1234567890123 123456789ABC");
    EXPECT_EQ(format(L"%I32d|%I32u", -3, 3u), L"-3|3");
    EXPECT_EQ(format(L"%Iu", size_t(12345)), L"12345");
}

TEST(Format, FloatingPointPercentAndUnknownConversions) {
    EXPECT_EQ(format(L"%.2f %e %g", 3.14159, 1500.0, 0.5), L"3.14 1.500000e+03 0.5");
    EXPECT_EQ(format(L"100%% done"), L"100% done");
    EXPECT_EQ(format(L"%y"), L"%y");
    EXPECT_EQ(format(L"ends with %"), L"ends with %");
}

TEST(Format, OutputThatDoesNotFitGivesMinusOneAndNoZero) {
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(_snwprintf(buffer, 5, L"%s", L"abcdefgh"), -1);
    EXPECT_EQ(std::wstring(buffer, 6), L"abcde#");

    // Exactly the buffer's size: all characters, no zero, the length is answered.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(_snwprintf(buffer, 5, L"%d", 12345), 5);
    EXPECT_EQ(std::wstring(buffer, 6), L"12345#");

    // One more character of room: the zero is written.
    EXPECT_EQ(_snwprintf(buffer, 6, L"%d", 12345), 5);
    EXPECT_STREQ(buffer, L"12345");

    EXPECT_EQ(_snwprintf(nullptr, 0, L"%s-%d", L"abc", 12), 6) << "size query";
}

TEST(Format, WsprintfCutsAt1024Characters) {
    std::wstring long_text(2000, L'x');
    std::wstring buffer(1100, L'#');
    EXPECT_EQ(wsprintfW(&buffer[0], L"%s", long_text.c_str()), 1023);
    EXPECT_EQ(buffer[1023], L'\0');
    EXPECT_EQ(buffer[1024], L'#');

    wchar_t small[32];
    EXPECT_EQ(wsprintfW(small, L"%s (%d Copies)", L"Print Spool Status", 3), 29);
    EXPECT_STREQ(small, L"Print Spool Status (3 Copies)");
}

}  // namespace
