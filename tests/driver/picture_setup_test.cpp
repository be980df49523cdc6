// Picture set-up: progress object, colour table and grey flags, the page image, the check of the
// print-job module, the substitution indexes, and the refusal of unusable stored values.
#include <gtest/gtest.h>

#include <win32_test.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "device_state.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

// A device ready for a picture: definition handed over and configuration established.
std::unique_ptr<RASTER_Driver, Device_Delete> prepared(Host_Definition& host) {
    auto device = device_for(host);
    device->establish_configuration();
    return device;
}

bool table_is(int index, int red, int green, int blue) {
    const Color_Table_Entry& e = device_state::color_table[index];
    return e.red == red && e.green == green && e.blue == blue;
}

TEST(PictureSetup, TakesTheProgressObjectAndMakesThePageImage) {
    MX_Progress progress;
    Host_Definition host;
    host.select(entry_rgb, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 50.8f).progress(&progress);
    auto device = prepared(host);
    device_state::current_driver = device.get();
    device->write_failed = 1;
    device->begin_picture(MX_Document_Info{L"drawing.dwg"});
    EXPECT_EQ(device->progress_object, &progress);
    EXPECT_EQ(device_state::current_driver, nullptr);
    EXPECT_EQ(device->write_failed, 0);
    ASSERT_NE(device->page_image.image(), nullptr);
    EXPECT_EQ(device->page_image.width(), device->raster_width + 1);
    EXPECT_EQ(device->page_image.height(), device->raster_height + 1);
    EXPECT_EQ(kvi_image_bits_per_pixel(device->page_image.image()), 32);
    EXPECT_EQ(device->image_format.kind, 3);
    EXPECT_EQ(device->image_serial, 2);
    EXPECT_EQ(device->m_plotter_io->document_info(), L"drawing.dwg");
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

struct SystemCase {
    const char* name;
    int entry;
    int kind;
    int bits;
    int grey_rows, grey_palette;
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class PictureSetupSystem : public testing::TestWithParam<SystemCase> {};

TEST_P(PictureSetupSystem, ImageFormatAndGreyFlagsFollowTheEntry) {
    Host_Definition host;
    host.select(GetParam().entry, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->image_format.kind, GetParam().kind);
    EXPECT_EQ(device->image_format.color_space_flag, 1);
    EXPECT_EQ(kvi_image_bits_per_pixel(device->page_image.image()), GetParam().bits);
    EXPECT_EQ(device_state::grey_rows, GetParam().grey_rows);
    EXPECT_EQ(device_state::grey_palette, GetParam().grey_palette);
}

INSTANTIATE_TEST_SUITE_P(Entries, PictureSetupSystem,
                         testing::Values(SystemCase{"Rgb", entry_rgb, 3, 32, 0, 0},
                                         SystemCase{"GreyRgb", entry_grey_rgb, 3, 32, 1, 0},
                                         SystemCase{"Indexed", entry_indexed, 1, 8, 0, 0},
                                         SystemCase{"Grey", entry_grey, 1, 8, 0, 1},
                                         SystemCase{"Bitonal", entry_bitonal, 0, 1, 0, 0}),
                         testing::PrintToStringParamName());

TEST(PictureSetup, GreyIndexedSystemMakesAGreyColourTableButKeepsThePageColours) {
    Host_Definition host;
    host.select(entry_grey, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    // Palette entries with the colours of the examples.
    device->palette.entry_for_write(10) = MX_Palette_Color{0, 0, 255, 255};    // red
    device->palette.entry_for_write(11) = MX_Palette_Color{0, 255, 0, 255};    // green
    device->palette.entry_for_write(12) = MX_Palette_Color{255, 0, 0, 255};    // blue
    device->palette.entry_for_write(13) = MX_Palette_Color{200, 200, 200, 255};
    device->begin_picture(MX_Document_Info{});
    EXPECT_TRUE(table_is(10, 76, 76, 76));
    EXPECT_TRUE(table_is(11, 150, 150, 150));
    EXPECT_TRUE(table_is(12, 28, 28, 28));
    EXPECT_TRUE(table_is(13, 200, 200, 200));
    EXPECT_EQ(kvi_image_palette_entry(device->page_image.image(), 10), 0xFF0000FFu);
}

TEST(PictureSetup, RgbGreyEntryLeavesTheColourTable) {
    Host_Definition host;
    host.select(entry_grey_rgb, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    device_state::color_table[3] = Color_Table_Entry{1, 2, 3};
    device->begin_picture(MX_Document_Info{});
    EXPECT_TRUE(table_is(3, 1, 2, 3));
}

TEST(PictureSetup, SerialSkipsZero) {
    Host_Definition host;
    host.area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    device->image_serial = -1;
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->image_serial, 1);
}

TEST(PictureSetup, MissingJobModuleShowsTheMessageAndFails) {
    Host_Definition host;
    host.area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    std::wcscpy(device_state::job_module_folder, L"/nonexistent/drv\\");
    try {
        device->begin_picture(MX_Document_Info{});
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_EQ(error.message_number(), 102);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::begin_picture");
        EXPECT_STREQ(error.text2(), L"");
    }
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const auto& box = boxes[0];
    EXPECT_EQ(box.text, L"K_RJOB12.DLL has not been installed.");
    EXPECT_EQ(box.caption, L"Serious Planvex error");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_NE(device->page_image.image(), nullptr);  // kept until the device goes
}

TEST(PictureSetup, PageImageThatCannotBeMadeIsReportedAndReleased) {
    Host_Definition host;
    host.area(L"A4_Sheet", 0, 1e9f, 0, 1e9f);
    auto device = prepared(host);
    try {
        device->begin_picture(MX_Document_Info{});
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_STREQ(error.text2(), L"Pixoria main image creation failure");
    }
    EXPECT_EQ(device->page_image.image(), nullptr);
}

TEST(PictureSetup, UnknownColourSystemFails) {
    Host_Definition host;
    host.area(L"A4_Sheet", 0, 25.4f, 0, 25.4f);
    auto device = prepared(host);
    device->color_system = 3;
    try {
        device->begin_picture(MX_Document_Info{});
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_STREQ(error.text2(), L"Invalid color system or palette depth");
    }
    EXPECT_EQ(device->page_image.image(), nullptr);
}

TEST(PictureSetup, ReadsPaperSourceSizeColourModeAndCopies) {
    Host_Definition host;
    host.select(entry_rgb, at_360).media(L"A4_Sheet", L"P2");
    host.media_configuration()->set_copies(3);
    auto device = prepared(host);
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->paper_source, 2);
    EXPECT_EQ(device->paper_index, 0);
    EXPECT_EQ(device->copies, 3);
}

// Substitution indexes of the indexed system.
std::unique_ptr<RASTER_Driver, Device_Delete> substituting(Host_Definition& host) {
    host.select(entry_indexed, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f).bool_item(item_change_color, true);
    return prepared(host);
}

MX_Palette_Color rgb(int red, int green, int blue) {
    return MX_Palette_Color{static_cast<unsigned char>(blue), static_cast<unsigned char>(green),
                            static_cast<unsigned char>(red), 255};
}

class Substitution : public testing::Test {
protected:
    std::unique_ptr<RASTER_Driver, Device_Delete> begin(Host_Definition& host) {
        auto device = substituting(host);
        device->begin_picture(MX_Document_Info{});
        return device;
    }
};

// Convert-all-to-black: the first pure black of the colour table, 1 when there is none. The
// palette holds black at 0 (black background), 1 (the cube) and 217 (the grey ramp).
struct BlackCase {
    const char* name;
    long background;
    std::vector<std::pair<int, MX_Palette_Color>> palette_writes;
    int black_index;
};
void PrintTo(const BlackCase& c, std::ostream* os) { *os << c.name; }

class SubstitutionToBlack : public testing::TestWithParam<BlackCase> {};

TEST_P(SubstitutionToBlack, FindsTheFirstBlackOrOne) {
    Host_Definition host;
    host.bool_item(item_draw_to_black, true).long_item(item_back_color, GetParam().background);
    auto device = substituting(host);
    for (const auto& [index, colour] : GetParam().palette_writes) device->palette.entry_for_write(index) = colour;
    device->black_index = -7;
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->black_index, GetParam().black_index);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(device->compare_index[k], -1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SubstitutionToBlack,
    testing::Values(BlackCase{"BlackBackground", 0x000000, {}, 0},
                    BlackCase{"CubeBlackAfterAWhiteBackground", 0xFFFFFF, {}, 1},
                    BlackCase{"FirstOfTwoBlacks", 0xFFFFFF, {{1, rgb(9, 9, 9)}, {40, rgb(0, 0, 0)}}, 40},
                    BlackCase{"NoBlackFallsBackToOne", 0xFFFFFF, {{1, rgb(9, 9, 9)}, {217, rgb(9, 9, 9)}}, 1}),
    [](const testing::TestParamInfo<BlackCase>& info) { return std::string(info.param.name); });

TEST_F(Substitution, RowTakesTheFirstPaletteMatchAndTheLastTableMatch) {
    Host_Definition host;
    // Compare 0x563412 at palette entries 30 and 150, swap 0x0C0B0A at 7 and 200; neither elsewhere.
    host.bool_item(item_convert_color[0], true).long_item(item_compare_color[0], 0x563412).long_item(item_swap_color[0], 0x0C0B0A);
    auto device = substituting(host);
    for (int index : {30, 150}) device->palette.entry_for_write(index) = rgb(0x12, 0x34, 0x56);
    for (int index : {7, 200}) device->palette.entry_for_write(index) = rgb(0x0A, 0x0B, 0x0C);
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->compare_index[0], 30);
    EXPECT_EQ(device->swap_index[0], 200);
    EXPECT_TRUE(table_is(7, 0x0A, 0x0B, 0x0C));
}

TEST_F(Substitution, OnlyTheCompareColoursOfRowsThatAreOnKeepTheirEntries) {
    Host_Definition host;
    host.bool_item(item_convert_color[0], true).long_item(item_compare_color[0], 0x563412).long_item(item_swap_color[0], 0xFF0000)
        .bool_item(item_convert_color[1], false).long_item(item_compare_color[1], 0x0C0B0A).long_item(item_swap_color[1], 0xFF0000);
    auto device = substituting(host);
    device->palette.entry_for_write(30) = rgb(0x12, 0x34, 0x56);
    device->palette.entry_for_write(40) = rgb(0x0A, 0x0B, 0x0C);
    for (int index : {30, 40}) device_state::color_table[index] = Color_Table_Entry{1, 2, 3};
    device->begin_picture(MX_Document_Info{});
    EXPECT_TRUE(table_is(30, 1, 2, 3));
    EXPECT_TRUE(table_is(40, 0x0A, 0x0B, 0x0C));
}

// The colour-table entry of a compare colour keeps what it held, in the picture and in the next
// ones, whether the substitution or something earlier put it there.
TEST_F(Substitution, CompareColoursEntryKeepsItsValueAcrossPictures) {
    Host_Definition host;
    // Compare 0x563412 at palette entry 30 only; swap pure blue, which the cube holds.
    host.bool_item(item_convert_color[0], true).long_item(item_compare_color[0], 0x563412).long_item(item_swap_color[0], 0xFF0000);
    auto device = substituting(host);
    device->palette.entry_for_write(30) = rgb(0x12, 0x34, 0x56);
    device_state::color_table[30] = Color_Table_Entry{1, 2, 3};
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->compare_index[0], 30);
    EXPECT_NE(device->swap_index[0], 30);
    EXPECT_TRUE(table_is(30, 1, 2, 3));

    // A swap colour that the table does not hold goes into the compare colour's entry ...
    device->swap_color[0] = Color_Bytes{0x0A, 0x0B, 0x0C};
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->swap_index[0], 30);
    EXPECT_TRUE(table_is(30, 0x0A, 0x0B, 0x0C));

    // ... and stays there for the next picture, whose swap colour the table holds.
    device->swap_color[0] = Color_Bytes{0, 0, 0xFF};
    device->begin_picture(MX_Document_Info{});
    EXPECT_NE(device->swap_index[0], 30);
    EXPECT_TRUE(table_is(30, 0x0A, 0x0B, 0x0C));
}

