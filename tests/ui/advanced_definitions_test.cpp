// The advanced definitions' process-wide text and sections: the two writers against the committed
// default text, reading a file into the text within its limit, loading and storing blocks, and
// the small file operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "advanced_definitions.h"
#include "definitions_file.h"
#include "definitions_fixture.h"
#include "driver_install.h"

namespace {

namespace fs = std::filesystem;
using namespace definitions_fixture;

constexpr AdvancedValues some_values = {2, 0, -50, 50, 70, 4, 2, 15};
constexpr AdvancedValues untouched = {9, 9, 9, 9, 9, 9, 9, 9};

// A fresh folder as the driver's folder, and the sections cut from the default text.
class AdvancedDefinitions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(set_definitions_folder(folder.wpath("").c_str()));
        write_default_definitions();
        ASSERT_TRUE(cut_into_sections(definitions_text.text()));
    }

    std::string contents(const std::string& name) const {
        std::ifstream in(folder.path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Reads a file into definitions_text as the dialog's opening does.
    bool read_file(const std::string& name) const {
        Open_File file(open_for_read(folder.wpath(name).c_str()));
        EXPECT_TRUE(file.is_open()) << name;
        return read_definitions_text(file.get());
    }

    test_support::Driver_Install folder;
};

AdvancedValues load(int paper, float resolution, int option) {
    AdvancedValues values = untouched;
    EXPECT_EQ(load_ink_values(paper, resolution, option, values), 1)
        << paper << " " << resolution << " " << option;
    return values;
}

// ---------------------------------------------------------------------------------------------
// The writers
// ---------------------------------------------------------------------------------------------

TEST(DefaultDefinitions, GoldenTextHas290LinesAnd17469Bytes) {
    const std::string golden = golden_defaults();
    EXPECT_EQ(golden.size(), 17469u);
    EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), 290);
    EXPECT_EQ(golden.back(), '\n');
    EXPECT_EQ(golden.find('\r'), std::string::npos);
}

TEST_F(AdvancedDefinitions, DefaultWriterGivesTheGoldenTextByteForByte) {
    EXPECT_EQ(definitions_text.text(), golden_defaults());
}

TEST_F(AdvancedDefinitions, EveryBlockOfTheDefaultTextLoadsItsPreset) {
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (int option = 0; option < block_count; ++option) {
            EXPECT_EQ(load(paper, 360.0f, option), preset(paper, 0, option)) << paper << " " << option;
            EXPECT_EQ(load(paper, 720.0f, option), preset(paper, 1, option)) << paper << " " << option;
        }
}

TEST_F(AdvancedDefinitions, SectionWriterGivesTheDefaultTextForTheDefaultSections) {
    definitions_text.clear();
    write_definitions();
    EXPECT_EQ(contents("korva4410.px_"), golden_defaults());
    EXPECT_EQ(definitions_text.text(), golden_defaults());
}

