// Colour systems: the device palette, the colour table and the image action of each system.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "device_state.h"
#include "drawing_actions.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

MX_Palette_Color bgra(int red, int green, int blue) {
    return MX_Palette_Color{static_cast<unsigned char>(blue), static_cast<unsigned char>(green),
                            static_cast<unsigned char>(red), 255};
}

TEST(Palette, IndexedSystemWithoutBackgroundStartsWithOpaqueBlackCubeAndGreyRamp) {
    Host_Definition host;
    host.select(entry_indexed, at_360);
    auto device = device_for(host);
    EXPECT_EQ(device->color_system, MX_Color_Indexed);
    EXPECT_EQ(device->first_renderer_options().color_system(), MX_Color_Indexed);
    const MX_Palette& palette = device->palette;
    EXPECT_EQ(palette.entry(0), bgra(0, 0, 0));
    EXPECT_EQ(palette.entry(1), bgra(0, 0, 0));      // the cube's first colour
    EXPECT_EQ(palette.entry(216), bgra(255, 255, 255));  // and its last
    EXPECT_EQ(palette.entry(217), bgra(0, 0, 0));
    EXPECT_EQ(palette.entry(218), bgra(7, 7, 7));
    EXPECT_EQ(palette.entry(253), bgra(252, 252, 252));
    EXPECT_EQ(palette.entry(254), bgra(255, 255, 255));
    EXPECT_EQ(palette.entry(255), bgra(255, 255, 255));
    for (int i = 0; i < 256; ++i) {
        const Color_Table_Entry& entry = device_state::color_table[i];
        ASSERT_EQ(entry.red, palette.entry(i).red) << i;
        ASSERT_EQ(entry.green, palette.entry(i).green) << i;
        ASSERT_EQ(entry.blue, palette.entry(i).blue) << i;
    }
    EXPECT_TRUE(device->second_renderer_options().palette().shares_data_with(palette));
    EXPECT_EQ(device->action(101).routine, mx_action_routine(&raster_plotter_draw_index8_image));
    EXPECT_FALSE(device->action(97).enabled);
    EXPECT_FALSE(device->action(105).enabled);
}

TEST(Palette, BackgroundIsEntryZeroAndColourTableZero) {
    Host_Definition host;
    host.select(entry_indexed, at_360).long_item(item_back_color, 0x00C08040);  // red 0x40, blue 0xC0
    auto device = device_for(host);
    EXPECT_EQ(device->palette.entry(0), bgra(0x40, 0x80, 0xC0));
    EXPECT_EQ(device_state::color_table[0].red, 0x40);
    EXPECT_EQ(device_state::color_table[0].blue, 0xC0);
}

TEST(Palette, RgbSystemLeavesThePaletteAndInstallsOnlyItsAction) {
    Host_Definition host;
    host.select(entry_rgb, at_720).long_item(item_back_color, 0xFFFFFF);
    device_state::color_table[5] = Color_Table_Entry{1, 2, 3};
    auto device = create_device();
    device->set_error_handler(host.handler);
    MX_Palette renderers;
    renderers.entry_for_write(3) = bgra(1, 2, 3);
    device->second_renderer_options().set_palette(renderers);
    device->set_plotter_definition(host.definition);
    EXPECT_EQ(device->color_system, MX_Color_RGB);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(device->palette.entry(i), MX_Palette_Color{}) << i;
    EXPECT_TRUE(device->second_renderer_options().palette().shares_data_with(renderers));
    EXPECT_EQ(device_state::color_table[5].red, 1);
    EXPECT_EQ(device->action(97).routine, mx_action_routine(&raster_plotter_draw_rgb32_image));
    EXPECT_FALSE(device->action(101).enabled);
}

TEST(Palette, BitonalSystemKeepsTheCubeEntriesAndTheColourTable) {
    Host_Definition indexed;
    indexed.select(entry_indexed, at_360);
    auto device = device_for(indexed);
    const MX_Palette_Color cube_entry = device->palette.entry(100);
    device_state::color_table[100] = Color_Table_Entry{9, 9, 9};

    Host_Definition bitonal;
    bitonal.select(entry_bitonal, at_360).long_item(item_back_color, 0xFFFFFF);
    device->set_plotter_definition(bitonal.definition);
    EXPECT_EQ(device->color_system, MX_Color_Bitonal);
    EXPECT_EQ(device->palette.entry(0), bgra(255, 255, 255));
    EXPECT_EQ(device->palette.entry(100), cube_entry);
    EXPECT_EQ(device->palette.entry(230), bgra(91, 91, 91));
    EXPECT_EQ(device_state::color_table[100].red, 9);
    EXPECT_EQ(device->action(105).routine, mx_action_routine(&raster_plotter_draw_bitonal_image));
    EXPECT_TRUE(device->action(101).enabled);  // the earlier system's action stays
}

TEST(Palette, BitonalSystemLeavesEntriesOneTo216AsTheyWere) {
    Host_Definition host;
    host.select(entry_bitonal, at_360);
    auto device = device_for(host);
    for (int i = 1; i <= 216; ++i) ASSERT_EQ(device->palette.entry(i), MX_Palette_Color{}) << i;
    EXPECT_EQ(device->palette.entry(0), bgra(0, 0, 0));
}

TEST(Palette, UnknownColourSystemFailsAfterTellingTheRenderer) {
    Host_Definition host;
    host.select(entry_unknown, at_360);
    auto device = create_device();
    device->set_error_handler(host.handler);
    try {
        device->set_plotter_definition(host.definition);
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_EQ(error.message_number(), 102);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::rvp_initialize_palette");
        EXPECT_STREQ(error.text2(), L"Invalid color system or palette depth");
        EXPECT_STREQ(error.revision(), L"$Workfile: raster $ $Revision: 37 $");
    }
    EXPECT_EQ(device->color_system, 3);
    EXPECT_EQ(device->first_renderer_options().color_system(), 3);
    for (int index : {97, 101, 105}) EXPECT_FALSE(device->action(index).enabled) << index;
}

TEST(Palette, SelectionOfAMissingEntryFailsAsAnUnknownSystem) {
    Host_Definition host;
    host.select(42, at_360);
    auto device = create_device();
    device->set_error_handler(host.handler);
    EXPECT_THROW(device->set_plotter_definition(host.definition), MX_Severe_Error);
}

}  // namespace
