// Paper recognition and geometry: the paper tables against their rules, the paper source, the
// paper position, the copies, and the geometry, flags and codes written into the media block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "device_fixture.h"
#include "job_blocks.h"
#include "paper_tables.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

// ---------------------------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------------------------

// The nominal portrait sizes and paper codes from which every record follows.
struct Nominal_Size {
    const wchar_t* name;  // as the display name begins
    double width, height;
    bool inches;
    std::int32_t paper_code;
};
const Nominal_Size nominal_sizes[] = {
    {L"A4", 210, 297, false, 9},      {L"A3", 297, 420, false, 8},       {L"A2", 420, 594, false, 257},
    {L"A1", 594, 841, false, 606},    {L"A0", 841, 1189, false, 605},    {L"ANSI B", 11, 17, true, 262},
    {L"ANSI C", 17, 22, true, 261},   {L"ANSI D", 22, 34, true, 611},    {L"ANSI E", 34, 44, true, 610},
    {L"ARCH A", 9, 12, true, 256},    {L"ARCH B", 12, 18, true, 256},    {L"ARCH C", 18, 24, true, 256},
    {L"ARCH D", 24, 36, true, 256},   {L"ARCH E", 36, 48, true, 256},
};

std::int32_t dots(double length, bool inches) {
    return static_cast<std::int32_t>(std::lround(inches ? length * 360 : length / 25.4 * 360));
}

struct Table_Case {
    int device_id;
    int source;
    int count;
    const wchar_t* suffix;  // what follows the size in every display name but the last
};
const Table_Case table_cases[] = {
    {0, paper_roll, 20, L" Roll Paper "}, {0, paper_save_roll, 12, L" Save Roll Paper"},
    {0, paper_sheet, 12, L" Sheet"},      {1, paper_roll, 27, L" Roll Paper "},
    {1, paper_save_roll, 15, L" Save Roll Paper"}, {1, paper_sheet, 15, L" Sheet"},
};

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(PaperTables, EveryTableHasItsLengthAndEndsWithUserDefined) {
    for (const Table_Case& c : table_cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device_id << " source " << c.source);
        const Paper_Table* table = paper_table(c.device_id, c.source);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->count, c.count);
        const Paper_Geometry& last = table->entries[c.count - 1].paper;
        EXPECT_STREQ(table->entries[c.count - 1].host_name, L"UserDefined");
        EXPECT_STREQ(last.name, L"UserDefined");
        EXPECT_EQ(last.paper_code, 256);
        EXPECT_EQ(last.width, 0);
        EXPECT_EQ(last.height, 0);
        EXPECT_EQ(last.printable_width, 0);
        EXPECT_EQ(last.printable_height, 0);
        for (int i = 0; i < c.count - 1; ++i) EXPECT_STRNE(table->entries[i].paper.name, L"UserDefined") << i;
    }
}

TEST(PaperTables, DisplayNamesAreTheHostNamesWithBlanks) {
    for (const Table_Case& c : table_cases) {
        const Paper_Table* table = paper_table(c.device_id, c.source);
        for (int i = 0; i < table->count; ++i) {
            std::wstring expected = table->entries[i].host_name;
            for (wchar_t& ch : expected)
                if (ch == L'_') ch = L' ';
            EXPECT_EQ(std::wstring(table->entries[i].paper.name), expected) << narrow(table->entries[i].host_name);
        }
    }
}

