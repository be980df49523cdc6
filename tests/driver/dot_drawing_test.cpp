// Drawing actions for dots, triangle strips and clearing: where a dot lands on the page at 360
// and 720 dpi, how each colour system stores a colour, clipping by the contour set, the strips
// handed to the host's fill helpers, clearing, a cancelled picture and the unknown colour system.
#include <gtest/gtest.h>

#include <marlo9_render.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "drawing_fixture.h"
#include "device_state.h"
#include "drawing_actions.h"
#include "errors.h"
#include "resource_module_strings.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

void set_pixel(RASTER_Driver& device, int column, int row, std::uint32_t value) {
    switch (device.color_system) {
        case MX_Color_Indexed: device.page_image.set_index8_pixel(column, row, static_cast<std::uint8_t>(value)); break;
        case MX_Color_RGB: device.page_image.set_rgb32_pixel(column, row, value); break;
        default: device.page_image.set_bitonal_pixel(column, row, static_cast<int>(value)); break;
    }
}

// The page positions (column, row) of all pixels that are not 0.
std::vector<std::pair<int, int>> drawn_pixels(const RASTER_Driver& device) {
    std::vector<std::pair<int, int>> drawn;
    for (int row = 0; row <= device.raster_height; ++row)
        for (int column = 0; column <= device.raster_width; ++column)
            if (pixel(device, column, row) != 0) drawn.emplace_back(column, row);
    return drawn;
}

std::vector<std::pair<int, int>> block(int first_column, int first_row, int size) {
    std::vector<std::pair<int, int>> pixels;
    for (int row = first_row; row < first_row + size; ++row)
        for (int column = first_column; column < first_column + size; ++column) pixels.emplace_back(column, row);
    return pixels;
}

// A contour set of one rectangle; by the host's edge rule it holds x0 <= x < x1, y0 <= y < y1.
MX_Smart_Pointer<MX_Contour_Set_Data> rectangle_contour(float x0, float y0, float x1, float y1) {
    MX_Smart_Pointer<MX_Contour_Set_Data> set(new MX_Contour_Set_Data);
    const MX_Point corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    set->add_contour(corners, 4);
    return set;
}

const std::uint32_t red = 0x00FF0000u;  // host colours: blue in the lowest byte
const std::uint32_t green = 0x0000FF00u;
const std::uint32_t black = 0x00000000u;
const std::uint32_t white = 0x00FFFFFFu;

// ---- Where a dot lands ----

struct DotCase {
    const char* name;
    int resolution;  // 360: one pixel; 600: 2 x 2 block; 720: 4 x 4 block
    int x, y;
    int first_column, first_row;  // of the pixel or block; -1: nothing drawn
    int x_offset = 0, y_offset = 0;
};
void PrintTo(const DotCase& c, std::ostream* os) { *os << c.name; }

class DotPlacement : public testing::TestWithParam<DotCase> {};

TEST_P(DotPlacement, DotLandsOnItsPixelsAndNowhereElse) {
    const DotCase& c = GetParam();
    Device device = drawing_device(entry_rgb, c.resolution == 360 ? at_360 : at_720);
    device->resolution = c.resolution;
    device->x_offset = c.x_offset;
    device->y_offset = c.y_offset;
    const MX_Rendition rendition;
    const std::uint32_t color = red;
    const MX_DCI_Point point{c.x, c.y, 0};
    if (c.resolution == 360)
        raster_plotter_draw_dci_dot(device.get(), rendition, point, &color);
    else
        raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, point, &color);

    const int size = c.resolution == 360 ? 1 : c.resolution <= 600 ? 2 : 4;
    const auto expected = c.first_column < 0 ? std::vector<std::pair<int, int>>{} : block(c.first_column, c.first_row, size);
    EXPECT_EQ(drawn_pixels(*device), expected);
}

