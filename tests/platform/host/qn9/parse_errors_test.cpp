// Malformed catalogs: each is a thrown MX_Error that names the line, never a crash. A table of
// hand-made faults, then truncated, mutated and random files.
#include <qn9.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "catalog_files.h"

using namespace qn9_tests;

namespace {

// One hand-made faulty catalog: `what` labels the case in a failure message and `text` is the
// whole content handed to the loader.
struct Fault {
    const char* what;
    std::string text;
    const wchar_t* error;  // text 2 of the thrown error
};

const Fault faults[] = {
    {"empty file", "", L"line 1: expected the header 'catalog 1'"},
    {"only blanks and comments", "\n# nothing\n\n", L"line 4: expected the header 'catalog 1'"},
    {"wrong header word", "catalogue 1\n", L"line 1: expected the header 'catalog 1'"},
    {"header without version", "catalog\nA { }\n", L"line 2: expected the header 'catalog 1'"},
    {"unknown version", "catalog 2\n", L"line 1: unsupported format version 2"},
    {"unclosed node", "catalog 1\nA {\n  b = 1\n", L"line 4: unexpected end of file, expected '}'"},
    {"stray close", "catalog 1\nA { }\n}\n", L"line 3: '}' without a node to close"},
    {"name without anything", "catalog 1\nA {\n  b\n}\n", L"line 4: expected '=', '{' or '->' after 'b', found '}'"},
    {"missing value", "catalog 1\nb =\n", L"line 3: expected a value after '=', found the end of the file"},
    {"value is a name", "catalog 1\nb = yes\n", L"line 2: expected a value after '=', found a name"},
    {"link to a number", "catalog 1\nb -> 5\n", L"line 2: expected a text after '->', found a number"},
    {"item starts with a number", "catalog 1\n5 = 1\n", L"line 2: expected a name, found a number"},
    {"unterminated text", "catalog 1\n\nb = \"abc\nc = 1\n", L"line 3: unterminated text"},
    {"text cut by end of file", "catalog 1\nb = \"abc", L"line 2: unterminated text"},
    {"unknown escape", "catalog 1\nb = \"a\\qb\"\n", L"line 2: unknown escape in text"},
    {"escape at end of file", "catalog 1\nb = \"a\\", L"line 2: unknown escape in text"},
    {"control character in text", "catalog 1\nb = \"a\x01" "b\"\n", L"line 2: control character in text"},
    {"overlong UTF-8", "catalog 1\nb = \"\xC0\xAF\"\n", L"line 2: invalid UTF-8 in text"},
    {"UTF-8 surrogate", "catalog 1\nb = \"\xED\xA0\x80\"\n", L"line 2: invalid UTF-8 in text"},
    {"UTF-8 above U+10FFFF", "catalog 1\nb = \"\xF4\x90\x80\x80\"\n", L"line 2: invalid UTF-8 in text"},
    {"cut UTF-8 sequence", "catalog 1\nb = \"\xE2\x82", L"line 2: invalid UTF-8 in text"},
    {"lone continuation byte", "catalog 1\nb = \"\x80\"\n", L"line 2: invalid UTF-8 in text"},
    {"UTF-8 outside a text", "catalog 1\n\xC3\xA4 = 1\n", L"line 2: unexpected byte 0xC3"},
    {"zero byte", std::string("catalog 1\na = 1\n\0", 17), L"line 3: unexpected byte 0x00"},
    {"unexpected character", "catalog 1\na = 1;\n", L"line 2: unexpected ';'"},
    {"integer too large", "catalog 1\na = 2147483648\n", L"line 2: integer out of range"},
    {"integer too small", "catalog 1\na = -2147483649\n", L"line 2: integer out of range"},
    {"number glued to a name", "catalog 1\na = 12abc\n", L"line 2: malformed number"},
    {"number without fraction digits", "catalog 1\na = 12.\n", L"line 2: malformed number"},
    {"real with two points", "catalog 1\na = 1.2.3\n", L"line 2: malformed number"},
    {"duplicate property", "catalog 1\nN {\n a = 1\n a = 2\n}\n", L"line 4: duplicate name 'a'"},
    {"node and property of one name", "catalog 1\na = 1\na { }\n", L"line 3: duplicate name 'a'"},
    {"empty quoted name", "catalog 1\n\"\" = 1\n", L"line 2: empty name"},
    {"name with a backslash", "catalog 1\n\"a\\\\b\" = 1\n", L"line 2: a name cannot hold '\\'"},
};

// Every load either succeeds or throws the tree's error with a "line N: " detail.
void expect_clean_outcome(const std::string& text, const std::string& label) {
    // An empty result means the load succeeded, so only a non-empty result is checked.
    const std::wstring error = load_text_error(text);
    if (!error.empty()) {
        // rfind with start position 0 can only match at the very beginning, so this tests that the
        // detail starts with "line " and does not search the rest of the text.
        EXPECT_EQ(error.rfind(L"line ", 0), 0u) << label;
    }
}

}  // namespace

