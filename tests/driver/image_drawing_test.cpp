// Image actions of the colour systems: the page rectangle of an image and its clipping, the
// colour substitution of indexed and RGB images, bitonal rows of another format, a cancelled
// picture and a row buffer that cannot be had.
#include <gtest/gtest.h>

#include <marlo9_render.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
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

bool page_is_empty(const RASTER_Driver& device) {
    for (int row = 0; row <= page_height; ++row)
        for (int column = 0; column <= page_width; ++column)
            if (pixel(device, column, row) != 0) return false;
    return true;
}

// ---- The page rectangle ----

enum class Kind { index8, rgb32, bitonal };
const char* const kind_names[] = {"index8", "rgb32", "bitonal"};
void PrintTo(Kind kind, std::ostream* os) { *os << kind_names[static_cast<int>(kind)]; }

// Source rows of an image, with a row pitch wider than the row, and the page value each source
// pixel must leave.
struct Source_Image {
    Kind kind;
    int width, height, pitch;
    std::vector<std::uint32_t> storage;  // 32-bit words so that RGB rows are aligned

    Source_Image(Kind k, int w, int h) : kind(k), width(w), height(h) {
        pitch = kind == Kind::index8 ? w + 3 : kind == Kind::rgb32 ? 4 * w + 8 : (w + 31) / 32 * 4 + 4;
        storage.assign(static_cast<std::size_t>(pitch * h + 3) / 4, 0);
        for (int i = 0; i < h; ++i)
            for (int k2 = 0; k2 < w; ++k2) put(k2, i);
    }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(storage.data()); }
    void put(int k, int i) {
        unsigned char* row = bytes() + i * pitch;
        switch (kind) {
            case Kind::index8: row[k] = static_cast<unsigned char>(1 + (i * 31 + k * 7) % 250); break;
            case Kind::rgb32: {
                const std::uint32_t color = 0x80000033u | (std::uint32_t(i + 1) << 16) | (std::uint32_t(k + 1) << 8);
                std::memcpy(row + 4 * k, &color, 4);
                break;
            }
            case Kind::bitonal:
                if ((k + 2 * i) % 3 == 0) row[k / 8] = static_cast<unsigned char>(row[k / 8] | (0x80u >> (k % 8)));
                break;
        }
    }
    // The page value of source pixel (k, i): indexes as they are, RGB with red moved to the
    // lowest byte, bits as they are.
    std::uint32_t expected(int k, int i) const {
        switch (kind) {
            case Kind::index8: return static_cast<std::uint32_t>(1 + (i * 31 + k * 7) % 250);
            case Kind::rgb32: return 0x80330000u | (std::uint32_t(k + 1) << 8) | std::uint32_t(i + 1);
            default: return (k + 2 * i) % 3 == 0 ? 1u : 0u;
        }
    }
};

int entry_of(Kind kind) {
    return kind == Kind::index8 ? entry_indexed : kind == Kind::rgb32 ? entry_rgb : entry_bitonal;
}

void draw(RASTER_Driver& device, const MX_Rendition& rendition, Kind kind, const MX_DCI_Point& start,
          const MX_DCI_Point& end, Source_Image& image, int format = -1) {
    switch (kind) {
        case Kind::index8:
            raster_plotter_draw_index8_image(&device, rendition, start, end, image.pitch, image.bytes());
            break;
        case Kind::rgb32:
            raster_plotter_draw_rgb32_image(&device, rendition, start, end, image.pitch, image.storage.data());
            break;
        case Kind::bitonal:
            raster_plotter_draw_bitonal_image(&device, rendition, start, end, image.pitch, image.bytes(),
                                              format < 0 ? device.first_renderer_options().bitonal_format() : format);
            break;
    }
}

struct RectangleCase {
    const char* name;
    MX_DCI_Point start, end;
    int left, top, width, height;  // the whole rectangle on the page; width 0: nothing drawn
};
void PrintTo(const RectangleCase& c, std::ostream* os) { *os << c.name; }