TEST(PaperTables, EveryRecordFollowsTheSizeAndMarginRules) {
    const std::int32_t length_margin[3] = {84, 0, 240};
    for (const Table_Case& c : table_cases) {
        const Paper_Table* table = paper_table(c.device_id, c.source);
        for (int i = 0; i < table->count - 1; ++i) {
            const Paper_Geometry& paper = table->entries[i].paper;
            const std::wstring name = paper.name;
            SCOPED_TRACE(narrow(name));
            // Roll names end in the orientation; the other sources have none.
            const std::wstring orientation = c.source == paper_roll ? name.substr(name.rfind(L' ') + 1) : L"";
            ASSERT_TRUE(c.source != paper_roll || orientation == L"Portrait" || orientation == L"Landscape");
            const Nominal_Size* size = nullptr;
            for (const Nominal_Size& s : nominal_sizes)
                if (name == s.name + std::wstring(c.suffix) + orientation) size = &s;
            ASSERT_NE(size, nullptr);
            const bool landscape = orientation == L"Landscape";
            const std::int32_t w = dots(size->width, size->inches), h = dots(size->height, size->inches);
            EXPECT_EQ(paper.width, landscape ? h : w);
            EXPECT_EQ(paper.height, landscape ? w : h);
            EXPECT_EQ(paper.paper_code, landscape ? 256 : size->paper_code);
            EXPECT_EQ(paper.printable_width, paper.width - 84);
            EXPECT_EQ(paper.printable_height, paper.height - length_margin[c.source]);
        }
    }
}

TEST(PaperTables, ASizeInBothVariantsHasTheSameRecord) {
    int shared = 0;
    for (int source : {paper_roll, paper_save_roll, paper_sheet}) {
        const Paper_Table* first = paper_table(0, source);
        const Paper_Table* second = paper_table(1, source);
        for (int i = 0; i < first->count; ++i) {
            for (int j = 0; j < second->count; ++j) {
                if (std::wcscmp(first->entries[i].host_name, second->entries[j].host_name) != 0) continue;
                ++shared;
                const Paper_Geometry &a = first->entries[i].paper, &b = second->entries[j].paper;
                EXPECT_STREQ(a.name, b.name);
                EXPECT_EQ(a.paper_code, b.paper_code) << narrow(a.name);
                EXPECT_EQ(a.width, b.width) << narrow(a.name);
                EXPECT_EQ(a.height, b.height) << narrow(a.name);
                EXPECT_EQ(a.printable_width, b.printable_width) << narrow(a.name);
                EXPECT_EQ(a.printable_height, b.printable_height) << narrow(a.name);
            }
        }
    }
    // Every paper of variant 0 is also a paper of variant 1.
    EXPECT_EQ(shared, 20 + 12 + 12);
}

TEST(PaperTables, NoEntryOfAListBeginsWithAnother) {
    for (const Table_Case& c : table_cases) {
        const Paper_Table* table = paper_table(c.device_id, c.source);
        for (int i = 0; i < table->count; ++i)
            for (int j = 0; j < table->count; ++j)
                if (i != j) {
                    const wchar_t* name = table->entries[i].host_name;
                    const wchar_t* other = table->entries[j].host_name;
                    EXPECT_NE(std::wcsncmp(name, other, std::wcslen(other)), 0)
                        << narrow(name) << " begins with " << narrow(other);
                }
    }
}

struct Sample {
    int device_id, source, position;
    std::int32_t paper_code, width, height, printable_width, printable_height;
};

TEST(PaperTables, SampleRecords) {
    const Sample samples[] = {
        {0, paper_sheet, 0, 9, 2976, 4209, 2892, 3969},          // A4 sheet
        {1, paper_sheet, 0, 9, 2976, 4209, 2892, 3969},
        {0, paper_roll, 1, 256, 4209, 2976, 4125, 2892},         // A4 landscape roll
        {1, paper_roll, 23, 256, 8640, 12960, 8556, 12876},      // ARCH D portrait roll
        {1, paper_roll, 8, 605, 11920, 16852, 11836, 16768},     // A0 portrait roll
        {1, paper_save_roll, 13, 256, 12960, 17280, 12876, 17280},  // ARCH E save roll
        {0, paper_save_roll, 6, 611, 7920, 12240, 7836, 12240},  // ANSI D save roll
    };
    for (const Sample& s : samples) {
        const Paper_Geometry& paper = paper_table(s.device_id, s.source)->entries[s.position].paper;
        SCOPED_TRACE(narrow(paper.name));
        EXPECT_EQ(paper.paper_code, s.paper_code);
        EXPECT_EQ(paper.width, s.width);
        EXPECT_EQ(paper.height, s.height);
        EXPECT_EQ(paper.printable_width, s.printable_width);
        EXPECT_EQ(paper.printable_height, s.printable_height);
    }
}