// W = 20, H = 10: device (x, y) maps to column x, row 10 - y.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotPlacement,
    testing::Values(
        DotCase{"at360_origin_in_bottom_row", 360, 0, 0, 0, 10}, DotCase{"at360_top_right", 360, 20, 10, 20, 0},
        DotCase{"at360_top_left", 360, 0, 10, 0, 0}, DotCase{"at360_bottom_right", 360, 20, 0, 20, 10},
        DotCase{"at360_inside", 360, 5, 3, 5, 7}, DotCase{"at360_left_of_page", 360, -1, 0, -1, -1},
        DotCase{"at360_below_page", 360, 0, -1, -1, -1}, DotCase{"at360_right_of_page", 360, 21, 0, -1, -1},
        DotCase{"at360_above_page", 360, 0, 11, -1, -1},
        DotCase{"at360_offsets_move_the_pixel", 360, 3, 4, 5, 5, 2, 1},
        DotCase{"at360_offset_beyond_the_page_is_skipped", 360, 20, 0, -1, -1, 2, 0},
        DotCase{"at720_inside_covers_x_minus_1_to_x_plus_2", 720, 5, 5, 4, 3},
        DotCase{"at720_origin_against_left_and_bottom", 720, 0, 0, 0, 7},
        DotCase{"at720_top_right_against_both_edges", 720, 20, 10, 17, 0},
        DotCase{"at720_left_of_page_moved_in", 720, -1, 0, 0, 7},
        DotCase{"at720_above_page_moved_in", 720, 0, 11, 0, 0},
        DotCase{"at720_far_outside_moved_into_the_corner", 720, 25, -4, 17, 7},
        DotCase{"at720_x_1_starts_at_column_0", 720, 1, 1, 0, 7},
        DotCase{"at720_x_W_minus_3_not_moved", 720, 17, 5, 16, 3},
        DotCase{"at720_x_W_minus_2_moved", 720, 18, 5, 17, 3},
        DotCase{"at720_y_H_minus_2_row_0", 720, 5, 8, 4, 0},
        DotCase{"at720_offsets_apply_before_the_move", 720, 3, 4, 4, 3, 2, 1},
        DotCase{"at600_inside_own_row_and_the_one_below", 600, 5, 5, 5, 5},
        DotCase{"at600_bottom_right_moved_in", 600, 20, 0, 19, 9},
        DotCase{"at600_top_left", 600, 0, 10, 0, 0},
        DotCase{"at600_outside_top_left_moved_in", 600, -3, 12, 0, 0}),
    [](const testing::TestParamInfo<DotCase>& info) { return std::string(info.param.name); });

// ---- Pixel value by colour system ----

