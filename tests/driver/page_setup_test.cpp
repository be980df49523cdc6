// Resolution and page set-up: raster size from the printable area, dot routine, renderer settings,
// print values of the resolution, and the rounding routine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device_fixture.h"
#include "drawing_actions.h"
#include "owned.h"
#include "page_setup.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

struct AreaCase {
    const char* name;
    int resolution;  // at_360 or at_720
    float x_min, x_max, y_min, y_max;
    float area[4];  // expected, single precision
    int raster_width, band_width, raster_height;
};

class PageSetup : public testing::TestWithParam<AreaCase> {};

TEST_P(PageSetup, ComputesTheRasterFromThePrintableArea) {
    const AreaCase& c = GetParam();
    Host_Definition host;
    host.select(entry_rgb, c.resolution).area(L"A1_Roll_Paper_Portrait", c.x_min, c.x_max, c.y_min, c.y_max);
    auto device = device_for(host);
    EXPECT_EQ(device->establish_configuration(), 0);
    EXPECT_EQ(device->media_units, 1);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(device->printable_area[i], c.area[i]) << i;
    EXPECT_EQ(device->raster_width, c.raster_width);
    EXPECT_EQ(device->band_width, c.band_width);
    EXPECT_EQ(device->raster_height, c.raster_height);
    EXPECT_EQ(device->x_offset, 0);
    EXPECT_EQ(device->y_offset, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, PageSetup,
    testing::Values(
        AreaCase{"Wide720", at_720, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 31680.0f, 0.0f, 28346.457f}, 31689, 31680, 28346},
        AreaCase{"Wide360", at_360, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 15840.0f, 0.0f, 14173.229f}, 15849, 15840, 14173},
        AreaCase{"Margins360", at_360, 5.0f, 836.0f, 5.0f, 1184.0f, {70.866142f, 11848.819f, 70.866142f, 16781.104f},
                 11787, 11778, 16710},
        AreaCase{"ArchWidth360", at_360, 0.0f, 914.4f, 0.0f, 10.0f, {0.0f, 12960.001f, 0.0f, 141.73228f}, 12969, 12960, 142}),
    [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST(PageSetupUnits, OtherUnitsTake100DpiAndTheAreaUnconverted) {
    Host_Definition host;
    host.select(entry_rgb, at_360).media(L"Other_Units_Size").long_item(items_720.gamma, 2).long_item(items_360.gamma, 1);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->media_units, 7);
    EXPECT_EQ(device->resolution, 100);
    EXPECT_EQ(device->raster_width, 500 + 10);
    EXPECT_EQ(device->raster_height, 401);
    EXPECT_EQ(device->action(87).routine, mx_action_routine(&raster_plotter_draw_dci_dot));
    EXPECT_EQ(device->first_renderer_options().pattern_scale(), 50.0f);
    EXPECT_EQ(device->gamma_mode, 2);  // the 720 values at any resolution but 360
}

TEST(PageSetupResolution, SelectsDotRoutineSettingsAndPrintValues) {
    Host_Definition host;
    host.select(entry_rgb, at_720).long_item(items_360.ink_density, -50).long_item(items_720.ink_density, 50)
        .long_item(items_720.cut_adjust, 2);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->resolution, 720);
    EXPECT_EQ(device->action(87).routine, mx_action_routine(&raster_plotter_draw_over400dpi_dci_dot));
    EXPECT_EQ(device->first_renderer_options().pattern_scale(), 360.0f);
    EXPECT_FALSE(device->plotter_options().fat_dots_as_squares());
    EXPECT_EQ(device->first_renderer_options().color_system(), MX_Color_RGB);
    EXPECT_EQ(device->ink_density, 50);
    EXPECT_EQ(device->cut_adjust, 2);

    host.select(entry_rgb, at_360);
    device->set_plotter_definition(host.definition);
    device->establish_configuration();
    EXPECT_EQ(device->resolution, 360);
    EXPECT_EQ(device->action(87).routine, mx_action_routine(&raster_plotter_draw_dci_dot));
    EXPECT_EQ(device->ink_density, -50);
}

struct BitonalCase {
    long background;
    bool with_item;
    int format;
};

class PageSetupBitonal : public testing::TestWithParam<BitonalCase> {};

TEST_P(PageSetupBitonal, FormatFollowsTheBackground) {
    Host_Definition host;
    host.select(entry_bitonal, at_360);
    if (GetParam().with_item) host.long_item(item_back_color, GetParam().background);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->first_renderer_options().bitonal_format(), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, PageSetupBitonal,
                         testing::Values(BitonalCase{0, false, 1}, BitonalCase{0, true, 1},
                                         BitonalCase{0xFFFFFF, true, 3}, BitonalCase{0x000100, true, 3}));