TEST(PaperTables, NoTableOutsideTheVariantsAndSources) {
    EXPECT_EQ(paper_table(2, paper_roll), nullptr);
    EXPECT_EQ(paper_table(-1, paper_roll), nullptr);
    EXPECT_EQ(paper_table(0, 3), nullptr);
    EXPECT_EQ(paper_table(1, -1), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Reading the media configuration
// ---------------------------------------------------------------------------------------------

// The media configuration of the device's own definition, which the operations read.
MX_Smart_Pointer<MX_Media_Configuration> own_media(RASTER_Driver& device) {
    return device.own_definition()->get_plotter_configuration()->get_media_configuration();
}

struct Source_Case {
    const char* label;
    const wchar_t* name;
    std::int32_t source;
};

// Names the case in test listings.
void PrintTo(const Source_Case& c, std::ostream* out) { *out << c.label; }

class PaperSource : public testing::TestWithParam<Source_Case> {};

TEST_P(PaperSource, ComparesTheWholeNameCaseSensitively) {
    Host_Definition host;
    host.media(L"A4_Sheet", GetParam().name);
    auto device = device_for(host);
    device->paper_source = 2;  // what an earlier picture left
    device->read_paper_source();
    EXPECT_EQ(device->paper_source, GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PaperSource,
    testing::Values(Source_Case{"Roll", L"P0", 0}, Source_Case{"SaveRoll", L"P1", 1}, Source_Case{"Sheet", L"P2", 2},
                    Source_Case{"LowerCase", L"p1", 0}, Source_Case{"TrailingBlank", L"P1 ", 0},
                    Source_Case{"Empty", L"", 0}, Source_Case{"Unknown", L"P3", 0}, Source_Case{"LeadingBlank", L" P2", 0}),
    [](const testing::TestParamInfo<Source_Case>& info) { return std::string(info.param.label); });

struct Size_Case {
    const char* label;
    std::int32_t device_id;
    const wchar_t* source;
    const wchar_t* size_name;
    std::int32_t previous_index;
    std::int32_t expected_index;
};

// Names the case in test listings.
void PrintTo(const Size_Case& c, std::ostream* out) { *out << c.label; }

class PaperSize : public testing::TestWithParam<Size_Case> {};

TEST_P(PaperSize, FindsThePositionByPrefix) {
    const Size_Case& c = GetParam();
    Host_Definition host;
    host.long_item(item_device_id, c.device_id).area(c.size_name, 0, 100, 0, 100);
    host.media_configuration()->set_source_name(c.source);
    auto device = device_for(host);
    device->paper_index = c.previous_index;
    device->read_paper_source();
    device->read_paper_size();
    EXPECT_EQ(device->paper_index, c.expected_index);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PaperSize,
    testing::Values(
        Size_Case{"ArchDRollVariant0", 0, L"P0", L"ARCH_D_Roll_Paper_Portrait", 0, 18},
        Size_Case{"ArchDRollVariant1", 1, L"P0", L"ARCH_D_Roll_Paper_Portrait", 0, 23},
        Size_Case{"SheetWithSuffix", 0, L"P2", L"A4_Sheet (210 x 297 mm)", 5, 0},
        Size_Case{"SheetLowerCase", 1, L"P2", L"a4_sheet", 5, 5},
        Size_Case{"UserPrefixOnSheetsVariant1", 1, L"P2", L"User-", 3, 14},
        Size_Case{"UserPrefixWithTextOnSaveRoll", 0, L"P1", L"User-600x900", 3, 11},
        Size_Case{"UserDefinedWithSuffix", 1, L"P0", L"UserDefined_2", 3, 26},
        Size_Case{"UserWithoutHyphen", 1, L"P2", L"User_Size", 3, 3},
        Size_Case{"UserLowerCase", 1, L"P2", L"user-size", 3, 3},
        Size_Case{"ShorterThanEntry", 0, L"P2", L"A4_Shee", 3, 3},
        Size_Case{"SheetNameOnRoll", 0, L"P0", L"A4_Sheet", 3, 3},
        Size_Case{"Variant1OnlyOnVariant0", 0, L"P0", L"A0_Roll_Paper_Portrait", 3, 3},
        Size_Case{"UnknownOnFreshDevice", 0, L"P0", L"Tabloid", 0, 0},
        Size_Case{"VariantOutsideTables", 2, L"P0", L"A3_Roll_Paper_Portrait", 4, 4},
        Size_Case{"NegativeVariant", -1, L"P2", L"User-x", 4, 4}),
    [](const testing::TestParamInfo<Size_Case>& info) { return std::string(info.param.label); });

TEST(PaperSize, EveryListedNameGivesItsPosition) {
    const wchar_t* sources[3] = {L"P0", L"P1", L"P2"};
    for (int device_id : {0, 1}) {
        Host_Definition host;
        host.long_item(item_device_id, device_id);
        auto device = device_for(host);
        for (int source = 0; source < 3; ++source) {
            own_media(*device)->set_source_name(sources[source]);
            device->read_paper_source();
            const Paper_Table* table = paper_table(device_id, source);
            for (int position = table->count - 1; position >= 0; --position) {
                own_media(*device)->set_selected_size(table->entries[position].host_name, 0, 1, 0, 1);
                device->read_paper_size();
                EXPECT_EQ(device->paper_index, position) << narrow(table->entries[position].host_name);
            }
        }
    }
}

TEST(PaperSize, SourceOutsideTheTablesLeavesThePosition) {
    Host_Definition host;
    host.media(L"A4_Sheet", L"P2");
    auto device = device_for(host);
    device->paper_source = 3;
    device->paper_index = 7;
    device->read_paper_size();
    EXPECT_EQ(device->paper_index, 7);
}

TEST(PaperCopies, TakesTheCountUnchecked) {
    for (int copies : {1, 3, 0, -2}) {
        Host_Definition host;
        host.media_configuration()->set_copies(copies);
        auto device = device_for(host);
        device->read_copies();
        EXPECT_EQ(device->copies, copies);
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

constexpr unsigned char untouched = 0xA5;

std::int32_t int32_at(const Job_Media_Block& block, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&block) + offset, sizeof value);
    return value;
}

bool byte_untouched(const Job_Media_Block& block, std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(&block)[offset] == untouched;
}

struct Geometry_Case {
    const char* label;
    std::int32_t device_id, source, index, resolution;
    float x_extent, y_extent;
    int roll_flag;
    std::int32_t width, height, printable_width, printable_height, top_margin;
    std::uint32_t flags;
    std::int32_t source_code, paper_code;
};

// Names the case in test listings.
void PrintTo(const Geometry_Case& c, std::ostream* out) { *out << c.label; }

class PaperGeometry : public testing::TestWithParam<Geometry_Case> {};

TEST_P(PaperGeometry, WritesTheMediaBlockFields) {
    const Geometry_Case& c = GetParam();
    auto device = create_device();
    device->device_id = c.device_id;
    device->paper_source = c.source;
    device->paper_index = c.index;
    device->resolution = c.resolution;
    Job_Media_Block block;
    std::memset(&block, untouched, sizeof block);
    device->compute_paper_geometry(c.x_extent, c.y_extent, c.roll_flag, block);

    EXPECT_EQ(int32_at(block, 28), c.width);
    EXPECT_EQ(int32_at(block, 32), c.height);
    EXPECT_EQ(int32_at(block, 36), c.printable_width);
    EXPECT_EQ(int32_at(block, 40), c.printable_height);
    EXPECT_EQ(int32_at(block, 44), c.printable_width);
    EXPECT_EQ(int32_at(block, 48), c.printable_height);
    EXPECT_EQ(int32_at(block, 52), 0);
    EXPECT_EQ(int32_at(block, 56), c.top_margin);
    EXPECT_EQ(static_cast<std::uint32_t>(int32_at(block, 76)), c.flags);
    EXPECT_EQ(int32_at(block, 84), c.source_code);
    EXPECT_EQ(int32_at(block, 88), c.paper_code);
    EXPECT_EQ(int32_at(block, 108), 0);
    // Nothing else is written.
    for (std::size_t offset = 0; offset < sizeof block; ++offset) {
        const bool written = (offset >= 28 && offset < 60) || (offset >= 76 && offset < 80) ||
                             (offset >= 84 && offset < 92) || (offset >= 108 && offset < 112);
        if (!written) {
            EXPECT_TRUE(byte_untouched(block, offset)) << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Papers, PaperGeometry,
    testing::Values(
        Geometry_Case{"A4RollPortrait720", 0, paper_roll, 0, 720, 0, 0, 0, 5952, 8418, 5784, 8250, 84, 0x80000000u, 530, 9},
        Geometry_Case{"A4RollPortrait360", 0, paper_roll, 0, 360, 0, 0, 0, 2976, 4209, 2892, 4125, 42, 0x80000000u, 530, 9},
        Geometry_Case{"A4RollLandscapeWithRollFlag", 1, paper_roll, 1, 360, 0, 0, 1, 4209, 2976, 4125, 2892, 42,
                      0x80000020u, 530, 256},
        Geometry_Case{"UserDefinedSheet360", 1, paper_sheet, 14, 360, 600, 900, 0, 8587, 12995, 8503, 12755, 42,
                      0x80000000u, 4, 256},
        // Converted directly at 720 dpi: 17007, not twice 8503.
        Geometry_Case{"UserDefinedSheet720", 1, paper_sheet, 14, 720, 600, 900, 1, 17175, 25991, 17007, 25511, 84,
                      0x80000000u, 4, 256},
        Geometry_Case{"UserDefinedRoll720", 0, paper_roll, 19, 720, 600, 900, 0, 17175, 25679, 17007, 25511, 84,
                      0x80000000u, 530, 256},
        Geometry_Case{"UserDefinedRoll360", 0, paper_roll, 19, 360, 600, 900, 0, 8587, 12839, 8503, 12755, 42,
                      0x80000000u, 530, 256},
        Geometry_Case{"UserDefinedSaveRoll720", 0, paper_save_roll, 11, 720, 600, 900, 1, 17175, 25511, 17007, 25511, 0,
                      0x80000821u, 256, 256},
        Geometry_Case{"UserDefinedSaveRoll360", 1, paper_save_roll, 14, 360, 600, 900, 0, 8587, 12755, 8503, 12755, 0,
                      0x80000801u, 256, 256},
        Geometry_Case{"A4SaveRollWithRollFlag", 0, paper_save_roll, 0, 360, 0, 0, 1, 2976, 4209, 2892, 4209, 0,
                      0x80000821u, 256, 9},
        Geometry_Case{"A3SheetIgnoresRollFlag", 0, paper_sheet, 1, 720, 0, 0, 1, 8418, 11906, 8250, 11426, 84,
                      0x80000000u, 4, 8},
        // A non-zero roll flag other than 1 counts as set.
        Geometry_Case{"RollFlagAnyNonZero", 0, paper_roll, 2, 360, 0, 0, -1, 4209, 5953, 4125, 5869, 42, 0x80000020u,
                      530, 8}),
    [](const testing::TestParamInfo<Geometry_Case>& info) { return std::string(info.param.label); });

TEST(PaperGeometryLimits, OtherResolutionWritesOnlyFlagsAndCodes) {
    auto device = create_device();
    device->paper_source = paper_save_roll;
    device->paper_index = 2;  // A2
    device->resolution = 100;
    Job_Media_Block block;
    std::memset(&block, untouched, sizeof block);
    device->compute_paper_geometry(600, 900, 1, block);
    EXPECT_EQ(static_cast<std::uint32_t>(int32_at(block, 76)), 0x80000821u);
    EXPECT_EQ(int32_at(block, 84), 256);
    EXPECT_EQ(int32_at(block, 88), 257);
    for (std::size_t offset = 0; offset < sizeof block; ++offset)
        if (offset < 76 || offset >= 92 || (offset >= 80 && offset < 84)) {
            EXPECT_TRUE(byte_untouched(block, offset)) << offset;
        }
}

struct Unwritten_Case {
    const char* label;
    std::int32_t device_id, source, index;
};

// Names the case in test listings.
void PrintTo(const Unwritten_Case& c, std::ostream* out) { *out << c.label; }

class PaperGeometryUnwritten : public testing::TestWithParam<Unwritten_Case> {};

TEST_P(PaperGeometryUnwritten, WritesNothingOutsideTheTables) {
    auto device = create_device();
    device->device_id = GetParam().device_id;
    device->paper_source = GetParam().source;
    device->paper_index = GetParam().index;
    device->resolution = 360;
    Job_Media_Block block;
    std::memset(&block, untouched, sizeof block);
    device->compute_paper_geometry(600, 900, 1, block);
    for (std::size_t offset = 0; offset < sizeof block; ++offset) EXPECT_TRUE(byte_untouched(block, offset)) << offset;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PaperGeometryUnwritten,
    testing::Values(Unwritten_Case{"Variant2", 2, paper_roll, 0}, Unwritten_Case{"NegativeVariant", -1, paper_roll, 0},
                    Unwritten_Case{"Source3", 0, 3, 0}, Unwritten_Case{"NegativeSource", 0, -1, 0},
                    // A position kept from a longer list of an earlier picture.
                    Unwritten_Case{"PositionPastTheList", 1, paper_sheet, 20},
                    Unwritten_Case{"NegativePosition", 0, paper_sheet, -1}),
    [](const testing::TestParamInfo<Unwritten_Case>& info) { return std::string(info.param.label); });

TEST(PaperGeometryLimits, ExtentsBeyondAnyPaperGiveZeroDots) {
    auto device = create_device();
    device->paper_source = paper_sheet;
    device->paper_index = 11;  // UserDefined
    device->resolution = 720;
    Job_Media_Block block{};
    device->compute_paper_geometry(1e30f, std::nanf(""), 0, block);
    EXPECT_EQ(block.printable_width, 0);
    EXPECT_EQ(block.printable_height, 0);
    EXPECT_EQ(block.paper_width, 168);
    EXPECT_EQ(block.paper_height, 480);
}

// The paper recognised when a picture begins reaches the geometry.
TEST(PaperGeometryFromHost, UserSizeOnSheetsTakesTheHostArea) {
    Host_Definition host;
    host.long_item(item_device_id, 1).select(entry_rgb, at_360).area(L"User-defined_Size", 0, 600, 0, 900);
    host.media_configuration()->set_source_name(L"P2");
    auto device = device_for(host);
    device->establish_configuration();
    device->read_paper_source();
    device->read_paper_size();
    EXPECT_EQ(device->paper_index, 14);
    Job_Media_Block block{};
    device->compute_paper_geometry(600, 900, 0, block);
    EXPECT_EQ(block.printable_width, 8503);
    EXPECT_EQ(block.printable_height, 12755);
    EXPECT_EQ(block.paper_width, 8587);
    EXPECT_EQ(block.paper_height, 12995);
}

}  // namespace