struct ColorCase {
    const char* name;
    int entry;
    long background;  // -1: no background item (black)
    bool with_color;  // false: null colour argument, the rendition's colour applies
    std::uint32_t color;
    std::uint32_t rendition_color;
    int rendition_index;
    std::uint32_t stored;
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class DotColor : public testing::TestWithParam<ColorCase> {};

TEST_P(DotColor, BothDotActionsStoreTheColourOfTheColourSystem) {
    const ColorCase& c = GetParam();
    for (int resolution : {at_360, at_720}) {
        SCOPED_TRACE(resolution == at_360 ? "360 dpi" : "720 dpi");
        Host_Definition host;
        host.select(c.entry, resolution);
        if (c.background >= 0) host.long_item(item_back_color, c.background);
        Device device = drawing_device(host);
        MX_Rendition rendition;
        rendition.set_color(c.rendition_color);
        rendition.set_color_index(c.rendition_index);
        // Something else in the pixel first, so that a written 0 shows.
        const std::uint32_t before = device->color_system == MX_Color_Bitonal ? 1 - c.stored : 0x5A5A5A5Au;
        set_pixel(*device, 5, page_height - 5, before);

        const MX_DCI_Point point{5, 5, 0};
        const std::uint32_t* color = c.with_color ? &c.color : nullptr;
        if (resolution == at_360)
            raster_plotter_draw_dci_dot(device.get(), rendition, point, color);
        else
            raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, point, color);
        const std::uint32_t mask = device->color_system == MX_Color_Indexed ? 0xFFu : 0xFFFFFFFFu;
        EXPECT_EQ(pixel(*device, 5, page_height - 5), c.stored & mask);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotColor,
    testing::Values(
        ColorCase{"rgb_black_prints_as_white_storage", entry_rgb, -1, true, black, 0, 0, 0x00FFFFFFu},
        ColorCase{"rgb_black_keeps_its_fourth_byte", entry_rgb, -1, true, 0xFF000000u, 0, 0, 0xFFFFFFFFu},
        ColorCase{"rgb_white_stored_as_zero", entry_rgb, -1, true, white, 0, 0, 0x00000000u},
        ColorCase{"rgb_white_keeps_its_fourth_byte", entry_rgb, -1, true, 0x80FFFFFFu, 0, 0, 0x80000000u},
        ColorCase{"rgb_red_goes_to_the_lowest_byte", entry_rgb, -1, true, 0x00104080u, 0, 0, 0x00804010u},
        ColorCase{"rgb_fourth_byte_stays", entry_rgb, -1, true, 0x7F104080u, 0, 0, 0x7F804010u},
        ColorCase{"rgb_null_colour_is_the_renditions", entry_rgb, -1, false, 0, red, 9, 0x000000FFu},
        ColorCase{"indexed_colour_low_byte", entry_indexed, -1, true, 0x1234u, red, 9, 0x34u},
        ColorCase{"indexed_null_colour_is_the_renditions_index", entry_indexed, -1, false, 0, red, 77, 77u},
        ColorCase{"indexed_renditions_index_low_byte", entry_indexed, -1, false, 0, red, 0x1FE, 0xFEu},
        ColorCase{"bitonal_black_background_red_sets", entry_bitonal, -1, true, red, 0, 0, 1u},
        ColorCase{"bitonal_black_background_black_clears", entry_bitonal, -1, true, black, 0, 0, 0u},
        ColorCase{"bitonal_fourth_byte_does_not_count", entry_bitonal, -1, true, 0xFF000000u, 0, 0, 0u},
        ColorCase{"bitonal_null_colour_is_the_renditions", entry_bitonal, -1, false, 0, red, 0, 1u},
        ColorCase{"bitonal_white_background_black_sets", entry_bitonal, 0xFFFFFF, true, black, 0, 0, 1u},
        ColorCase{"bitonal_white_background_red_clears", entry_bitonal, 0xFFFFFF, true, red, 0, 0, 0u},
        ColorCase{"bitonal_white_background_white_clears", entry_bitonal, 0xFFFFFF, true, white, 0, 0, 0u},
        ColorCase{"bitonal_grey_background_black_sets", entry_bitonal, 0x000080, true, black, 0, 0, 1u}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// ---- Clipping by the contour set ----

TEST(DotClipping, DotIsDrawnOnlyWhereTheContourSetHoldsItsDevicePoint) {
    Device device = drawing_device(entry_rgb, at_360);
    MX_Rendition rendition;
    rendition.set_color(red);
    const auto contour = rectangle_contour(2, 2, 6, 6);
    rendition.set_contour_set(contour);
    const long references = contour->ref_count();
    const struct {
        int x, y;
        bool drawn;
    } cases[] = {{2, 2, true}, {5, 5, true}, {6, 3, false}, {3, 6, false}, {1, 3, false}, {3, 1, false}};
    for (const auto& c : cases) {
        raster_plotter_draw_dci_dot(device.get(), rendition, MX_DCI_Point{c.x, c.y, 0}, nullptr);
        EXPECT_EQ(pixel(*device, c.x, page_height - c.y) != 0, c.drawn) << c.x << "," << c.y;
    }
    EXPECT_EQ(drawn_pixels(*device).size(), 2u);
    EXPECT_EQ(contour->ref_count(), references);
}

TEST(DotClipping, BlockDrawsOnlyItsPixelsInsideTheContourSet) {
    Device device = drawing_device(entry_rgb, at_720);
    MX_Rendition rendition;
    rendition.set_color(red);
    const auto contour = rectangle_contour(2, 2, 6, 6);
    rendition.set_contour_set(contour);
    const long references = contour->ref_count();
    // The block of (6, 6) covers device columns and rows 5 to 8: only (5, 5) is inside.
    raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, MX_DCI_Point{6, 6, 0}, nullptr);
    EXPECT_EQ(drawn_pixels(*device), (std::vector<std::pair<int, int>>{{5, page_height - 5}}));
    // The block of (3, 3) covers columns and rows 2 to 5: all inside.
    device->page_image.clear();
    raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, MX_DCI_Point{3, 3, 0}, nullptr);
    EXPECT_EQ(drawn_pixels(*device), block(2, page_height - 5, 4));
    EXPECT_EQ(contour->ref_count(), references);
}

TEST(DotClipping, BlockMovedAgainstAnEdgeIsClippedWhereItLands) {
    Device device = drawing_device(entry_rgb, at_720);
    MX_Rendition rendition;
    rendition.set_color(red);
    rendition.set_contour_set(rectangle_contour(0, 0, 2, 2));
    // A dot left of and below the page: its block is moved to columns 0-3 and device rows 0-3;
    // the contour set keeps columns and rows 0 and 1.
    raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, MX_DCI_Point{-5, -5, 0}, nullptr);
    EXPECT_EQ(drawn_pixels(*device), (std::vector<std::pair<int, int>>{{0, page_height - 1}, {1, page_height - 1},
                                                                        {0, page_height}, {1, page_height}}));
}