TEST(PageSetupResolution, ColourSystemsOtherThanBitonalLeaveTheBitonalFormat) {
    Host_Definition host;
    host.select(entry_indexed, at_360).long_item(item_back_color, 0xFFFFFF);
    auto device = device_for(host);
    device->first_renderer_options().set_bitonal_format(7);
    device->establish_configuration();
    EXPECT_EQ(device->first_renderer_options().bitonal_format(), 7);
}

// A part of the device's own definition taken away after the hand-over.
struct Missing {
    const char* name;
    void (*remove)(MX_Plotter_Definition&);
    bool units_set;
};

class PageSetupWithout : public testing::TestWithParam<Missing> {};

TEST_P(PageSetupWithout, FailsWithError101) {
    Host_Definition host;
    auto device = device_for(host);
    GetParam().remove(*device->own_definition());
    device->media_units = 99;
    try {
        device->establish_configuration();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 101);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::establish_configuration");
        EXPECT_STREQ(error.text2(), L".\\RASTER");
    }
    EXPECT_EQ(device->media_units != 99, GetParam().units_set);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PageSetupWithout,
    testing::Values(
        Missing{"SizeRecord",
                [](MX_Plotter_Definition& d) {
                    d.get_plotter_configuration()->get_media_configuration()->set_selected_size(L"No_Such_Size", 0, 1, 0, 1);
                },
                false},
        Missing{"Description",
                [](MX_Plotter_Definition& d) {
                    d.get_plotter_capabilities()->get_media_capabilities()->media_descriptions()->clear();
                },
                false},
        Missing{"ResColorMemCapabilities",
                [](MX_Plotter_Definition& d) { d.get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr); },
                true},
        Missing{"ResColorMemConfiguration",
                [](MX_Plotter_Definition& d) { d.get_plotter_configuration()->set_res_color_mem_configuration(nullptr); },
                true}),
    [](const testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

struct RoundCase {
    float value;
    std::int32_t expected;
};

class NearestInt : public testing::TestWithParam<RoundCase> {};

TEST_P(NearestInt, RoundsHalvesUpward) {
    std::int32_t result = 12345;
    float value = GetParam().value;
    float_to_nearest_int(&value, result);
    EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NearestInt,
    testing::Values(RoundCase{0.5f, 1}, RoundCase{2.5f, 3}, RoundCase{-0.5f, 0}, RoundCase{-1.5f, -1},
                    RoundCase{-2.5f, -2}, RoundCase{0.49999997f, 0}, RoundCase{-0.49999997f, 0}, RoundCase{0.0f, 0},
                    RoundCase{-0.0f, 0}, RoundCase{1e-30f, 0}, RoundCase{28346.457f, 28346}, RoundCase{12960.001f, 12960},
                    RoundCase{70.866142f, 71}, RoundCase{16781.104f, 16781}, RoundCase{-70.5f, -70},
                    RoundCase{2147483520.0f, 2147483520}, RoundCase{-2147483648.0f, std::numeric_limits<std::int32_t>::min()},
                    RoundCase{1073741824.5f, 1073741824}));

TEST(NearestIntAll, EqualsFloorOfValuePlusHalfOverAWideRange) {
    for (float v = -3000.0f; v < 3000.0f; v += 0.03125f) {
        std::int32_t result;
        float value = v;
        float_to_nearest_int(&value, result);
        ASSERT_EQ(result, static_cast<std::int32_t>(std::floor(static_cast<double>(v) + 0.5))) << v;
    }
}

}  // namespace

namespace {

TEST(PageSetupLimits, InvertedPrintableAreaGivesAnEmptyRasterNotANegativeOne) {
    Host_Definition host;
    host.select(entry_rgb, at_360).area(L"A1_Roll_Paper_Portrait", 10.0f, 5.0f, 10.0f, 5.0f);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->band_width, 1);
    EXPECT_EQ(device->raster_width, 10);
    EXPECT_EQ(device->raster_height, 1);
}

TEST(PageSetupLimits, ResolutionNoIntHoldsSaturatesAndTheRasterStaysBounded) {
    Host_Definition host;
    auto entries = host.definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
    entries->add_entry(L"Absurd", 1, 4)->add_resolution(1e20f, 1e20f);
    host.select(entries->entry_count() - 1, 0);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->resolution, 2147483647);
    EXPECT_GE(device->raster_width, 10);
    EXPECT_LE(device->raster_width, (1 << 26) + 10);
    EXPECT_GE(device->raster_height, 1);
    EXPECT_LE(device->raster_height, (1 << 26) + 1);
}

TEST(HostBufferLimits, SizeThatOverflowsGivesNoBuffer) {
    Host_Buffer<std::uint32_t> buffer(SIZE_MAX / 2);
    EXPECT_FALSE(buffer);
}

}  // namespace