TEST_F(AdvancedDefinitions, StoredBlocksReachTheFileAndReadBack) {
    store_ink_values(3, 360.0f, 1, some_values);
    store_ink_values(11, 720.0f, 2, {0, 1, 1, 1, 1, 1, 1, 1});
    write_definitions();
    write_default_definitions();
    ASSERT_TRUE(cut_into_sections(definitions_text.text()));  // the stores are forgotten

    ASSERT_TRUE(read_file("korva4410.px_"));
    ASSERT_EQ(validate_definitions(definitions_text.text()), 1);
    ASSERT_TRUE(cut_into_sections(definitions_text.text()));
    EXPECT_EQ(load(3, 360.0f, 1), some_values);
    EXPECT_EQ(load(11, 720.0f, 2), (AdvancedValues{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(load(3, 720.0f, 1), preset(3, 1, 1));
    EXPECT_EQ(load(3, 360.0f, 0), preset(3, 0, 0));
}

TEST_F(AdvancedDefinitions, LongestValuesStayWithinEveryLimit) {
    const AdvancedValues smallest = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                                     INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (float resolution : {360.0f, 720.0f})
            for (int option = 0; option < block_count; ++option)
                store_ink_values(paper, resolution, option, smallest);
    write_definitions();
    EXPECT_EQ(contents("korva4410.px_").size(), 23207u);

    ASSERT_TRUE(read_file("korva4410.px_"));
    ASSERT_EQ(validate_definitions(definitions_text.text()), 1);
    ASSERT_TRUE(cut_into_sections(definitions_text.text()));
    EXPECT_EQ(load(0, 360.0f, 0), smallest);
    EXPECT_EQ(load(11, 720.0f, 2), smallest);
}

TEST_F(AdvancedDefinitions, FolderThatCannotBeWrittenLeavesNoFileButTheText) {
    ASSERT_TRUE(set_definitions_folder(folder.wpath("absent/").c_str()));
    store_ink_values(0, 360.0f, 0, some_values);
    write_definitions();
    EXPECT_FALSE(fs::exists(folder.path("absent")));
    ASSERT_EQ(validate_definitions(definitions_text.text()), 1);
    EXPECT_NE(definitions_text.text().find(format_ink_values(some_values)), std::string_view::npos);
}

// ---------------------------------------------------------------------------------------------
// Loading and storing blocks
// ---------------------------------------------------------------------------------------------

TEST_F(AdvancedDefinitions, StoringOptionTwoLeavesTheOtherBlocksAndSections) {
    store_ink_values(0, 720.0f, 2, some_values);
    EXPECT_EQ(load(0, 720.0f, 0), preset(0, 1, 0));
    EXPECT_EQ(load(0, 720.0f, 1), preset(0, 1, 1));
    EXPECT_EQ(load(0, 720.0f, 2), some_values);
    EXPECT_EQ(load(0, 360.0f, 2), preset(0, 0, 2));
    EXPECT_EQ(load(1, 720.0f, 2), preset(1, 1, 2));
}

TEST_F(AdvancedDefinitions, StoredSectionIsThreeBlocksOfThreeLines) {
    store_ink_values(3, 360.0f, 0, preset(3, 0, 0));
    // The resolution element's content in the default text, without the line feed behind its
    // open tag and the indentation of its close tag.
    const std::string element = element_text(golden_defaults(), "dpi360", 3);
    const std::string blocks = element.substr(std::string("<dpi360>\n").size(),
                                              element.size() - std::string("<dpi360>\n    </dpi360>").size());
    EXPECT_EQ(section_buffers[6].text(), blocks);
}

TEST_F(AdvancedDefinitions, StoringAnOptionOutsideTheBlocksChangesNoValue) {
    for (int option : {3, -1}) {
        store_ink_values(3, 360.0f, option, some_values);
        for (int block = 0; block < block_count; ++block)
            EXPECT_EQ(load(3, 360.0f, block), preset(3, 0, block));
        AdvancedValues values = untouched;
        EXPECT_EQ(load_ink_values(3, 360.0f, option, values), 0);
    }
}

TEST_F(AdvancedDefinitions, StoringForAPaperOutsideTheTypesStoresNothing) {
    std::string before;
    for (const Section_Buffer& section : section_buffers) before += std::string(section.text()) + "|";
    store_ink_values(12, 360.0f, 0, some_values);
    store_ink_values(-1, 720.0f, 0, some_values);
    std::string after;
    for (const Section_Buffer& section : section_buffers) after += std::string(section.text()) + "|";
    EXPECT_EQ(after, before);
}

// A section lacks a block only if something broke the sections; the block then reads as zeros.
TEST_F(AdvancedDefinitions, BlockThatASectionLacksIsWrittenAsZeros) {
    section_buffers[0].assign(remove_element(std::string(section_buffers[0].text()), "blackink1"));
    store_ink_values(0, 360.0f, 0, some_values);
    EXPECT_EQ(load(0, 360.0f, 0), some_values);
    EXPECT_EQ(load(0, 360.0f, 1), AdvancedValues{});
    EXPECT_EQ(load(0, 360.0f, 2), preset(0, 0, 2));
}

struct Resolution_Case {
    const char* name;
    float resolution;
    int section;  // resolution position: 0 for 360 dpi, 1 for 720 dpi
};

void PrintTo(const Resolution_Case& c, std::ostream* out) { *out << c.name; }

class LoadInkValues : public AdvancedDefinitions, public testing::WithParamInterface<Resolution_Case> {};

TEST_P(LoadInkValues, OnlyExactly360ReadsThe360Section) {
    // bond's block 2 differs between the resolutions.
    EXPECT_EQ(load(0, GetParam().resolution, 2), preset(0, GetParam().section, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, LoadInkValues,
    testing::Values(Resolution_Case{"Exactly360", 360.0f, 0}, Resolution_Case{"Exactly720", 720.0f, 1},
                    Resolution_Case{"Below360", 300.0f, 1}, Resolution_Case{"JustBelow360", 359.99f, 1},
                    Resolution_Case{"JustAbove360", 360.01f, 1}, Resolution_Case{"Zero", 0.0f, 1}),
    [](const testing::TestParamInfo<Resolution_Case>& info) { return std::string(info.param.name); });

TEST_F(AdvancedDefinitions, LoadingOutsideThePapersOrBlocksFindsNothing) {
    for (auto [paper, option] : {std::pair{12, 0}, std::pair{-1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        AdvancedValues values = untouched;
        EXPECT_EQ(load_ink_values(paper, 360.0f, option, values), 0) << paper << " " << option;
        EXPECT_EQ(values, untouched);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading the file into the text
// ---------------------------------------------------------------------------------------------

TEST_F(AdvancedDefinitions, FileUpToTheTextsCapacityIsRead) {
    const std::string golden = golden_defaults();
    const std::string longest = golden + std::string(definitions_text_capacity - 1 - golden.size(), ' ');
    folder.write_file("longest.px_", longest);
    ASSERT_TRUE(read_file("longest.px_"));
    EXPECT_EQ(definitions_text.text(), longest);
    EXPECT_EQ(validate_definitions(definitions_text.text()), 1);
}

TEST_F(AdvancedDefinitions, FileLongerThanTheTextIsRefusedAndLeavesAnInvalidText) {
    const std::string golden = golden_defaults();
    folder.write_file("long.px_", golden + std::string(definitions_text_capacity - golden.size(), ' '));
    EXPECT_FALSE(read_file("long.px_"));
    EXPECT_EQ(definitions_text.text(), "");
    EXPECT_EQ(validate_definitions(definitions_text.text()), 0);
}

TEST_F(AdvancedDefinitions, FileOfFourGibibytesAndMoreIsRefused) {
    folder.write_file("huge.px_", golden_defaults());
    fs::resize_file(folder.path("huge.px_"), (std::uintmax_t(1) << 32) + golden_defaults().size());  // sparse
    EXPECT_FALSE(read_file("huge.px_")) << "not read as its low 32 bits of size";
    EXPECT_EQ(definitions_text.text(), "");
}

TEST_F(AdvancedDefinitions, TextOfAFileEndsAtItsFirstZeroByte) {
    folder.write_file("zero.px_", golden_defaults() + std::string(1, '\0') + "<korva>");
    ASSERT_TRUE(read_file("zero.px_"));
    EXPECT_EQ(definitions_text.text(), golden_defaults());
}

TEST_F(AdvancedDefinitions, EmptyFileGivesAnEmptyText) {
    folder.write_file("empty.px_", "");
    EXPECT_TRUE(read_file("empty.px_"));
    EXPECT_EQ(definitions_text.text(), "");
    EXPECT_EQ(validate_definitions(definitions_text.text()), 0);
}

// ---------------------------------------------------------------------------------------------
// The file's place and the small file operations
// ---------------------------------------------------------------------------------------------

TEST(SetDefinitionsFolder, PathIsTheFolderAndTheFileName) {
    ASSERT_TRUE(set_definitions_folder(L"C:\\Program Files\\Host\\drivers\\"));
    EXPECT_STREQ(module_directory, L"C:\\Program Files\\Host\\drivers\\");
    EXPECT_STREQ(definitions_path, L"C:\\Program Files\\Host\\drivers\\korva4410.px_");
}

TEST(SetDefinitionsFolder, FolderTooLongForThePathIsRefusedNotCut) {
    const std::size_t longest = definitions_path_capacity - 1 - std::wcslen(definitions_file_name);
    EXPECT_TRUE(set_definitions_folder(std::wstring(longest, L'd').c_str()));
    EXPECT_EQ(std::wcslen(definitions_path), definitions_path_capacity - 1);
    EXPECT_FALSE(set_definitions_folder(std::wstring(longest + 1, L'd').c_str()));
    EXPECT_STREQ(module_directory, L"");
    EXPECT_STREQ(definitions_path, L"");
}

TEST_F(AdvancedDefinitions, ReadAndWriteExactlyOrNothing) {
    folder.write_file("old.px_", "an older and longer text");
    {
        File_Replacement replacement(folder.wpath("old.px_").c_str());
        ASSERT_TRUE(replacement.created());
        EXPECT_EQ(file_size(replacement.file()), 0u) << "a new file";
        EXPECT_EQ(write_exact(replacement.file(), "12345", 5), 5u);
        EXPECT_EQ(file_size(replacement.file()), 5u);
        ASSERT_TRUE(replacement.commit());
    }
    Open_File file(open_for_read(folder.wpath("old.px_").c_str()));
    ASSERT_TRUE(file.is_open());
    char buffer[8] = {};
    EXPECT_EQ(read_exact(file.get(), buffer, 6), 0u) << "fewer bytes than asked";
    EXPECT_EQ(write_exact(file.get(), "x", 1), 0u) << "opened for reading";
    EXPECT_EQ(open_for_read(folder.wpath("absent.px_").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(file_size(INVALID_HANDLE_VALUE), file_size_unknown);
}

}  // namespace