// ---- Triangle strips ----

MX_DCI_Point pt(int x, int y) { return MX_DCI_Point{x, y, 0}; }

TEST(TriangleStrips, EachTriangleOfAStripOfFiveGoesToThePolygonFill) {
    Device device = drawing_device(entry_rgb, at_360);
    const MX_Rendition rendition;
    const MX_DCI_Point strip[5] = {pt(0, 0), pt(10, 0), pt(0, 3), pt(2, 12), pt(9, 5)};
    Helper_Log log;
    raster_plotter_draw_polytriangle(device.get(), rendition, 5, strip);
    ASSERT_EQ(log.calls().size(), 3u);
    const bool x_major[3] = {true, false, false};  // x by y extents: 10 x 3, 10 x 12, 9 x 9
    for (int i = 0; i < 3; ++i) {
        const mx_test::Helper_Call& call = log.calls()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(call.helper, mx_test::Helper::fill_polygon);
        EXPECT_EQ(call.device, device.get());
        EXPECT_EQ(call.rendition, &rendition);
        ASSERT_EQ(call.points.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(call.points[static_cast<std::size_t>(k)].x, strip[i + k].x);
            EXPECT_EQ(call.points[static_cast<std::size_t>(k)].y, strip[i + k].y);
        }
        EXPECT_EQ(call.style, 1);
        EXPECT_EQ(call.edge_weight, 36);
        EXPECT_EQ(call.x_major, x_major[i]);
        EXPECT_FALSE(call.last_flag);
    }
}

TEST(TriangleStrips, StripsOfFewerThanThreePointsDrawNothing) {
    Device device = drawing_device(entry_rgb, at_360);
    const MX_Rendition rendition;
    const MX_DCI_Point strip[2] = {pt(0, 0), pt(5, 5)};
    Helper_Log log;
    for (int count : {2, 1, 0}) raster_plotter_draw_polytriangle(device.get(), rendition, count, strip);
    EXPECT_TRUE(log.calls().empty());
    EXPECT_TRUE(drawn_pixels(*device).empty());
}

