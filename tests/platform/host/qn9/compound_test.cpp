// Splitting compound texts "first|second" with their escapes.
#include <qn9.h>

#include <gtest/gtest.h>

// The split happens at the one bar not preceded by a backslash. Backslash escapes a bar or another
// backslash, either part may be empty, and non-ASCII characters pass through unchanged.
TEST(QnCompound, SplitsAtTheOneUnescapedBar) {
    const struct {
        const wchar_t* compound;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {L"KORVA Large Format|KORVA TR4410", L"KORVA Large Format", L"KORVA TR4410"},
        {L"a\\|b|c", L"a|b", L"c"},
        {L"a|b\\|c", L"a", L"b|c"},
        {L"back\\\\|slash", L"back\\", L"slash"},
        {L"|", L"", L""},
        {L"|only second", L"", L"only second"},
        {L"only first|", L"only first", L""},
        {L"\u00C4rger|\u20AC", L"\u00C4rger", L"\u20AC"},
    };
    for (const auto& c : cases) {
        MX_String first(L"old"), second(L"old");
        ASSERT_TRUE(extract_compound_str_ex(c.compound, first, second)) << c.compound;
        EXPECT_EQ(first, c.first) << c.compound;
        EXPECT_EQ(second, c.second) << c.compound;
    }
}

// False cases: no bar, two bars, only an escaped bar, a trailing lone backslash, a backslash
// before another character, and null. In each, the outputs keep old1 and old2.
TEST(QnCompound, TextsThatAreNoCompoundAnswerFalseAndLeaveThePartsAlone) {
    const wchar_t* cases[] = {
        L"",           L"no bar",  L"a|b|c",    L"a\\|b",  // the only bar is escaped
        L"a|b\\",      L"a\\x|b",  L"||",       nullptr,
    };
    for (const wchar_t* compound : cases) {
        MX_String first(L"old1"), second(L"old2");
        EXPECT_FALSE(extract_compound_str_ex(compound, first, second)) << (compound ? compound : L"(null)");
        EXPECT_EQ(first, L"old1");
        EXPECT_EQ(second, L"old2");
    }
}
