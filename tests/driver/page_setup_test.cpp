// Resolution and page set-up: raster size from the printable area, dot routine, renderer settings,
// print values of the resolution, and the rounding routine.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>

#include "device_fixture.h"
#include "drawing_actions.h"
#include "owned.h"
#include "page_setup.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

// Selects a resolution/colour entry (RGB) with the one resolution x by y dots per inch.
void select_dpi(Host_Definition& host, float x_dpi, float y_dpi) {
    auto entries = host.definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
    entries->add_entry(L"Test resolution", 1, 4)->add_resolution(x_dpi, y_dpi);
    host.select(entries->entry_count() - 1, 0);
}

struct AreaCase {
    const char* name;
    float x_dpi, y_dpi;
    float x_min, x_max, y_min, y_max;
    float area[4];  // expected exactly, single precision
    int resolution, raster_width, band_width, raster_height;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class PageSetup : public testing::TestWithParam<AreaCase> {};

TEST_P(PageSetup, ComputesTheRasterFromThePrintableArea) {
    const AreaCase& c = GetParam();
    Host_Definition host;
    host.area(L"A1_Roll_Paper_Portrait", c.x_min, c.x_max, c.y_min, c.y_max);
    select_dpi(host, c.x_dpi, c.y_dpi);
    auto device = device_for(host);
    EXPECT_EQ(device->establish_configuration(), 0);
    EXPECT_EQ(device->media_units, 1);
    EXPECT_EQ(device->resolution, c.resolution);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(device->printable_area[i], c.area[i]) << i;
    EXPECT_EQ(device->raster_width, c.raster_width);
    EXPECT_EQ(device->band_width, c.band_width);
    EXPECT_EQ(device->raster_height, c.raster_height);
    EXPECT_EQ(device->x_offset, 0);
    EXPECT_EQ(device->y_offset, 0);
}

// The area is value / 25.4 x dpi in double precision with 25.4 as the single-precision constant:
// 914.4 mm at 360 dpi is 12960.001 (12960 with a double 25.4), and 1434.8 mm at 720 dpi is
// 40671.5, which rounds to 40672 (40671.496 and 40671 with a double 25.4).
INSTANTIATE_TEST_SUITE_P(
    Areas, PageSetup,
    testing::Values(
        AreaCase{"Wide720", 720, 720, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 31680.0f, 0.0f, 28346.457f}, 720, 31689, 31680, 28346},
        AreaCase{"Wide360", 360, 360, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 15840.0f, 0.0f, 14173.229f}, 360, 15849, 15840, 14173},
        AreaCase{"Margins360", 360, 360, 5.0f, 836.0f, 5.0f, 1184.0f, {70.866142f, 11848.819f, 70.866142f, 16781.104f},
                 360, 11787, 11778, 16710},
        AreaCase{"ArchWidth360", 360, 360, 0.0f, 914.4f, 0.0f, 10.0f, {0.0f, 12960.001f, 0.0f, 141.73228f}, 360, 12969, 12960, 142},
        AreaCase{"HalfPixelWidth720", 720, 720, 0.0f, 1434.8f, 0.0f, 10.0f, {0.0f, 40671.5f, 0.0f, 283.46457f}, 720, 40681, 40672, 283},
        // The resolution is the x value; each axis converts with its own.
        AreaCase{"X720Y360", 720, 360, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 31680.0f, 0.0f, 14173.229f}, 720, 31689, 31680, 14173},
        AreaCase{"X360Y720", 360, 720, 0.0f, 1117.6f, 0.0f, 1000.0f, {0.0f, 15840.0f, 0.0f, 28346.457f}, 360, 15849, 15840, 28346}),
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

struct DotRoutineCase {
    const char* name;
    float x_dpi, y_dpi;
    bool enlarged;
};
void PrintTo(const DotRoutineCase& c, std::ostream* os) { *os << c.name; }

class PageSetupDotRoutine : public testing::TestWithParam<DotRoutineCase> {};

TEST_P(PageSetupDotRoutine, EnlargedDotsAbove400DpiOfX) {
    Host_Definition host;
    select_dpi(host, GetParam().x_dpi, GetParam().y_dpi);
    auto device = device_for(host);
    device->establish_configuration();
    EXPECT_EQ(device->action(87).routine,
              GetParam().enlarged ? mx_action_routine(&raster_plotter_draw_over400dpi_dci_dot)
                                  : mx_action_routine(&raster_plotter_draw_dci_dot));
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, PageSetupDotRoutine,
    testing::Values(DotRoutineCase{"At400", 400, 400, false}, DotRoutineCase{"At401", 401, 401, true},
                    DotRoutineCase{"At400Point9", 400.9f, 400.9f, false},
                    DotRoutineCase{"X400Y720", 400, 720, false}, DotRoutineCase{"X720Y400", 720, 400, true}),
    [](const testing::TestParamInfo<DotRoutineCase>& info) { return std::string(info.param.name); });

struct BitonalCase {
    long background;
    bool with_item;
    int format;
};

void PrintTo(const BitonalCase& c, std::ostream* os) {
    char name[32] = "NoBackgroundItem";
    if (c.with_item) std::snprintf(name, sizeof name, "Background%06lX", static_cast<unsigned long>(c.background));
    *os << name;
}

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
                                         BitonalCase{0xFFFFFF, true, 3}, BitonalCase{0x000100, true, 3}),
                         testing::PrintToStringParamName());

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

void PrintTo(const Missing& c, std::ostream* os) { *os << c.name; }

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

// Enough digits to tell apart values one step below a half.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << std::setprecision(9) << c.value; }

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
                    RoundCase{1073741824.5f, 1073741824}),
    [](const testing::TestParamInfo<RoundCase>& info) {
        std::string name;
        for (char ch : testing::PrintToString(info.param))
            name += ch == '-' ? "Minus" : std::isalnum(static_cast<unsigned char>(ch)) ? std::string(1, ch) : "_";
        return name;
    });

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
    select_dpi(host, 1e20f, 1e20f);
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