TEST(TriangleStrips, OrientationFlagIsSetWhenTheXExtentExceedsTheYExtent) {
    Device device = drawing_device(entry_rgb, at_360);
    const MX_Rendition rendition;
    const struct {
        MX_DCI_Point points[3];
        bool x_major;
    } cases[] = {
        {{pt(0, 0), pt(7, 1), pt(3, 6)}, true},    // 7 > 6
        {{pt(0, 0), pt(6, 1), pt(3, 6)}, false},   // equal extents
        {{pt(5, 9), pt(4, 0), pt(3, 2)}, false},   // 2 < 9
        {{pt(-8, -1), pt(0, 2), pt(-2, 0)}, true}  // 8 > 3, negative coordinates
    };
    for (const auto& c : cases) {
        Helper_Log log;
        raster_plotter_draw_polytriangle(device.get(), rendition, 3, c.points);
        ASSERT_EQ(log.calls().size(), 1u);
        EXPECT_EQ(log.calls()[0].x_major, c.x_major) << c.points[0].x << "," << c.points[0].y;
    }
}

struct WeightCase {
    const char* name;
    int resolution;
    float weight;
    int edge_weight;
};
void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class EdgeWeight : public testing::TestWithParam<WeightCase> {};

TEST_P(EdgeWeight, EdgeWeightIsATenthOfTheResolutionTimesTheWeightAtLeastOne) {
    const WeightCase& c = GetParam();
    Device device = drawing_device(entry_rgb, c.resolution == 360 ? at_360 : at_720);
    ASSERT_EQ(device->resolution, c.resolution);
    MX_Rendition rendition;
    rendition.set_weight(c.weight);
    const MX_DCI_Point strip[3] = {pt(0, 0), pt(4, 0), pt(0, 4)};
    Helper_Log log;
    raster_plotter_draw_polytriangle(device.get(), rendition, 3, strip);
    ASSERT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(log.calls()[0].edge_weight, c.edge_weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeWeight,
    testing::Values(WeightCase{"at360_weight_1", 360, 1.0f, 36}, WeightCase{"at720_weight_1", 720, 1.0f, 72},
                    WeightCase{"weight_0_counts_as_1", 360, 0.0f, 36},
                    WeightCase{"negative_weight_counts_as_1", 720, -2.5f, 72},
                    WeightCase{"weight_001_gives_at_least_1", 360, 0.01f, 1},
                    WeightCase{"weight_25_truncated", 360, 2.5f, 90}, WeightCase{"at720_weight_05", 720, 0.5f, 36},
                    // 360 x 0.1 x w lies just below 11 with an exact tenth, just above it with the
                    // single-precision tenth that the device uses.
                    WeightCase{"single_precision_tenth", 360, 0.3055555522441864f, 11}),
    [](const testing::TestParamInfo<WeightCase>& info) { return std::string(info.param.name); });

TEST(TriangleStrips, Mode64AndContourSetsSendTheWholeStripToTheStandardHelper) {
    const struct {
        const char* name;
        int mode;
        bool contour;
        bool standard;
    } cases[] = {{"mode 64", mx_mode::standard_fill, false, true},
                 {"contour set", mx_mode::normal, true, true},
                 {"mode 64 and contour set", mx_mode::standard_fill, true, true},
                 {"mode 65", 65, false, false},
                 {"mode 0", mx_mode::normal, false, false}};
    const MX_DCI_Point strip[4] = {pt(0, 0), pt(6, 0), pt(0, 4), pt(6, 4)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device = drawing_device(entry_rgb, at_360);
        MX_Rendition rendition;
        rendition.set_mode(c.mode);
        if (c.contour) rendition.set_contour_set(rectangle_contour(0, 0, 100, 100));
        Helper_Log log;
        raster_plotter_draw_polytriangle(device.get(), rendition, 4, strip);
        if (c.standard) {
            ASSERT_EQ(log.calls().size(), 1u);
            const mx_test::Helper_Call& call = log.calls()[0];
            EXPECT_EQ(call.helper, mx_test::Helper::polytriangle);
            EXPECT_EQ(call.device, device.get());
            EXPECT_EQ(call.rendition, &rendition);
            ASSERT_EQ(call.points.size(), 4u);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(call.points[static_cast<std::size_t>(k)].x, strip[k].x);
        } else {
            ASSERT_EQ(log.calls().size(), 2u);
            for (const auto& call : log.calls()) EXPECT_EQ(call.helper, mx_test::Helper::fill_polygon);
        }
        EXPECT_EQ(drawn_pixels(*device).size(), 24u);  // either way the 6 x 4 rectangle is filled
    }
}

// ---- Clearing ----

class Clearing : public testing::TestWithParam<int> {};

TEST_P(Clearing, ClearingEmptiesThePageImageOfEveryColourSystem) {
    Device device = drawing_device(GetParam(), at_360);
    set_pixel(*device, 0, 0, 1);
    set_pixel(*device, page_width, page_height, 1);
    set_pixel(*device, 7, 3, 1);
    device_state::current_driver = nullptr;
    raster_plotter_clear_drawing_buffer(device.get());
    EXPECT_EQ(device_state::current_driver, device.get());
    EXPECT_TRUE(drawn_pixels(*device).empty());
    EXPECT_TRUE(device->page_image.is_valid());
}

INSTANTIATE_TEST_SUITE_P(Systems, Clearing, testing::Values(entry_indexed, entry_rgb, entry_bitonal));

// ---- A cancelled picture ----

using Draw = void (*)(RASTER_Driver& device, const MX_Rendition& rendition);

void dot_360(RASTER_Driver& device, const MX_Rendition& rendition) {
    raster_plotter_draw_dci_dot(&device, rendition, MX_DCI_Point{3, 3, 0}, nullptr);
}
void dot_720(RASTER_Driver& device, const MX_Rendition& rendition) {
    raster_plotter_draw_over400dpi_dci_dot(&device, rendition, MX_DCI_Point{3, 3, 0}, nullptr);
}
void strip_of_three(RASTER_Driver& device, const MX_Rendition& rendition) {
    const MX_DCI_Point strip[3] = {pt(0, 0), pt(8, 0), pt(0, 8)};
    raster_plotter_draw_polytriangle(&device, rendition, 3, strip);
}

struct CancelCase {
    const char* name;
    Draw draw;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelledPicture : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelledPicture, FirstActionAfterTheCancelReleasesThePageImageAndLaterOnesDrawNothing) {
    Device device = drawing_device(entry_rgb, at_360);
    MX_Progress progress;
    progress.set_cancel_after(0);
    device->progress_object = &progress;
    MX_Rendition rendition;
    rendition.set_color(red);
    Helper_Log log;
    device_state::current_driver = nullptr;
    GetParam().draw(*device, rendition);
    EXPECT_EQ(device_state::current_driver, device.get());
    EXPECT_EQ(progress.queries(), std::vector<int>{MX_Progress::Query_Cancelled});
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_TRUE(log.calls().empty());

    // Clearing makes no cancel query and finds no page image; later actions draw nothing.
    raster_plotter_clear_drawing_buffer(device.get());
    EXPECT_EQ(progress.queries().size(), 1u);
    GetParam().draw(*device, rendition);
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_TRUE(log.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, CancelledPicture,
                         testing::Values(CancelCase{"dot_360", dot_360}, CancelCase{"dot_720", dot_720},
                                         CancelCase{"triangle_strip", strip_of_three}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST(CancelledPictureOrder, ActionsBeforeTheCancelDrawAndClearingNeverAsks) {
    Device device = drawing_device(entry_rgb, at_360);
    MX_Progress progress;
    progress.set_cancel_after(1);  // the second cancel query answers "cancelled"
    device->progress_object = &progress;
    MX_Rendition rendition;
    rendition.set_color(red);
    dot_360(*device, rendition);
    EXPECT_NE(pixel(*device, 3, page_height - 3), 0u);
    raster_plotter_clear_drawing_buffer(device.get());  // no query: the next action still sees the cancel
    EXPECT_EQ(pixel(*device, 3, page_height - 3), 0u);
    EXPECT_EQ(progress.queries().size(), 1u);
    dot_360(*device, rendition);
    EXPECT_EQ(progress.queries().size(), 2u);
    EXPECT_EQ(device->page_image.image(), nullptr);
}

// ---- A colour system the device does not have ----

struct FailureCase {
    const char* name;
    Draw draw;
    const wchar_t* action;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

void clear_action(RASTER_Driver& device, const MX_Rendition&) { raster_plotter_clear_drawing_buffer(&device); }
void dot_720_outside_the_page(RASTER_Driver& device, const MX_Rendition& rendition) {
    raster_plotter_draw_over400dpi_dci_dot(&device, rendition, MX_DCI_Point{-50, 500, 0}, nullptr);
}

class UnknownColourSystem : public testing::TestWithParam<FailureCase> {};

TEST_P(UnknownColourSystem, ActionFailsWithItsNameAndTheColourSystemText) {
    Device device = drawing_device(entry_rgb, at_360);
    device->color_system = 3;
    MX_Rendition rendition;
    rendition.set_color(red);
    try {
        GetParam().draw(*device, rendition);
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_EQ(error.message_number(), MSG_DEVICE_INIT);
        EXPECT_STREQ(error.text1(), GetParam().action);
        EXPECT_STREQ(error.text2(), message_text(IDS_INVALID_COLOR_SYSTEM));
        EXPECT_STREQ(error.revision(), revision::rasterdraw);
    }
    EXPECT_TRUE(drawn_pixels(*device).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UnknownColourSystem,
    testing::Values(FailureCase{"dot_360", dot_360, L"raster_plotter_draw_dci_dot"},
                    FailureCase{"dot_720", dot_720, L"raster_plotter_draw_over400dpi_dci_dot"},
                    FailureCase{"dot_720_even_outside_the_page", dot_720_outside_the_page,
                                L"raster_plotter_draw_over400dpi_dci_dot"},
                    FailureCase{"clear", clear_action, L"raster_plotter_clear_drawing_buffer"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(UnknownColourSystemOrder, DotAt360OutsideThePageOrTheContourSetIsSkippedBeforeTheCheck) {
    Device device = drawing_device(entry_rgb, at_360);
    device->color_system = 3;
    MX_Rendition rendition;
    EXPECT_NO_THROW(raster_plotter_draw_dci_dot(device.get(), rendition, MX_DCI_Point{-1, 0, 0}, nullptr));
    EXPECT_NO_THROW(raster_plotter_draw_dci_dot(device.get(), rendition, MX_DCI_Point{0, page_height + 1, 0}, nullptr));
    rendition.set_contour_set(rectangle_contour(10, 0, 12, 2));
    EXPECT_NO_THROW(raster_plotter_draw_dci_dot(device.get(), rendition, MX_DCI_Point{3, 3, 0}, nullptr));
    EXPECT_THROW(raster_plotter_draw_dci_dot(device.get(), rendition, MX_DCI_Point{10, 1, 0}, nullptr), MX_Severe_Error);
    // The block reports before anything else, the contour set notwithstanding.
    EXPECT_THROW(raster_plotter_draw_over400dpi_dci_dot(device.get(), rendition, MX_DCI_Point{3, 3, 0}, nullptr),
                 MX_Severe_Error);
}

// ---- A whole page drawn through the host's helpers ----

// Page rows from the top (row 0), W = 15, H = 9: 'a' the rendition's colour, 'b' the explicit
// colour of two dots, '.' untouched.
const char* const drawn_page[] = {
    "..............b.",  //
    ".aa.............",  //
    ".aaa............",  //
    ".aaaaa..........",  //
    ".aaaaaa...aab...",  //
    "..........aaa...",  //
    "aaaaaa....aaa...",  //
    "aaaaaa....aaa...",  //
    "aaaaaa..........",  //
    "aaaaaa.a........",  //
};

struct PageCase {
    const char* name;
    int entry;
    long background;  // -1: no background item (black)
    std::uint32_t rendition_color;
    int rendition_index;
    std::uint32_t dot_color;
    std::uint32_t stored_a, stored_b;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class DrawnPage : public testing::TestWithParam<PageCase> {};

TEST_P(DrawnPage, StripsAndDotsThroughTheActionTableGiveTheExpectedPage) {
    const PageCase& c = GetParam();
    Host_Definition host;
    host.select(c.entry, at_360);
    if (c.background >= 0) host.long_item(item_back_color, c.background);
    Device device = drawing_device(host, 15, 9);
    MX_Renderer_Data* const renderer = device.get();
    const MX_Drawing_Action& dot_entry = renderer->action(mx_action::dci_dot);
    const MX_Drawing_Action& strip_entry = renderer->action(mx_action::polytriangle);
    ASSERT_TRUE(dot_entry.enabled && strip_entry.enabled);
    auto* dot = mx_action_cast<MX_DCI_Dot_Action>(dot_entry.routine);
    auto* strip = mx_action_cast<MX_Polytriangle_Action>(strip_entry.routine);

    MX_Rendition plain;
    plain.set_color(c.rendition_color);
    plain.set_color_index(c.rendition_index);
    MX_Rendition clipped = plain;
    clipped.set_contour_set(rectangle_contour(10, 2, 13, 6));

    const MX_DCI_Point rectangle[4] = {pt(0, 0), pt(6, 0), pt(0, 4), pt(6, 4)};
    const MX_DCI_Point triangle[3] = {pt(1, 5), pt(7, 5), pt(1, 9)};
    const MX_DCI_Point wide[4] = {pt(8, 0), pt(15, 0), pt(8, 9), pt(15, 9)};
    strip(strip_entry.owner, plain, 4, rectangle);
    strip(strip_entry.owner, plain, 3, triangle);
    strip(strip_entry.owner, clipped, 4, wide);  // only the contour set's 3 x 4 pixels
    dot(dot_entry.owner, plain, pt(7, 0), nullptr);
    dot(dot_entry.owner, plain, pt(14, 9), &c.dot_color);
    dot(dot_entry.owner, clipped, pt(12, 5), &c.dot_color);  // inside the contour set
    dot(dot_entry.owner, clipped, pt(9, 3), &c.dot_color);   // outside it
    dot(dot_entry.owner, plain, pt(16, 0), &c.dot_color);    // outside the page
    dot(dot_entry.owner, plain, pt(-1, -1), &c.dot_color);

    // Where the explicit colour stores the same value as the rendition's, or 0, it shows as such.
    const auto symbol = [&c](std::uint32_t value) {
        return value == 0 ? '.' : value == c.stored_a ? 'a' : value == c.stored_b ? 'b' : '?';
    };
    std::string picture, expected;
    for (int row = 0; row <= 9; ++row) {
        for (int column = 0; column <= 15; ++column) {
            picture += symbol(pixel(*device, column, row));
            const char want = drawn_page[row][column];
            expected += want == 'b' ? symbol(c.stored_b) : want;
        }
        picture += '\n';
        expected += '\n';
    }
    EXPECT_EQ(picture, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, DrawnPage,
    testing::Values(PageCase{"rgb", entry_rgb, -1, red, 0, black, 0x000000FFu, 0x00FFFFFFu},
                    PageCase{"indexed", entry_indexed, -1, red, 5, 0x010Cu, 5u, 0x0Cu},
                    PageCase{"bitonal_black_background", entry_bitonal, -1, red, 0, green, 1u, 1u},
                    // The red dot clears its pixel inside the contour set's black block.
                    PageCase{"bitonal_white_background", entry_bitonal, 0xFFFFFF, black, 0, red, 1u, 0u}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
