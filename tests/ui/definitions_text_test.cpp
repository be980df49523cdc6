// The reader and the validator of the advanced-definitions text: finding elements, reading
// values, texts that are valid in other forms, texts that lack an element, elements beyond the
// working buffers and binary input.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "definitions_fixture.h"
#include "definitions_text.h"

namespace {

using namespace definitions_fixture;

// A text in a heap block of exactly its size, no terminating zero: any read past its end is
// caught by the address sanitizer.
class Exact_Text {
public:
    // The copy holds exactly text.size() bytes and no zero after them, so a reader that looks for
    // a terminator runs off the block; an empty text gives a zero-length block and an empty view.
    explicit Exact_Text(const std::string& text) : m_size(text.size()), m_bytes(new char[text.size()]) {
        std::memcpy(m_bytes.get(), text.data(), text.size());
    }
    // The view points into m_bytes, so it must not be used after this object is destroyed.
    std::string_view view() const { return {m_bytes.get(), m_size}; }

private:
    std::size_t m_size;
    std::unique_ptr<char[]> m_bytes;
};

// ---------------------------------------------------------------------------------------------
// Elements
// ---------------------------------------------------------------------------------------------

// find_element's result as a pair, which a failed expectation prints.
using Positions = std::pair<std::ptrdiff_t, std::ptrdiff_t>;
// find_element's two positions go into a pair so that a failed EXPECT_EQ prints both numbers
// instead of an opaque struct.
Positions positions(const Element_Position& element) {
    return {element.content_start, element.close_position};
}
// The pair the tests below expect whenever find_element finds no complete element from the given
// start.
constexpr Positions missing = {-1, -1};

// Traced: in "</a> <a>one</a> <a>two</a>" the "</a>" at 0 is passed over because the close tag is
// looked for only behind an open tag; "<a>" at 5 gives content at 8 and "</a>" at 11, and a second
// search from 11 finds "<a>" at 16, content at 19 and the close at 22.
TEST(FindElement, CloseTagIsTheFirstBehindTheOpenTag) {
    const std::string text = "</a> <a>one</a> <a>two</a>";
    const Element_Position first = find_element(text, "<a>", "</a>", 0);
    EXPECT_EQ(positions(first), Positions(8, 11));
    // Passing the previous close position as the start lets repeated calls walk the elements one
    // after another.
    const Element_Position second = find_element(text, "<a>", "</a>", first.close_position);
    EXPECT_EQ(positions(second), Positions(19, 22));
    EXPECT_EQ(text.substr(second.content_start, second.close_position - second.content_start), "two");
    // Searching from the last close finds nothing more, and a start one past text.size() must give
    // the missing pair rather than read out of range.
    EXPECT_EQ(positions(find_element(text, "<a>", "</a>", second.close_position)), missing);
    EXPECT_EQ(positions(find_element(text, "<a>", "</a>", text.size() + 1)), missing)
        << "a start behind the text";
}

// Each text differs from the literal tags by case, a blank, an attribute or a missing or altered
// close tag, and none of them matches.
TEST(FindElement, TagsMatchExactly) {
    EXPECT_EQ(positions(find_element("<A>1</A>", "<a>", "</a>", 0)), missing) << "case-sensitive";
    EXPECT_EQ(positions(find_element("<a >1</a>", "<a>", "</a>", 0)), missing)
        << "no blank inside the brackets";
    EXPECT_EQ(positions(find_element("<a x=\"1\">1</a>", "<a>", "</a>", 0)), missing) << "no attributes";
    EXPECT_EQ(positions(find_element("<a>1", "<a>", "</a>", 0)), missing) << "no close tag";
    EXPECT_EQ(positions(find_element("<a>1</ a>", "<a>", "</a>", 0)), missing);
}

// The string holds 9 bytes with a zero at index 4; the close tag lies behind that zero, so it is
// not found.
TEST(FindElement, TextEndsAtItsFirstZeroByte) {
    const std::string text("<a>1\0</a>", 9);
    EXPECT_EQ(positions(find_element(text, "<a>", "</a>", 0)), missing);
}

// The '#' fill means EXPECT_STREQ passes only if extract_element wrote the terminating zero; the
// blanks around "12" are copied as they stand.
TEST(ExtractElement, CopiesTheContentWithAZero) {
    char destination[8];
    std::memset(destination, '#', sizeof destination);
    ASSERT_EQ(extract_element("x<a> 12 </a>", "<a>", "</a>", 0, destination, sizeof destination), 0);
    EXPECT_STREQ(destination, " 12 ");
}

// With a capacity of 4, "abc" plus its zero fits exactly, while "abcd" needs 5 and gives -1; on
// that failure and on a missing close tag the destination keeps its '#' bytes.
TEST(ExtractElement, ContentMustLeaveRoomForTheZero) {
    char destination[4];
    ASSERT_EQ(extract_element("<a>abc</a>", "<a>", "</a>", 0, destination, sizeof destination), 0);
    EXPECT_STREQ(destination, "abc");

    std::memset(destination, '#', sizeof destination);
    EXPECT_EQ(extract_element("<a>abcd</a>", "<a>", "</a>", 0, destination, sizeof destination), -1);
    EXPECT_EQ(std::string(destination, sizeof destination), "####") << "untouched";
    EXPECT_EQ(extract_element("<a>abc", "<a>", "</a>", 0, destination, sizeof destination), -1);
    EXPECT_EQ(std::string(destination, sizeof destination), "####") << "untouched";
}

// ---------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------

struct Value_Case {
    // The name becomes the test's suffix and the printed parameter; content is the element text
    // given to element_value and value the number it must return.
    const char* name;
    const char* content;
    std::int32_t value;
};

// gtest picks up this overload, so a failing case prints its name rather than the struct's bytes.
void PrintTo(const Value_Case& c, std::ostream* out) { *out << c.name; }

class ElementValue : public testing::TestWithParam<Value_Case> {};

TEST_P(ElementValue, ReadsTheLeadingDecimalNumber) {
    EXPECT_EQ(element_value(GetParam().content), GetParam().value) << '"' << GetParam().content << '"';
}

// Traced: "12abc3" stops at 'a' and gives 12, "- 5" gives 0 because the blank after the sign ends
// the number, "2147483648" saturates to INT32_MAX and the long negative to INT32_MIN; the
// high-byte literal is split so that "5" is not absorbed into the "\xFF" hex escape, and the bytes
// in front of the digit make the result 0.
INSTANTIATE_TEST_SUITE_P(
    Contents, ElementValue,
    testing::Values(
        Value_Case{"Plain", "12", 12}, Value_Case{"Negative", "-17", -17}, Value_Case{"PlusSign", "+12", 12},
        Value_Case{"LeadingZeros", "007", 7}, Value_Case{"LeadingWhitespace", " \t\r\n 5", 5},
        Value_Case{"TrailingWhitespace", "5 \n ", 5}, Value_Case{"StopsAtFirstNonDigit", "12abc3", 12},
        Value_Case{"StopsAtBlank", "1 2", 1}, Value_Case{"Letters", "abc", 0}, Value_Case{"Empty", "", 0},
        Value_Case{"SignOnly", "-", 0}, Value_Case{"BlankAfterSign", "- 5", 0},
        Value_Case{"TwoSigns", "+-5", 0}, Value_Case{"MinusZero", "-0", 0},
        Value_Case{"Largest", "2147483647", INT32_MAX}, Value_Case{"Smallest", "-2147483648", INT32_MIN},
        Value_Case{"BeyondLargest", "2147483648", INT32_MAX},
        Value_Case{"FarBeyondSmallest", "-99999999999999999999999", INT32_MIN},
        Value_Case{"HighBytes",
                   "\xA0\xFF"
                   "5",
                   0}),
    [](const testing::TestParamInfo<Value_Case>& info) { return std::string(info.param.name); });

TEST(FormatInkValues, EightElementsInOrderWithoutSeparators) {
    // The eight values are written in AdvancedValues' field order, gamma to paperthick, each
    // wrapped in its own element, with nothing between the elements.
    EXPECT_EQ(format_ink_values({1, 0, -30, 5, -17, 4, 2, 13}),
              "<gamma>1</gamma><bothway>0</bothway><inkdensity>-30</inkdensity><delaytime>5</delaytime>"
              "<feedoffset>-17</feedoffset><vacuum>4</vacuum><adjustmode>2</adjustmode><paperthick>13</"
              "paperthick>");
}

// ---------------------------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------------------------

TEST(ParseInkBlock, ValuesInAnyOrderAndWhitespace) {
    // paperthick comes first and is spread over lines, so the block is read by element name rather
    // than by position or layout.
    const std::string section =
        "<blackink1>\n <paperthick>\n 9 </paperthick><gamma>2</gamma> <bothway>1</bothway>"
        "<inkdensity>-50</inkdensity><delaytime>50</delaytime><feedoffset>70</feedoffset>"
        "<vacuum>3</vacuum><adjustmode>1</adjustmode></blackink1>";
    AdvancedValues values{};
    ASSERT_EQ(parse_ink_block(section, 1, values), 1);
    // The expected values follow the field order, so the 9 read from paperthick is the last one.
    EXPECT_EQ(values, (AdvancedValues{2, 1, -50, 50, 70, 3, 1, 9}));
}

TEST(ParseInkBlock, MissingValueKeepsTheValuesBeforeAndLeavesTheRest) {
    // delaytime is absent: gamma, bothway and inkdensity are written before the reader stops, and
    // feedoffset, though present, is not reached, so its 9 stays.
    const std::string section =
        "<blackink0><gamma>2</gamma><bothway>0</bothway><inkdensity>7</inkdensity>"
        "<feedoffset>1</feedoffset></blackink0>";
    AdvancedValues values{9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(parse_ink_block(section, 0, values), 0) << "no delaytime";
    EXPECT_EQ(values, (AdvancedValues{2, 0, 7, 9, 9, 9, 9, 9}));
}

TEST(ParseInkBlock, OptionOutsideTheBlocksFindsNothing) {
    const std::string section = golden_defaults();
    // Options 3, -1 and 10 name no block in the default text, so nothing is found and all eight 9s
    // stay.
    for (int option : {3, -1, 10}) {
        AdvancedValues values{9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(parse_ink_block(section, option, values), 0) << option;
        EXPECT_EQ(values, (AdvancedValues{9, 9, 9, 9, 9, 9, 9, 9}));
    }
}

TEST(ParseInkBlock, BlockOfMoreThan1023BytesIsMissing) {
    const std::string block = element_text(golden_defaults(), "blackink0");
    AdvancedValues values{};
    // Padded to 1023 bytes the block's content is still read; at 1024 it counts as missing, and
    // the 300000-byte block inside an Exact_Text must also be refused without reading past the
    // text's end.
    EXPECT_EQ(parse_ink_block(pad_content(block, "blackink0", 1023), 0, values), 1);
    EXPECT_EQ(parse_ink_block(pad_content(block, "blackink0", 1024), 0, values), 0);
    EXPECT_EQ(parse_ink_block(Exact_Text(pad_content(block, "blackink0", 300000)).view(), 0, values), 0);
}

// ---------------------------------------------------------------------------------------------
// Whole texts
// ---------------------------------------------------------------------------------------------

TEST(ExtractDpiSection, CopiesTheContentOfThePapersResolutionElement) {
    const std::string golden = golden_defaults();
    const std::string element = element_text(golden, "dpi720", 3);  // vellum's
    // "<dpi720>" is 8 bytes and "</dpi720>" 9, so the substr keeps only the element's content,
    // which is what the section buffer should hold.
    const std::size_t open = std::string("<dpi720>").size(), close = std::string("</dpi720>").size();
    Section_Buffer section;
    ASSERT_EQ(extract_dpi_section(golden, "vellum", "dpi720", section), 0);
    EXPECT_EQ(section.text(), element.substr(open, element.size() - open - close));
    // Preloading "kept" shows that a failed lookup, here a resolution element named dpi540,
    // returns -1 and leaves the buffer as it was.
    section.assign("kept");
    EXPECT_EQ(extract_dpi_section(golden, "vellum", "dpi540", section), -1);
    EXPECT_EQ(section.text(), "kept") << "untouched";
}

TEST(ValidateDefinitions, TheDefaultTextIsValidAndHoldsThePresets) {
    const Exact_Text text(golden_defaults());
    // 1 means valid; read_blocks must also produce the whole preset table from the same bytes.
    EXPECT_EQ(validate_definitions(text.view()), 1);
    EXPECT_TRUE(holds_the_presets(read_blocks(text.view())));
}

struct Text_Case {
    const char* name;
    // Takes the default text and returns the variant the case tests.
    std::function<std::string(const std::string&)> edit;
};

void PrintTo(const Text_Case& c, std::ostream* out) { *out << c.name; }
// Supplies each case's name as the generated test's suffix.
std::string case_name(const testing::TestParamInfo<Text_Case>& info) { return info.param.name; }

// The papers of a text in reverse order.
std::string papers_reversed(const std::string& text) {
    std::string papers;
    // Prepending each paper in turn reverses the order of paper_elements; anything in the text
    // outside those papers is left out, and the root is written around them again.
    for (const char* paper : paper_elements) papers = "  " + element_text(text, paper) + "\n" + papers;
    return "<korva>\n" + papers + "</korva>\n";
}

class OtherForms : public testing::TestWithParam<Text_Case> {};

TEST_P(OtherForms, AreValidAndYieldThePresets) {
    // Each variant keeps every element the reader needs, so it must validate and still yield
    // exactly the presets.
    const Exact_Text text(GetParam().edit(golden_defaults()));
    EXPECT_EQ(validate_definitions(text.view()), 1);
    EXPECT_TRUE(holds_the_presets(read_blocks(text.view())));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OtherForms,
    testing::Values(
        Text_Case{"PapersInReverseOrder", papers_reversed},
        Text_Case{
            "ValuesSpreadOverLines",
            [](const std::string& t) { return replace_all(replace_all(t, "><", ">\n\t<"), "</", "\n  </"); }},
        Text_Case{"NoWhitespaceAtAll",
                  [](const std::string& t) { return replace_all(replace_all(t, "\n", ""), " ", ""); }},
        Text_Case{"CarriageReturnsAndTabs",
                  [](const std::string& t) { return replace_all(replace_all(t, "\n", "\r\n"), "  ", "\t"); }},
        Text_Case{"TextAroundTheElements",
                  [](const std::string& t) {
                      // An XML header, a comment, an unknown <note> element in each dpi360 and
                      // text behind the root must all be passed over.
                      return "<?xml version=\"1.0\"?>\n<!-- presets -->\n" +
                             replace_all(t, "</dpi360>", "<note>kept</note></dpi360>") + "trailing text\n";
                  }},
        // Papers are looked for inside the root: another paper before it is text around it.
        Text_Case{"OtherPaperBeforeTheRoot",
                  [](const std::string& t) {
                      // This copy of bond with gamma 2 stands before the root; the presets still
                      // hold, so the bond inside the root is the one that is read.
                      return replace_all(element_text(t, "bond"), "<gamma>1</gamma>", "<gamma>2</gamma>") +
                             "\n" + t;
                  }},
        Text_Case{"PapersBehindTheRootsEnd",
                  [](const std::string& t) {
                      // The root is left empty and every paper follows its close tag; the text is
                      // still expected to validate and to give the presets.
                      return "<korva></korva>\n" +
                             replace_all(replace_all(t, "<korva>\n", ""), "</korva>\n", "");
                  }},
        Text_Case{"ZeroByteBehindTheText",
                  [](const std::string& t) { return t + std::string(1, '\0') + "<korva>"; }},
        Text_Case{
            "RootOfAnyLength",
            [](const std::string& t) { return pad_content(t, "korva", 3 * definitions_text_capacity); }}),
    case_name);

class MissingElements : public testing::TestWithParam<Text_Case> {};

TEST_P(MissingElements, MakeTheTextInvalid) {
    // The ASSERT_NE keeps an edit whose pattern matched nothing from passing as a valid text
    // judged invalid.
    const std::string edited = GetParam().edit(golden_defaults());
    ASSERT_NE(edited, golden_defaults()) << "the edit changed nothing";
    EXPECT_EQ(validate_definitions(Exact_Text(edited).view()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MissingElements,
    testing::Values(
        Text_Case{"Empty", [](const std::string&) { return std::string(); }},
        Text_Case{"RootCloseTag", [](const std::string& t) { return replace_all(t, "</korva>", ""); }},
        Text_Case{"RootOpenTag", [](const std::string& t) { return replace_all(t, "<korva>", ""); }},
        Text_Case{"PaperBeforeTheRoot",
                  [](const std::string& t) {
                      // Unlike OtherPaperBeforeTheRoot, bond is also removed from inside the root,
                      // so the root lacks a paper.
                      const std::string bond = element_text(t, "bond");
                      return bond + "\n" + remove_element(t, "bond");
                  }},
        Text_Case{"PaperNameInOtherCase",
                  [](const std::string& t) { return replace_all(t, "StudioGloss>", "studiogloss>"); }},
        Text_Case{"BlankInsideATag",
                  [](const std::string& t) { return replace_all(t, "<dpi360>", "<dpi360 >"); }},
        Text_Case{"ZeroByteInsideTheText",
                  [](const std::string& t) {
                      // A zero in the middle ends the text there, cutting off the elements behind
                      // it; a zero behind the whole text is harmless.
                      std::string cut = t;
                      cut[t.size() / 2] = '\0';
                      return cut;
                  }}),
    case_name);

// One element removed where it stands (the n-th of its name, in file order: papers, then 360
// before 720, then the blocks): the text is invalid, and exactly the blocks below it are lost.
struct Removal_Case {
    const char* name;
    const char* element;
    int n;
    // The names blocks_of builds for the blocks unreadable_blocks must report once the element is
    // gone.
    std::vector<std::string> lost;
};

void PrintTo(const Removal_Case& c, std::ostream* out) { *out << c.name; }

// The blocks of a paper, of one of its resolutions, or one block.
std::vector<std::string> blocks_of(const std::string& paper, const std::string& resolution = "",
                                   int option = -1) {
    // Traced: blocks_of("bond", "dpi360", 2) keeps only the name "bond dpi360 blackink2"; an empty
    // resolution or a negative option keeps every resolution or every block.
    std::vector<std::string> blocks;
    for (const char* r : resolution_elements)
        for (int o = 0; o < block_count; ++o)
            if ((resolution.empty() || resolution == r) && (option < 0 || option == o))
                blocks.push_back(paper + " " + r + " blackink" + std::to_string(o));
    return blocks;
}

class RemovedElement : public testing::TestWithParam<Removal_Case> {};

TEST_P(RemovedElement, MakesTheTextInvalidAndLosesOnlyTheBlocksBelowIt) {
    const Removal_Case& c = GetParam();
    // n counts occurrences in file order, so remove_element deletes only that one element and
    // leaves the others of the same name.
    const std::string edited = remove_element(golden_defaults(), c.element, c.n);
    EXPECT_EQ(validate_definitions(Exact_Text(edited).view()), 0);
    // The lost list must match exactly, which also shows that every other block stays readable.
    EXPECT_EQ(unreadable_blocks(edited), c.lost);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, RemovedElement,
    testing::Values(Removal_Case{"Paper", "vellum", 0, blocks_of("vellum")},
                    Removal_Case{"LastPaper", "ShineFilm", 0, blocks_of("ShineFilm")},
                    Removal_Case{"ResolutionElement", "dpi720", 8, blocks_of("StudioSatin", "dpi720")},
                    Removal_Case{"Block", "blackink1", 17, blocks_of("StudioSatin", "dpi720", 1)},
                    Removal_Case{"ThirdBlock", "blackink2", 10, blocks_of("StickyPolymer", "dpi360", 2)},
                    Removal_Case{"ValueElement", "vacuum", 71, blocks_of("ShineFilm", "dpi720", 2)},
                    Removal_Case{"ValueOfAThirdBlock", "gamma", 2, blocks_of("bond", "dpi360", 2)}),
    [](const testing::TestParamInfo<Removal_Case>& info) { return std::string(info.param.name); });

TEST(ValidateDefinitions, LettersInAValueAreValidAndReadAsZero) {
    const std::string text =
        replace_all(golden_defaults(), "<paperthick>13</paperthick>", "<paperthick>abc</paperthick>");
    // Letters read as 0, as element_value does, and do not make the text invalid.
    EXPECT_EQ(validate_definitions(text), 1);
    const auto blocks = read_blocks(text);
    ASSERT_TRUE(blocks);
    // The indexes are paper, resolution and block; the streamed name tells a failure which paper
    // it was.
    EXPECT_EQ((*blocks)[2][1][2].paperthick, 0) << "rigidcard";
}

TEST(ValidateDefinitions, PlusSignsAndLeadingZerosReadAsThePlainNumber) {
    std::string text =
        replace_all(golden_defaults(), "<feedoffset>12</feedoffset>", "<feedoffset>+12</feedoffset>");
    // replace_all changes every matching element; only one of each is checked below.
    text = replace_all(text, "<paperthick>13</paperthick>", "<paperthick>007</paperthick>");
    const auto blocks = read_blocks(text);
    ASSERT_TRUE(blocks);
    EXPECT_EQ((*blocks)[3][0][1].feedoffset, 12) << "vellum";
    EXPECT_EQ((*blocks)[2][0][0].paperthick, 7) << "rigidcard";
}

TEST(ValidateDefinitions, OfTwoElementsOfTheSameNameTheFirstCounts) {
    const std::string golden = golden_defaults();
    const std::string bond = element_text(golden, "bond");
    const std::string other_bond = replace_all(bond, "<gamma>1</gamma>", "<gamma>2</gamma>");
    const std::string root = "<korva>\n";

    // Splicing after "<korva>\n" assumes the default text starts with exactly that line; the
    // altered bond then comes before the original one.
    const std::string other_first = root + "  " + other_bond + "\n" + golden.substr(root.size());
    EXPECT_EQ(validate_definitions(other_first), 1);
    const auto first = read_blocks(other_first);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0][1][2].gamma, 2);

    // Here the altered copy comes after the original bond, so the original's gamma 1 is the one
    // read.
    const std::string other_second = replace_all(golden, "</korva>", other_bond + "\n</korva>");
    const auto second = read_blocks(other_second);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0][1][2].gamma, 1);
}

// ---------------------------------------------------------------------------------------------
// Limits and binary input
// ---------------------------------------------------------------------------------------------

struct Limit_Case {
    const char* name;
    const char* element;
    int occurrence;
    // Each limit is one less than the matching capacity, which leaves room for the terminating
    // zero.
    std::size_t longest;  // the longest content that is still read
};

void PrintTo(const Limit_Case& c, std::ostream* out) { *out << c.name; }

class ElementLimits : public testing::TestWithParam<Limit_Case> {};

// The padding is blanks, which the reader passes over, so a text within the limits still holds
// the presets.
TEST_P(ElementLimits, LongerContentMakesTheTextInvalidWithoutOverrun) {
    const Limit_Case& c = GetParam();
    const std::string golden = golden_defaults();
    // The occurrence picks which element of that name is padded, so the limit of a nested element
    // can be hit in a chosen paper.
    const Exact_Text longest(pad_content(golden, c.element, c.longest, c.occurrence));
    EXPECT_EQ(validate_definitions(longest.view()), 1);
    EXPECT_TRUE(holds_the_presets(read_blocks(longest.view())));

    // One byte over the limit and a 200000-byte content must both make the text invalid and make
    // read_blocks return nothing, without reading past the exact-size block.
    for (std::size_t length : {c.longest + 1, std::size_t(200000)}) {
        const Exact_Text longer(pad_content(golden, c.element, length, c.occurrence));
        EXPECT_EQ(validate_definitions(longer.view()), 0) << length;
        EXPECT_FALSE(read_blocks(longer.view())) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementLimits,
                         testing::Values(Limit_Case{"Paper", "StudioGloss", 0, paper_content_capacity - 1},
                                         Limit_Case{"Section", "dpi360", 5, section_capacity - 1},
                                         Limit_Case{"Value", "feedoffset", 40, value_capacity - 1}),
                         [](const testing::TestParamInfo<Limit_Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(ValidateDefinitions, BinaryInputIsRefusedWithoutOverrun) {
    // The fixed seed makes the megabyte of noise the same on every run.
    std::mt19937 random(4410);
    std::string noise(1 << 20, '\0');
    // 1 + random() % 255 gives bytes from 1 to 255, so no zero byte ends the text early.
    for (char& byte : noise) byte = static_cast<char>(1 + random() % 255);  // no zero byte
    EXPECT_EQ(validate_definitions(Exact_Text(noise).view()), 0);

    // Tags among the noise, each element left open or cut by the end of the buffer.
    const std::string golden = golden_defaults();
    // Cuts of 1 and 7 bytes, a third and all but 2 bytes each leave an element open at the end of
    // the buffer.
    for (std::size_t cut : {std::size_t(1), std::size_t(7), golden.size() / 3, golden.size() - 2}) {
        const Exact_Text text(noise.substr(0, 5000) + golden.substr(0, cut));
        EXPECT_EQ(validate_definitions(text.view()), 0) << cut;
        Section_Buffer section;
        EXPECT_EQ(extract_dpi_section(text.view(), "ShineFilm", "dpi720", section), -1) << cut;
    }
    // The whole default text still validates between two megabytes of noise, since text around the
    // root is passed over.
    EXPECT_EQ(validate_definitions(Exact_Text(noise + golden + noise).view()), 1)
        << "noise around a valid text";
}

}  // namespace