TEST_F(Substitution, SwapColourNowhereInTheTableTakesTheCompareEntry) {
    Host_Definition host;
    host.bool_item(item_convert_color[1], true).long_item(item_compare_color[1], 0x0000FF).long_item(item_swap_color[1], 0x123456);
    auto device = begin(host);
    const int index = device->compare_index[1];
    ASSERT_NE(index, -1);
    EXPECT_EQ(device->swap_index[1], index);
    EXPECT_TRUE(table_is(index, 0x56, 0x34, 0x12));
}

TEST_F(Substitution, CompareColourNotInThePaletteLeavesBothIndexes) {
    Host_Definition host;
    host.bool_item(item_convert_color[2], true).long_item(item_compare_color[2], 0x010203).long_item(item_swap_color[2], 0xFF0000);
    auto device = begin(host);
    EXPECT_EQ(device->compare_index[2], -1);
    EXPECT_EQ(device->swap_index[2], -1);
}

TEST(SubstitutionOtherSystems, IndexesStayUnset) {
    Host_Definition host;
    host.select(entry_rgb, at_360).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f).bool_item(item_change_color, true)
        .bool_item(item_convert_color[0], true).long_item(item_compare_color[0], 0xFF).long_item(item_swap_color[0], 0xFF00);
    auto device = prepared(host);
    device->swap_index[0] = 42;
    device->black_index = 17;
    device->begin_picture(MX_Document_Info{});
    EXPECT_EQ(device->compare_index[0], -1);
    EXPECT_EQ(device->swap_index[0], 42);
    EXPECT_EQ(device->black_index, 17);
}