TEST(QnParseErrors, EachFaultIsThrownWithItsLine) {
    // The whole detail is compared, so a change in wording or in line counting fails here, and the
    // message names the case through fault.what.
    for (const Fault& fault : faults) EXPECT_EQ(load_text_error(fault.text), fault.error) << fault.what;
}

TEST(QnParseErrors, ByteOrderMarkAndCarriageReturnsAreAccepted) {
    QN_Object tree;
    // The three leading bytes are the UTF-8 byte order mark, and every line ends in "\r\n". An
    // empty result means the load succeeded.
    EXPECT_EQ(load_error(tree, write_file("\xEF\xBB\xBF" "catalog 1\r\nA {\r\n  b = \"x\"\r\n}\r\n")), L"");
    // Reaching b through the path shows that the carriage returns did not end up inside the names
    // or split the node.
    EXPECT_EQ(tree.property_type(L"\\A\\b"), QN_PROPERTY_TEXT);
}

TEST(QnParseErrors, NestingIsLimitedTo64Levels) {
    auto nested = [](int depth) {
        std::string text = "catalog 1\n";
        for (int i = 0; i < depth; ++i) text += "n {\n";
        for (int i = 0; i < depth; ++i) text += "}\n";
        return text;
    };
    EXPECT_EQ(load_text_error(nested(64)), L"");
    EXPECT_EQ(load_text_error(nested(65)), L"line 66: nodes nested deeper than 64 levels");
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_EQ(load_text_error(nested(100000)), L"line 66: nodes nested deeper than 64 levels");
}

TEST(QnParseErrors, EveryTruncationOfTheShippedCatalogIsLoadedOrThrown) {
    const std::string whole = read_bytes(shipped_catalog());
    // A catalog of this size gives well over a hundred cuts, which the count check below relies
    // on.
    ASSERT_GT(whole.size(), 1000u);
    // Cut at every line end and in the middle of every line.
    std::size_t line_start = 0;
    int cuts = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] != '\n') continue;
        // Each line gets two cuts: its middle and just before its newline. For a line at bytes 10
        // to 12 with its newline at 13, the cuts are at 11 and 13. substr(0, cut) never includes
        // the byte at cut.
        for (std::size_t cut : {line_start + (i - line_start) / 2, i}) {
            expect_clean_outcome(whole.substr(0, cut), "cut at " + std::to_string(cut));
            ++cuts;
        }
        // The next line begins right after this newline.
        line_start = i + 1;
    }
    // This guards against a loop that silently cut nothing.
    EXPECT_GT(cuts, 100);
    // The uncut file must load, so any error above comes from the cut alone.
    EXPECT_EQ(load_text_error(whole), L"");
    // Without its last '}' the catalog ends inside the device description.
    const std::string open_end = whole.substr(0, whole.rfind('}'));
    const std::wstring error = load_text_error(open_end);
    EXPECT_NE(error.find(L"unexpected end of file, expected '}'"), std::wstring::npos) << error;
}

TEST(QnParseErrors, MutatedCatalogsNeverCrash) {
    const std::string whole = read_bytes(shipped_catalog());
    // A fixed seed repeats the same 200 mutations on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(4410);
    // These are the catalog's syntax characters, plus a zero byte, a lone continuation byte, 0xFF,
    // and a digit and '.' to disturb numbers.
    const char replacements[] = {'{', '}', '"', '\\', '=', '-', '>', '#', '\n', '\0', '\x80', '\xFF', '9', '.'};
    for (int round = 0; round < 200; ++round) {
        std::string text = whole;
        // Each round makes 1 to 4 changes.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = replacements[random() % sizeof replacements]; break;
            // erase stops at the end of the string when fewer than the requested 1 to 8 bytes
            // remain.
            case 1: text.erase(at, 1 + random() % 8); break;
            // The inserted byte goes before position `at`, so the bytes after it shift by one.
            default: text.insert(at, 1, replacements[random() % sizeof replacements]); break;
            }
        }
        expect_clean_outcome(text, "round " + std::to_string(round));
    }
}

TEST(QnParseErrors, RandomBytesNeverCrash) {
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds start with a valid header so the random bytes reach the body parser, while
        // even rounds exercise the header check.
        std::string text = round % 2 ? "catalog 1\n" : "";
        const std::size_t length = random() % 400;
        // Masking with 0xFF keeps one byte, so all 256 byte values can occur, including zero.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(random() & 0xFF);
        expect_clean_outcome(text, "round " + std::to_string(round));
    }
}