class ImageRectangle : public testing::TestWithParam<std::tuple<Kind, RectangleCase>> {};

TEST_P(ImageRectangle, SourceRowsFillTheMappedRectangleTopRowFirstCutToThePage) {
    const Kind kind = std::get<0>(GetParam());
    const RectangleCase& c = std::get<1>(GetParam());
    Device device = drawing_device(entry_of(kind));
    const MX_Rendition rendition;
    const int source_width = std::max(c.width, 1), source_height = std::max(c.height, 1);
    Source_Image image(kind, source_width, source_height);
    device_state::current_driver = nullptr;
    draw(*device, rendition, kind, c.start, c.end, image);
    EXPECT_EQ(device_state::current_driver, device.get());

    int mismatches = 0;
    for (int row = 0; row <= page_height; ++row) {
        for (int column = 0; column <= page_width; ++column) {
            const int k = column - c.left, i = row - c.top;
            const bool inside = c.width > 0 && k >= 0 && k < c.width && i >= 0 && i < c.height;
            const std::uint32_t want = inside ? image.expected(k, i) : 0;
            if (pixel(*device, column, row) != want && ++mismatches <= 5)
                ADD_FAILURE() << "column " << column << " row " << row << ": " << pixel(*device, column, row)
                              << " instead of " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// W = 20, H = 10: device (x, y) maps to column x, row 10 - y.
const RectangleCase rectangle_cases[] = {
    {"inside", {2, 8, 0}, {5, 6, 0}, 2, 2, 4, 3},
    {"ends_swapped", {5, 6, 0}, {2, 8, 0}, 2, 2, 4, 3},
    {"single_pixel_at_the_origin", {0, 0, 0}, {0, 0, 0}, 0, 10, 1, 1},
    {"start_at_the_top_right_corner", {20, 10, 0}, {17, 8, 0}, 17, 0, 4, 3},
    {"end_right_of_and_below_the_page", {18, 2, 0}, {23, -1, 0}, 18, 8, 6, 4},
    {"end_left_of_and_above_the_page", {1, 1, 0}, {-2, 12, 0}, -2, -2, 4, 12},
    {"start_left_of_the_page", {-1, 5, 0}, {3, 2, 0}, 0, 0, 0, 0},
    {"start_above_the_page", {2, 11, 0}, {4, 9, 0}, 0, 0, 0, 0},
    {"start_right_of_the_page", {21, 5, 0}, {18, 2, 0}, 0, 0, 0, 0},
    {"start_below_the_page", {2, -1, 0}, {4, 3, 0}, 0, 0, 0, 0},
};

std::string rectangle_name(const testing::TestParamInfo<std::tuple<Kind, RectangleCase>>& info) {
    return std::string(kind_names[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageRectangle,
                         testing::Combine(testing::Values(Kind::index8, Kind::rgb32, Kind::bitonal),
                                          testing::ValuesIn(rectangle_cases)),
                         rectangle_name);

TEST(ImageRectangleOffsets, DeviceOffsetsMoveTheRectangle) {
    Device device = drawing_device(entry_indexed);
    device->x_offset = 3;
    device->y_offset = -2;
    Source_Image image(Kind::index8, 2, 2);
    raster_plotter_draw_index8_image(device.get(), MX_Rendition(), MX_DCI_Point{1, 6, 0}, MX_DCI_Point{2, 5, 0},
                                     image.pitch, image.bytes());
    // Columns 1 + 3 and 2 + 3, rows 10 - (6 - 2) and 10 - (5 - 2).
    EXPECT_EQ(pixel(*device, 4, 6), image.expected(0, 0));
    EXPECT_EQ(pixel(*device, 5, 7), image.expected(1, 1));
    EXPECT_EQ(pixel(*device, 1, 4), 0u);
}

TEST(ImageRectangleClipping, ImageActionsIgnoreTheContourSet) {
    Device device = drawing_device(entry_indexed);
    MX_Rendition rendition;
    rendition.set_contour_set(MX_Smart_Pointer<MX_Contour_Set_Data>(
        new MX_Contour_Set_Data(MX_Contour_Set_Data::Coverage::nothing)));
    Source_Image image(Kind::index8, 3, 2);
    raster_plotter_draw_index8_image(device.get(), rendition, MX_DCI_Point{2, 5, 0}, MX_DCI_Point{4, 4, 0},
                                     image.pitch, image.bytes());
    EXPECT_EQ(pixel(*device, 2, 5), image.expected(0, 0));
    EXPECT_EQ(pixel(*device, 4, 6), image.expected(2, 1));
}

// ---- Colour substitution of indexed images ----

struct IndexCase {
    const char* name;
    int change_color, draw_to_black, black_index;
    int convert[3], compare[3], swap[3];
    std::vector<int> written;
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

const std::vector<int> index_row = {0, 3, 0, 200, 5, 4, 255};

class IndexSubstitution : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexSubstitution, IndexedRowIsWrittenWithItsSubstitution) {
    const IndexCase& c = GetParam();
    Device device = drawing_device(entry_indexed);
    device->change_color = c.change_color;
    device->draw_to_black = c.draw_to_black;
    device->black_index = c.black_index;
    for (int k = 0; k < 3; ++k) {
        device->convert_color[k] = c.convert[k];
        device->compare_index[k] = c.compare[k];
        device->swap_index[k] = c.swap[k];
    }
    std::vector<unsigned char> row(index_row.begin(), index_row.end());
    const int last = static_cast<int>(row.size()) - 1;
    raster_plotter_draw_index8_image(device.get(), MX_Rendition(), MX_DCI_Point{0, 5, 0}, MX_DCI_Point{last, 5, 0},
                                     static_cast<int>(row.size()), row.data());
    std::vector<int> written;
    for (int k = 0; k <= last; ++k) written.push_back(static_cast<int>(pixel(*device, k, page_height - 5)));
    EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexSubstitution,
    testing::Values(
        IndexCase{"off", 0, 0, 7, {0, 0, 0}, {-1, -1, -1}, {-1, -1, -1}, index_row},
        IndexCase{"off_ignores_black_and_rows", 0, 1, 7, {1, 0, 0}, {3, -1, -1}, {9, -1, -1}, index_row},
        IndexCase{"on_without_black_or_rows_unchanged", 1, 0, 7, {0, 0, 0}, {-1, -1, -1}, {-1, -1, -1}, index_row},
        IndexCase{"rows_off_leave_their_indexes_unused", 1, 0, 7, {0, 0, 0}, {3, 5, 4}, {9, 9, 9}, index_row},
        IndexCase{"all_to_black_keeps_background_0", 1, 1, 7, {0, 0, 0}, {-1, -1, -1}, {-1, -1, -1},
                  {0, 7, 0, 7, 7, 7, 7}},
        IndexCase{"all_to_black_wins_over_rows", 1, 1, 7, {1, 0, 0}, {3, -1, -1}, {9, -1, -1}, {0, 7, 0, 7, 7, 7, 7}},
        IndexCase{"later_matching_row_overrides", 1, 0, 7, {1, 1, 0}, {5, 5, -1}, {9, 12, -1},
                  {0, 3, 0, 200, 12, 4, 255}},
        IndexCase{"rows_compare_the_source_value", 1, 0, 7, {1, 1, 0}, {3, 4, -1}, {4, 8, -1},
                  {0, 4, 0, 200, 5, 8, 255}},
        IndexCase{"row_3_alone", 1, 0, 7, {0, 0, 1}, {-1, -1, 200}, {-1, -1, 1}, {0, 3, 0, 1, 5, 4, 255}},
        IndexCase{"compare_minus_1_never_matches_255", 1, 0, 7, {1, 0, 0}, {-1, -1, -1}, {9, 10, 11}, index_row},
        IndexCase{"background_index_can_be_swapped", 1, 0, 7, {1, 0, 0}, {0, -1, -1}, {6, -1, -1},
                  {6, 3, 6, 200, 5, 4, 255}}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// ---- Colour substitution of RGB images ----

// Source pixels (host colours, blue lowest) and what the page stores for them unchanged.
const std::uint32_t rgb_row[] = {
    0xFFFF0000u,  // red
    0xFFFFFFFFu,  // white
    0xFF000000u,  // black
    0xFF800020u,  // red 0x80, blue 0x20
    0x00FFFFFFu,  // white, fourth byte 0
    0xFF0000FFu,  // blue
};
constexpr std::uint32_t stored_red = 0xFF0000FFu, stored_white = 0xFF000000u, stored_black = 0xFFFFFFFFu,
                        stored_mixed = 0xFF200080u, stored_white0 = 0x00000000u, stored_blue = 0xFFFF0000u,
                        stored_green = 0xFF00FF00u;
const std::vector<std::uint32_t> rgb_unchanged = {stored_red,   stored_white,  stored_black,
                                                  stored_mixed, stored_white0, stored_blue};

struct RgbCase {
    const char* name;
    int change_color, draw_to_black;
    int convert[3];
    Color_Bytes compare[3], swap[3];
    std::vector<std::uint32_t> stored;
};
void PrintTo(const RgbCase& c, std::ostream* os) { *os << c.name; }

constexpr Color_Bytes c_red{255, 0, 0}, c_green{0, 255, 0}, c_blue{0, 0, 255}, c_black{0, 0, 0},
    c_white{255, 255, 255}, c_mixed{0x80, 0, 0x20}, c_other{1, 2, 3};

class RgbSubstitution : public testing::TestWithParam<RgbCase> {};

TEST_P(RgbSubstitution, RgbRowIsStoredRedFirstWithBlackAndWhiteExchangedAndSubstituted) {
    const RgbCase& c = GetParam();
    Device device = drawing_device(entry_rgb);
    device->change_color = c.change_color;
    device->draw_to_black = c.draw_to_black;
    for (int k = 0; k < 3; ++k) {
        device->convert_color[k] = c.convert[k];
        device->compare_color[k] = c.compare[k];
        device->swap_color[k] = c.swap[k];
    }
    const int last = static_cast<int>(std::size(rgb_row)) - 1;
    raster_plotter_draw_rgb32_image(device.get(), MX_Rendition(), MX_DCI_Point{1, 5, 0}, MX_DCI_Point{1 + last, 5, 0},
                                    static_cast<int>(sizeof(rgb_row)), rgb_row);
    std::vector<std::uint32_t> stored;
    for (int k = 0; k <= last; ++k) stored.push_back(pixel(*device, 1 + k, page_height - 5));
    EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RgbSubstitution,
    testing::Values(
        RgbCase{"off", 0, 0, {0, 0, 0}, {}, {}, rgb_unchanged},
        RgbCase{"off_ignores_black_and_rows", 0, 1, {1, 0, 0}, {c_red}, {c_blue}, rgb_unchanged},
        RgbCase{"on_without_black_or_rows_unchanged", 1, 0, {0, 0, 0}, {c_red}, {c_blue}, rgb_unchanged},
        RgbCase{"all_to_black_prints_every_pixel_black",
                1,
                1,
                {1, 0, 0},
                {c_red},
                {c_blue},
                {stored_black, stored_black, stored_black, stored_black, 0x00FFFFFFu, stored_black}},
        RgbCase{"red_to_blue",
                1,
                0,
                {1, 0, 0},
                {c_red},
                {c_blue},
                {stored_blue, stored_white, stored_black, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"target_black_prints_black",
                1,
                0,
                {1, 0, 0},
                {c_red},
                {c_black},
                {stored_black, stored_white, stored_black, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"target_white_prints_white",
                1,
                0,
                {1, 0, 0},
                {c_red},
                {c_white},
                {stored_white, stored_white, stored_black, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"compare_black_matches_black_pixels",
                1,
                0,
                {1, 0, 0},
                {c_black},
                {c_green},
                {stored_red, stored_white, stored_green, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"compare_white_matches_white_pixels_keeping_the_fourth_byte",
                1,
                0,
                {1, 0, 0},
                {c_white},
                {c_red},
                {stored_red, stored_red, stored_black, stored_mixed, 0x000000FFu, stored_blue}},
        RgbCase{"first_matching_row_ends_the_search",
                1,
                0,
                {1, 1, 0},
                {c_red, c_red},
                {c_blue, c_green},
                {stored_blue, stored_white, stored_black, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"row_off_is_skipped",
                1,
                0,
                {0, 1, 0},
                {c_red, c_red},
                {c_blue, c_green},
                {stored_green, stored_white, stored_black, stored_mixed, stored_white0, stored_blue}},
        RgbCase{"a_substituted_colour_is_not_substituted_again",
                1,
                0,
                {1, 1, 0},
                {c_red, c_blue},
                {c_blue, c_green},
                {stored_blue, stored_white, stored_black, stored_mixed, stored_white0, stored_green}},
        RgbCase{"row_3_with_a_colour_in_between",
                1,
                0,
                {0, 0, 1},
                {c_red, c_red, c_mixed},
                {c_blue, c_blue, c_other},
                {stored_red, stored_white, stored_black, 0xFF030201u, stored_white0, stored_blue}}),
    [](const testing::TestParamInfo<RgbCase>& info) { return std::string(info.param.name); });

// ---- Bitonal rows of another format ----

TEST(BitonalImage, RowsOfAnotherFormatGoToTheStandardHelperUnchanged) {
    for (long background : {0xFFFFFFL, -1L}) {
        SCOPED_TRACE(background < 0 ? "black background" : "white background");
        Host_Definition host;
        host.select(entry_bitonal, at_360);
        if (background >= 0) host.long_item(item_back_color, background);
        Device device = drawing_device(host);
        const int renderer_format = device->first_renderer_options().bitonal_format();
        const int other_format = renderer_format == mx_bitonal_format::lit_on_black ? mx_bitonal_format::black_on_white
                                                                                    : mx_bitonal_format::lit_on_black;
        const MX_Rendition rendition;
        Source_Image image(Kind::bitonal, 5, 3);
        const MX_DCI_Point start{2, 8, 0}, end{6, 6, 0};
        Helper_Log log;
        raster_plotter_draw_bitonal_image(device.get(), rendition, start, end, image.pitch, image.bytes(), other_format);

        ASSERT_EQ(log.calls().size(), 1u);
        const mx_test::Helper_Call& call = log.calls()[0];
        EXPECT_EQ(call.helper, mx_test::Helper::bitonal_image);
        EXPECT_EQ(call.device, device.get());
        EXPECT_EQ(call.rendition, &rendition);
        ASSERT_EQ(call.points.size(), 2u);
        EXPECT_EQ(call.points[0].x, start.x);
        EXPECT_EQ(call.points[0].y, start.y);
        EXPECT_EQ(call.points[1].x, end.x);
        EXPECT_EQ(call.points[1].y, end.y);
        EXPECT_EQ(call.row_pitch, image.pitch);
        EXPECT_EQ(call.format, other_format);
        // The helper hands the picture back in the renderer's format, where the two formats' bits
        // mean opposite colours: the page holds the source bits inverted.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 5; ++k) EXPECT_EQ(pixel(*device, 2 + k, 2 + i), 1 - image.expected(k, i)) << k << "," << i;
    }
}

TEST(BitonalImage, RowsOfTheRenderersFormatAreCopiedWithoutTheHelper) {
    Device device = drawing_device(entry_bitonal);
    Source_Image image(Kind::bitonal, 5, 3);
    Helper_Log log;
    raster_plotter_draw_bitonal_image(device.get(), MX_Rendition(), MX_DCI_Point{2, 8, 0}, MX_DCI_Point{6, 6, 0},
                                      image.pitch, image.bytes(), device->first_renderer_options().bitonal_format());
    EXPECT_TRUE(log.calls().empty());
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5; ++k) EXPECT_EQ(pixel(*device, 2 + k, 2 + i), image.expected(k, i)) << k << "," << i;
}

// ---- A cancelled picture ----

class ImageCancel : public testing::TestWithParam<Kind> {};

TEST_P(ImageCancel, ImageActionAfterACancelReleasesThePageImageAndDrawsNothing) {
    Device device = drawing_device(entry_of(GetParam()));
    MX_Progress progress;
    progress.set_cancel_after(0);
    device->progress_object = &progress;
    Source_Image image(GetParam(), 3, 2);
    Helper_Log log;
    device_state::current_driver = nullptr;
    // For bitonal rows, a format other than the renderer's: not even the helper is called.
    draw(*device, MX_Rendition(), GetParam(), MX_DCI_Point{2, 5, 0}, MX_DCI_Point{4, 4, 0}, image, 2);
    EXPECT_EQ(device_state::current_driver, device.get());
    EXPECT_EQ(progress.queries(), std::vector<int>{MX_Progress::Query_Cancelled});
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_TRUE(log.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageCancel, testing::Values(Kind::index8, Kind::rgb32, Kind::bitonal),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_names[static_cast<int>(info.param)]);
                         });

// ---- The row buffer ----

TEST(ImageRowBuffer, IndexedImageWithoutSubstitutionNeedsNoRowBuffer) {
    Device device = drawing_device(entry_indexed);
    Source_Image image(Kind::index8, 3, 2);
    mx_test::fail_all_allocations(true);
    raster_plotter_draw_index8_image(device.get(), MX_Rendition(), MX_DCI_Point{2, 5, 0}, MX_DCI_Point{4, 4, 0},
                                     image.pitch, image.bytes());
    mx_test::fail_all_allocations(false);
    EXPECT_EQ(pixel(*device, 4, 6), image.expected(2, 1));
}

TEST(ImageRowBuffer, MissingRowBufferFailsWithTheActionsNameAndTheMemoryText) {
    const struct {
        Kind kind;
        const wchar_t* action;
    } cases[] = {{Kind::index8, L"raster_plotter_draw_index8_image"}, {Kind::rgb32, L"raster_plotter_draw_rgb32_image"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.action)));
        Device device = drawing_device(entry_of(c.kind));
        device->change_color = 1;  // the indexed action needs its buffer only for the substitution
        Source_Image image(c.kind, 3, 2);
        const long live = mx_test::live_allocations();
        mx_test::fail_allocation(1);
        try {
            draw(*device, MX_Rendition(), c.kind, MX_DCI_Point{2, 5, 0}, MX_DCI_Point{4, 4, 0}, image);
            ADD_FAILURE() << "no error";
        } catch (const MX_Severe_Error& error) {
            EXPECT_EQ(error.message_number(), MSG_DEVICE_INIT);
            EXPECT_STREQ(error.text1(), c.action);
            EXPECT_STREQ(error.text2(), message_text(IDS_MEMORY_ALLOCATION));
            EXPECT_STREQ(error.revision(), revision::rasterdraw);
        }
        mx_test::fail_allocation(0);
        EXPECT_EQ(mx_test::live_allocations(), live);
        EXPECT_TRUE(page_is_empty(*device));
    }
}

TEST(ImageRowBuffer, RowBufferIsFreedAfterTheImage) {
    for (Kind kind : {Kind::index8, Kind::rgb32}) {
        Device device = drawing_device(entry_of(kind));
        device->change_color = 1;
        Source_Image image(kind, 3, 2);
        const long live = mx_test::live_allocations();
        draw(*device, MX_Rendition(), kind, MX_DCI_Point{2, 5, 0}, MX_DCI_Point{4, 4, 0}, image);
        EXPECT_EQ(mx_test::live_allocations(), live);
        EXPECT_FALSE(page_is_empty(*device));
    }
}

}  // namespace