struct UnusableCase {
    const char* name;
    const wchar_t* item;
    long value;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableStoredValue : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableStoredValue, RefusesThePictureBeforeDrawingAndNamesTheItem) {
    Host_Definition host;
    host.select(entry_rgb, at_720).area(L"A4_Sheet", 0, 25.4f, 0, 25.4f).long_item(GetParam().item, GetParam().value);
    auto device = prepared(host);
    try {
        device->begin_picture(MX_Document_Info{});
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::begin_picture");
        EXPECT_STREQ(error.text2(), GetParam().item);
    }
    EXPECT_EQ(device->page_image.image(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Items, UnusableStoredValue,
    testing::Values(UnusableCase{"Paper", item_paper_kind, 12}, UnusableCase{"Cartridge", item_cartridge, 5},
                    UnusableCase{"ColorCorrect", item_color_correct, 2}, UnusableCase{"Gamma", items_720.gamma, 3},
                    UnusableCase{"Cut", items_720.cut_adjust, -1}, UnusableCase{"Vacuum", items_720.vacuum, 5},
                    UnusableCase{"Device", item_device_id, 2}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(PictureSetupPaper, PositionKeptFromAnotherSourceIsRefusedWithTheSizeName) {
    Host_Definition host;
    host.select(entry_rgb, at_360).media(L"A4_Sheet", L"P2").long_item(item_device_id, 1);
    auto device = prepared(host);
    device->paper_index = 20;  // as a roll picture of device variant 1 would have left it
    host.definition->get_plotter_capabilities()->get_media_capabilities()->add_media_size(
        L"Unknown_Sheet_Size", L"Millimetres", 0.0f, 25.4f, 0.0f, 25.4f);
    host.media(L"Unknown_Sheet_Size", L"P2");
    device->set_plotter_definition(host.definition);
    device->establish_configuration();
    try {
        device->begin_picture(MX_Document_Info{});
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_STREQ(error.text2(), L"Unknown_Sheet_Size");
    }
    EXPECT_EQ(device->page_image.image(), nullptr);
}

}  // namespace
