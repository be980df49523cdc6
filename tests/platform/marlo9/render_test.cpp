// The host renderer's drawing side: contour sets, the standard helpers' scan conversion through
// a device's dot action, image conversion into the device's colour system, and shared images
// with their image source.
#include <gtest/gtest.h>

#include "marlo9_render.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;  // (x, y)

// Rows an image action received, copied while the call lasts.
struct Image_Call {
    int action = 0;
    MX_DCI_Point start, end;
    int row_pitch = 0;
    int format = 0;
    std::vector<unsigned char> bytes;
};

// A plotter device as a driver derives it: the renderer draws in the window of its second
// renderer options, and its actions record what they receive.
class Test_Device : public MX_Plotter_Device_Data {
public:
    explicit Test_Device(int window = 16) {
        second_renderer_options().set_window_origin(0, 0);
        second_renderer_options().set_window_size(window, window);
        set_action(mx_action::dci_dot, this, mx_action_routine(&dot), 0, true);
        set_action(mx_action::rgb32_image, this, mx_action_routine(&rgb32_image), 0, true);
        set_action(mx_action::index8_image, this, mx_action_routine(&index8_image), 0, true);
        set_action(mx_action::bitonal_image, this, mx_action_routine(&bitonal_image), 0, true);
    }
    MX_Renderer_Options* renderer_options() override { return &second_renderer_options(); }

    std::vector<Pixel> dots;
    std::vector<int> dot_z;
    bool dot_had_color = false;
    const MX_Rendition* dot_rendition = nullptr;
    std::vector<Image_Call> images;

    std::set<Pixel> dot_set() const { return std::set<Pixel>(dots.begin(), dots.end()); }

private:
    static void dot(MX_Renderer_Data* owner, const MX_Rendition& rendition, const MX_DCI_Point& point,
                    const std::uint32_t* color) {
        auto* self = static_cast<Test_Device*>(owner);
        self->dots.emplace_back(point.x, point.y);
        self->dot_z.push_back(point.z);
        self->dot_had_color = self->dot_had_color || color != nullptr;
        self->dot_rendition = &rendition;
    }
    static Image_Call rows_of(int action, const MX_DCI_Point& start, const MX_DCI_Point& end, int pitch,
                              const unsigned char* rows) {
        Image_Call call{action, start, end, pitch, 0, {}};
        const int height = std::abs(end.y - start.y) + 1;
        call.bytes.assign(rows, rows + pitch * height);
        return call;
    }
    static void rgb32_image(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& start,
                            const MX_DCI_Point& end, int pitch, const std::uint32_t* rows) {
        static_cast<Test_Device*>(owner)->images.push_back(
            rows_of(mx_action::rgb32_image, start, end, pitch, reinterpret_cast<const unsigned char*>(rows)));
    }
    static void index8_image(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& start,
                             const MX_DCI_Point& end, int pitch, const unsigned char* rows) {
        static_cast<Test_Device*>(owner)->images.push_back(rows_of(mx_action::index8_image, start, end, pitch, rows));
    }
    static void bitonal_image(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& start,
                              const MX_DCI_Point& end, int pitch, const unsigned char* rows, int format) {
        Image_Call call = rows_of(mx_action::bitonal_image, start, end, pitch, rows);
        call.format = format;
        static_cast<Test_Device*>(owner)->images.push_back(call);
    }
};

std::set<Pixel> block(int x0, int y0, int x1, int y1) {
    std::set<Pixel> pixels;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) pixels.emplace(x, y);
    return pixels;
}

bool has_duplicates(std::vector<Pixel> pixels) {
    std::sort(pixels.begin(), pixels.end());
    return std::adjacent_find(pixels.begin(), pixels.end()) != pixels.end();
}

void fill(Test_Device& device, const MX_Rendition& rendition, const std::vector<MX_DCI_Point>& points) {
    MQ_Fill_2DI_Polygon(&device, rendition, static_cast<int>(points.size()), points.data(), 1, 36, false, false);
}

// ---- Scan conversion ----

struct Shape_Case {
    const char* name;
    std::vector<MX_DCI_Point> points;
    std::set<Pixel> expected;
};

std::set<Pixel> right_triangle_pixels() {
    std::set<Pixel> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4 - y; ++x) pixels.emplace(x, y);
    return pixels;
}

std::set<Pixel> lower_diagonal_half(int size) {
    std::set<Pixel> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < y; ++x) pixels.emplace(x, y);
    return pixels;
}

std::set<Pixel> left_of_half_slope(int size) {
    std::set<Pixel> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; 2 * x < y; ++x) pixels.emplace(x, y);
    return pixels;
}

const std::vector<Shape_Case>& shape_cases() {
    static const std::vector<Shape_Case> cases = {
        {"rectangle", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}}, block(0, 0, 2, 1)},
        {"rectangle_clockwise", {{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}}, block(0, 0, 2, 1)},
        {"right_triangle", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, right_triangle_pixels()},
        // Only row 1 has centres inside: x < 4.5 on the long edge.
        {"thin_sliver", {{0, 0, 0}, {9, 2, 0}, {0, 1, 0}}, block(0, 1, 4, 1)},
        // Every corner and many centres lie on edges: left and bottom ones count, right and top not.
        {"diamond", {{2, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}},
         {{1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}}},
        {"collinear", {{0, 0, 0}, {2, 2, 0}, {4, 4, 0}}, {}},
        {"one_point_thrice", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {}},
        {"zero_width", {{3, 0, 0}, {3, 5, 0}, {3, 2, 0}}, {}},
        // Clipped by the window, which starts at (0, 0).
        {"partly_outside_window", {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}}, block(0, 0, 1, 0)},
        {"outside_window", {{-9, -9, 0}, {-1, -9, 0}, {-1, -1, 0}}, {}},
        // A self-crossing bow tie: its left and right lobes, meeting at (2, 2).
        {"bow_tie", {{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}},
         {{0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {3, 3}}},
        // The long edge is x = y over the whole int range: exact arithmetic keeps it on the diagonal.
        {"huge_coordinates", {{INT_MIN, INT_MIN, 0}, {INT_MAX, INT_MAX, 0}, {INT_MIN, INT_MAX, 0}},
         lower_diagonal_half(16)},
        // The long edge is x = y / 2 from one end of the range to the other.
        {"huge_half_slope", {{-(1 << 30), INT_MIN, 0}, {(1 << 30) - 1, INT_MAX - 1, 0}, {INT_MIN, INT_MAX - 1, 0}},
         left_of_half_slope(16)},
        {"huge_covering_window", {{INT_MIN, INT_MIN, 0}, {INT_MAX, INT_MIN, 0}, {INT_MAX, INT_MAX, 0}, {INT_MIN, INT_MAX, 0}},
         block(0, 0, 15, 15)},
        {"huge_outside_window", {{INT_MIN, INT_MIN, 0}, {INT_MAX, INT_MIN, 0}, {INT_MIN, -1, 0}}, {}},
    };
    return cases;
}

class PolygonFill : public ::testing::TestWithParam<Shape_Case> {};

TEST_P(PolygonFill, CoversExactlyThePixelsWhoseCentresLieInsideAndEachOnce) {
    const Shape_Case& shape = GetParam();
    Test_Device device;
    MX_Rendition rendition;
    fill(device, rendition, shape.points);
    EXPECT_EQ(device.dot_set(), shape.expected);
    EXPECT_FALSE(has_duplicates(device.dots));
}

class TriangleFill : public ::testing::TestWithParam<Shape_Case> {};

TEST_P(TriangleFill, StripOfOneTriangleCoversTheSamePixelsAsThePolygon) {
    const Shape_Case& shape = GetParam();
    Test_Device device;
    MX_Rendition rendition;
    MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, 3, shape.points.data());
    EXPECT_EQ(device.dot_set(), shape.expected);
    EXPECT_FALSE(has_duplicates(device.dots));
}

std::vector<Shape_Case> triangle_cases() {
    std::vector<Shape_Case> triangles;
    for (const Shape_Case& shape : shape_cases())
        if (shape.points.size() == 3) triangles.push_back(shape);
    return triangles;
}

void PrintTo(const Shape_Case& shape, std::ostream* out) { *out << shape.name; }

std::string case_name(const ::testing::TestParamInfo<Shape_Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Shapes, PolygonFill, ::testing::ValuesIn(shape_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Shapes, TriangleFill, ::testing::ValuesIn(triangle_cases()), case_name);

TEST(TriangleStrip, AdjacentTrianglesShareNoPixelAndLeaveNoGap) {
    // Two triangles over the rectangle (0, 0) - (6, 4); their shared diagonal passes through the
    // centres (3, 2) and (0, 4), which exactly one of them must take.
    const std::vector<MX_DCI_Point> strip = {{0, 0, 0}, {0, 4, 0}, {6, 0, 0}, {6, 4, 0}};
    Test_Device device;
    MX_Rendition rendition;
    MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, 4, strip.data());
    EXPECT_EQ(device.dot_set(), block(0, 0, 5, 3));
    EXPECT_EQ(device.dots.size(), 24u);
}

TEST(TriangleStrip, IrregularStripCoversEachTrianglesPixelsExactlyOnce) {
    const std::vector<MX_DCI_Point> strip = {{0, 0, 0}, {1, 9, 0}, {4, 2, 0}, {7, 11, 0}, {9, 1, 0}, {13, 8, 0}, {15, 0, 0}};
    Test_Device whole;
    MX_Rendition rendition;
    MQ_Standard_Draw_DCI_Polytriangle(&whole, rendition, static_cast<int>(strip.size()), strip.data());

    Test_Device one_by_one;
    for (std::size_t i = 0; i + 2 < strip.size(); ++i)
        MQ_Fill_2DI_Polygon(&one_by_one, rendition, 3, &strip[i], 1, 1, false, false);
    EXPECT_FALSE(has_duplicates(whole.dots));
    EXPECT_EQ(whole.dots.size(), one_by_one.dots.size());
    EXPECT_EQ(whole.dot_set(), one_by_one.dot_set());
    // The strip's outline encloses its triangles: no pixel lies outside the strip's bounds.
    for (const Pixel& p : whole.dots) {
        EXPECT_GE(p.first, 0);
        EXPECT_LT(p.first, 15);
        EXPECT_LT(p.second, 11);
    }
    EXPECT_GT(whole.dots.size(), 60u);
}

TEST(TriangleStrip, FewerThanThreePointsOrNullPointsDrawNothing) {
    const MX_DCI_Point points[] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}};
    Test_Device device;
    MX_Rendition rendition;
    for (int count : {-1, 0, 1, 2}) {
        MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, count, points);
        MQ_Fill_2DI_Polygon(&device, rendition, count, points, 1, 1, false, false);
    }
    MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, 3, nullptr);
    MQ_Fill_2DI_Polygon(&device, rendition, 3, nullptr, 1, 1, false, false);
    EXPECT_TRUE(device.dots.empty());
}

TEST(DotAction, ReceivesTheRenditionANullColourAndTheFirstPointsZ) {
    const std::vector<MX_DCI_Point> square = {{1, 1, 7}, {3, 1, 2}, {3, 3, 2}, {1, 3, 2}};
    Test_Device device;
    MX_Rendition rendition;
    rendition.set_color(0x00FF0000);
    fill(device, rendition, square);
    ASSERT_EQ(device.dots.size(), 4u);
    EXPECT_EQ(device.dot_rendition, &rendition);
    EXPECT_FALSE(device.dot_had_color);
    for (int z : device.dot_z) EXPECT_EQ(z, 7);
}

// The routine gets the entry's owner; a missing or disabled entry, or an empty window, draws
// nothing.
TEST(DotAction, GoesToTheEntrysOwnerAndNowhereWhenMissingDisabledOrWindowEmpty) {
    const std::vector<MX_DCI_Point> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    MX_Rendition rendition;
    Test_Device caller, owner;
    caller.set_action(mx_action::dci_dot, &owner, owner.action(mx_action::dci_dot).routine, 0, true);
    fill(caller, rendition, square);
    EXPECT_TRUE(caller.dots.empty());
    EXPECT_EQ(owner.dots.size(), 4u);

    Test_Device disabled;
    disabled.set_action(mx_action::dci_dot, &disabled, disabled.action(mx_action::dci_dot).routine, 0, false);
    fill(disabled, rendition, square);
    EXPECT_TRUE(disabled.dots.empty());

    Test_Device no_window(0);
    fill(no_window, rendition, square);
    EXPECT_TRUE(no_window.dots.empty());
}

// ---- Contour sets ----

MX_Smart_Pointer<MX_Contour_Set_Data> square_contour(float x0, float y0, float x1, float y1) {
    MX_Smart_Pointer<MX_Contour_Set_Data> set(new MX_Contour_Set_Data());
    const MX_Point corners[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    EXPECT_TRUE(set->add_contour(corners, 4));
    return set;
}

struct Inside_Case {
    float x, y;
    bool inside;
};

TEST(ContourSet, EvenOddRuleMakesANestedContourAHoleAndEdgesAreHalfOpen) {
    MX_Smart_Pointer<MX_Contour_Set_Data> set = square_contour(0, 0, 10, 10);
    const MX_Point hole[] = {{3, 3, 0}, {3, 6, 0}, {6, 6, 0}, {6, 3, 0}};  // the other way round: still a hole
    ASSERT_TRUE(set->add_contour(hole, 4));
    const Inside_Case cases[] = {
        {1, 1, true},   {4, 4, false}, {8, 5, true},   {-1, 5, false}, {11, 5, false}, {5, 11, false},
        {0, 5, true},   // on the left edge
        {10, 5, false}, // on the right edge
        {5, 0, true},   // on the bottom edge
        {5, 10, false}, // on the top edge
        {3, 4, false},  // on the hole's left edge: the hole lies right of it
        {6, 4, true},   // on the hole's right edge: the region lies right of it
    };
    for (const Inside_Case& c : cases)
        EXPECT_EQ(set->point_inside(MX_Point{c.x, c.y, 99}), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(set->contour_count(), 2);
    EXPECT_EQ(set->point_count(), 8);
    EXPECT_EQ(set->contour_size(1), 4);
    EXPECT_EQ(set->point(5).y, 6);
}

TEST(ContourSet, EverythingAndNothingSetsAnswerAlikeEverywhereAndTakeNoContours) {
    MX_Contour_Set_Data everything(MX_Contour_Set_Data::Coverage::everything);
    MX_Contour_Set_Data nothing(MX_Contour_Set_Data::Coverage::nothing);
    MX_Contour_Set_Data empty;
    const MX_Point square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    EXPECT_FALSE(everything.add_contour(square, 3));
    EXPECT_FALSE(nothing.add_contour(square, 3));
    EXPECT_FALSE(empty.add_contour(square, 0));
    EXPECT_FALSE(empty.add_contour(nullptr, 3));
    for (float v : {-1e9f, 0.0f, 0.5f, 1e9f}) {
        EXPECT_TRUE(everything.point_inside(MX_Point{v, v, 0}));
        EXPECT_FALSE(nothing.point_inside(MX_Point{v, v, 0}));
        EXPECT_FALSE(empty.point_inside(MX_Point{v, v, 0}));
    }
    EXPECT_EQ(everything.point_count(), 0);
    EXPECT_EQ(nothing.contour_count(), 0);
}

TEST(ContourSet, ClipsTheTrianglesOfAStripAndIsHeldOnlyWhileDrawing) {
    const std::vector<MX_DCI_Point> strip = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}};
    struct Clip_Case {
        MX_Smart_Pointer<MX_Contour_Set_Data> set;
        std::set<Pixel> expected;
    };
    const Clip_Case cases[] = {
        {square_contour(2.5f, 2.5f, 5.5f, 5.5f), block(3, 3, 5, 5)},
        {MX_Smart_Pointer<MX_Contour_Set_Data>(new MX_Contour_Set_Data(MX_Contour_Set_Data::Coverage::everything)),
         block(0, 0, 9, 9)},
        {MX_Smart_Pointer<MX_Contour_Set_Data>(new MX_Contour_Set_Data(MX_Contour_Set_Data::Coverage::nothing)), {}},
    };
    for (const Clip_Case& c : cases) {
        Test_Device device;
        MX_Rendition rendition;
        rendition.set_contour_set(c.set);
        const long references = SPMP::outstanding();
        MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, 4, strip.data());
        EXPECT_EQ(device.dot_set(), c.expected);
        EXPECT_EQ(SPMP::outstanding(), references);
    }
}

TEST(Rendition, KeepsItsValuesAndSharesItsContourSetWhenCopied) {
    MX_Rendition rendition;
    EXPECT_FALSE(rendition.contour_set());
    EXPECT_EQ(rendition.mode(), mx_mode::normal);
    rendition.set_color(0x00102030);
    rendition.set_color_index(7);
    rendition.set_weight(0.25f);
    rendition.set_mode(mx_mode::standard_fill);
    MX_Smart_Pointer<MX_Contour_Set_Data> set(new MX_Contour_Set_Data());
    rendition.set_contour_set(set);
    const MX_Rendition copy = rendition;
    EXPECT_EQ(copy.color(), 0x00102030u);
    EXPECT_EQ(copy.color_index(), 7);
    EXPECT_EQ(copy.weight(), 0.25f);
    EXPECT_EQ(copy.mode(), 64);
    EXPECT_EQ(copy.contour_set().get(), set.get());
    EXPECT_EQ(set->ref_count(), 3);
}

// ---- Call log ----

TEST(HelperCallLog, KeepsEachCallsArgumentsOnlyWhileRecording) {
    const MX_DCI_Point triangle[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    Test_Device device;
    MX_Rendition rendition;
    MQ_Fill_2DI_Polygon(&device, rendition, 3, triangle, 1, 36, true, false);
    EXPECT_TRUE(mx_test::helper_calls().empty());

    mx_test::record_helper_calls(true);
    MQ_Fill_2DI_Polygon(&device, rendition, 3, triangle, 1, 72, true, false);
    MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, 4, triangle);
    const unsigned char row[4] = {0xF0, 0, 0, 0};
    MQ_Standard_Draw_DCI_Bitonal_Image(&device, rendition, {0, 0, 0}, {3, 0, 0}, 4, row, 3);
    mx_test::record_helper_calls(false);
    MQ_Fill_2DI_Polygon(&device, rendition, 3, triangle, 1, 36, true, false);

    const auto& calls = mx_test::helper_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].helper, mx_test::Helper::fill_polygon);
    EXPECT_EQ(calls[0].device, &device);
    EXPECT_EQ(calls[0].rendition, &rendition);
    EXPECT_EQ(calls[0].points.size(), 3u);
    EXPECT_EQ(calls[0].style, 1);
    EXPECT_EQ(calls[0].edge_weight, 72);
    EXPECT_TRUE(calls[0].x_major);
    EXPECT_FALSE(calls[0].last_flag);
    EXPECT_EQ(calls[1].helper, mx_test::Helper::polytriangle);
    EXPECT_EQ(calls[1].points.size(), 4u);
    EXPECT_EQ(calls[2].helper, mx_test::Helper::bitonal_image);
    EXPECT_EQ(calls[2].points[1].x, 3);
    EXPECT_EQ(calls[2].row_pitch, 4);
    EXPECT_EQ(calls[2].format, 3);
    mx_test::clear_helper_calls();
    EXPECT_TRUE(mx_test::helper_calls().empty());
}

// ---- Image conversion into the device's colour system ----

constexpr std::uint32_t red = 0x00FF0000, white = 0x00FFFFFF, black = 0, near_blue = 0x000010F0;

// 3 x 2 pixels: red, white, near blue over black, red, white.
MX_Smart_Pointer<MX_Shared_Image> indexed_image() {
    MX_Smart_Pointer<MX_Shared_Image> image(new MX_Shared_Image(3, 2, 8));
    image->set_palette_entry(1, red);
    image->set_palette_entry(2, white);
    image->set_palette_entry(3, near_blue);
    const std::uint32_t pixels[2][3] = {{1, 2, 3}, {0, 1, 2}};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) image->set_pixel(x, row, pixels[row][x]);
    return image;
}

std::vector<unsigned char> bytes_of(std::initializer_list<std::uint32_t> colors) {
    std::vector<unsigned char> bytes;
    for (std::uint32_t c : colors)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(c >> (8 * i)));
    return bytes;
}

struct System_Case {
    const char* name;
    int color_system;
    int bitonal_format;
    int action;
    int row_pitch;
    std::vector<unsigned char> rows;
};

void PrintTo(const System_Case& c, std::ostream* out) { *out << c.name; }

class ImageConversionBySystem : public ::testing::TestWithParam<System_Case> {};

TEST_P(ImageConversionBySystem, SharedImageBecomesOneCallWithRowsOfTheDevicesSystem) {
    const System_Case& c = GetParam();
    Test_Device device;
    device.first_renderer_options().set_color_system(c.color_system);
    device.first_renderer_options().set_bitonal_format(c.bitonal_format);
    // The indexed system's palette: black, white, red, blue, then black entries.
    MX_Palette palette;
    palette.entry_for_write(1) = MX_Palette_Color{255, 255, 255, 255};
    palette.entry_for_write(2) = MX_Palette_Color{0, 0, 255, 255};
    palette.entry_for_write(3) = MX_Palette_Color{255, 0, 0, 255};
    device.second_renderer_options().set_palette(palette);
    MX_Smart_Pointer<MX_Shared_Image> image = indexed_image();
    MX_Rendition rendition;

    MQ_Standard_Draw_DCI_Image(&device, rendition, MX_DCI_Point{5, 9, 1}, image.get());

    ASSERT_EQ(device.images.size(), 1u);
    const Image_Call& call = device.images[0];
    EXPECT_EQ(call.action, c.action);
    EXPECT_EQ(call.start.x, 5);
    EXPECT_EQ(call.start.y, 9);
    EXPECT_EQ(call.end.x, 7);
    EXPECT_EQ(call.end.y, 8);
    EXPECT_EQ(call.end.z, 1);
    EXPECT_EQ(call.row_pitch, c.row_pitch);
    EXPECT_EQ(call.bytes, c.rows);
    if (c.color_system == MX_Color_Bitonal) {
        EXPECT_EQ(call.format, c.bitonal_format);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ImageConversionBySystem,
    ::testing::Values(
        System_Case{"rgb", MX_Color_RGB, 1, mx_action::rgb32_image, 12, bytes_of({red, white, near_blue, black, red, white})},
        // Nearest entries: red 2, white 1, near blue 3 (blue), black 0 (the lowest of the blacks).
        System_Case{"indexed", MX_Color_Indexed, 1, mx_action::index8_image, 3, {2, 1, 3, 0, 2, 1}},
        System_Case{"bitonal_lit_on_black", MX_Color_Bitonal, 1, mx_action::bitonal_image, 4, {0xE0, 0, 0, 0, 0x60, 0, 0, 0}},
        System_Case{"bitonal_black_on_white", MX_Color_Bitonal, 3, mx_action::bitonal_image, 4, {0x00, 0, 0, 0, 0x80, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<System_Case>& info) { return std::string(info.param.name); });

TEST(ImageConversion, BitonalAndTrueColourImagesShowTheirColours) {
    Test_Device device;
    device.first_renderer_options().set_color_system(MX_Color_RGB);
    MX_Rendition rendition;
    MX_Shared_Image bits(3, 1, 1);  // default palette: 0 black, 1 white
    bits.set_pixel(0, 0, 1);
    bits.set_pixel(2, 0, 1);
    MX_Shared_Image colours(2, 1, 32);
    colours.set_pixel(0, 0, 0x00123456);
    colours.set_pixel(1, 0, red);
    MQ_Standard_Draw_DCI_Image(&device, rendition, MX_DCI_Point{0, 0, 0}, &bits);
    MQ_Standard_Draw_DCI_Image(&device, rendition, MX_DCI_Point{0, 0, 0}, &colours);
    ASSERT_EQ(device.images.size(), 2u);
    EXPECT_EQ(device.images[0].bytes, bytes_of({white, black, white}));
    EXPECT_EQ(device.images[1].bytes, bytes_of({0x00123456, red}));
}

TEST(ImageConversion, NothingIsDrawnForAnUnknownSystemOrFormatAMissingActionOrNoImage) {
    MX_Rendition rendition;
    MX_Smart_Pointer<MX_Shared_Image> image = indexed_image();
    Test_Device unknown_system;
    unknown_system.first_renderer_options().set_color_system(3);
    MQ_Standard_Draw_DCI_Image(&unknown_system, rendition, MX_DCI_Point{}, image.get());
    EXPECT_TRUE(unknown_system.images.empty());

    Test_Device unknown_format;
    unknown_format.first_renderer_options().set_color_system(MX_Color_Bitonal);
    unknown_format.first_renderer_options().set_bitonal_format(2);
    MQ_Standard_Draw_DCI_Image(&unknown_format, rendition, MX_DCI_Point{}, image.get());
    EXPECT_TRUE(unknown_format.images.empty());

    Test_Device no_action;
    no_action.first_renderer_options().set_color_system(MX_Color_RGB);
    no_action.set_action(mx_action::rgb32_image, nullptr, nullptr, 0, false);
    MQ_Standard_Draw_DCI_Image(&no_action, rendition, MX_DCI_Point{}, image.get());
    MX_Shared_Image invalid(3, 2, 24);
    MQ_Standard_Draw_DCI_Image(&no_action, rendition, MX_DCI_Point{}, &invalid);
    MQ_Standard_Draw_DCI_Image(&no_action, rendition, MX_DCI_Point{}, nullptr);
    EXPECT_TRUE(no_action.images.empty());
}

TEST(BitonalImage, RowsOfTheOtherFormatAreInvertedForTheRenderersFormat) {
    // Format 1 (lit on black): pixels lit, dark, lit, dark over dark, lit, lit, dark; the row pitch
    // of the source has padding the helper must step over.
    const unsigned char rows[] = {0xA0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x60, 0xEE};
    Test_Device device;
    device.first_renderer_options().set_color_system(MX_Color_Bitonal);
    device.first_renderer_options().set_bitonal_format(mx_bitonal_format::black_on_white);
    MX_Rendition rendition;
    MQ_Standard_Draw_DCI_Bitonal_Image(&device, rendition, MX_DCI_Point{2, 5, 0}, MX_DCI_Point{5, 4, 0}, 6, rows,
                                       mx_bitonal_format::lit_on_black);
    ASSERT_EQ(device.images.size(), 1u);
    const Image_Call& call = device.images[0];
    EXPECT_EQ(call.format, mx_bitonal_format::black_on_white);
    EXPECT_EQ(call.start.x, 2);
    EXPECT_EQ(call.end.y, 4);
    EXPECT_EQ(call.row_pitch, 4);
    EXPECT_EQ(call.bytes, (std::vector<unsigned char>{0x50, 0, 0, 0, 0x90, 0, 0, 0}));
}

TEST(BitonalImage, RowsBecomeColoursInOtherSystemsAndAnUnknownFormatDrawsNothing) {
    const unsigned char rows[] = {0xA0};
    Test_Device device;
    device.first_renderer_options().set_color_system(MX_Color_RGB);
    MX_Rendition rendition;
    MQ_Standard_Draw_DCI_Bitonal_Image(&device, rendition, MX_DCI_Point{0, 0, 0}, MX_DCI_Point{3, 0, 0}, 1, rows,
                                       mx_bitonal_format::lit_on_black);
    MQ_Standard_Draw_DCI_Bitonal_Image(&device, rendition, MX_DCI_Point{0, 0, 0}, MX_DCI_Point{3, 0, 0}, 1, rows,
                                       mx_bitonal_format::black_on_white);
    MQ_Standard_Draw_DCI_Bitonal_Image(&device, rendition, MX_DCI_Point{0, 0, 0}, MX_DCI_Point{3, 0, 0}, 1, rows, 2);
    ASSERT_EQ(device.images.size(), 2u);
    EXPECT_EQ(device.images[0].bytes, bytes_of({white, black, white, black}));
    EXPECT_EQ(device.images[1].bytes, bytes_of({black, white, black, white}));
}

// ---- Shared images and their image source ----

MX_Image_Request request_for(const MX_Shared_Image& image, int format, MX_Image_Area area) {
    MX_Image_Request request{};
    request.area = area;
    request.visible_area = area;
    request.image_id = image.source().description().image_id;
    request.format = static_cast<std::int16_t>(format);
    request.transparent.rgb = {42, 78, 87, 0};
    return request;
}

// Fetches as a device does: busy flag, the description's user value and the token's address.
MX_Image_Strip* fetch(MX_Shared_Image& image, MX_Image_Request& request) {
    MX_Image_Source_Description& d = image.source().description();
    d.busy = 1;
    return d.fetch(&request, d.user, &d.token);
}

void release(MX_Shared_Image& image, MX_Image_Strip* strip) {
    MX_Image_Source_Description& d = image.source().description();
    d.busy = 0;
    d.release(strip, d.user, d.token);
}

std::vector<unsigned char> strip_row(const MX_Image_Strip* strip, int row, int bytes) {
    const unsigned char* first = strip->rows + row * strip->stride;
    return std::vector<unsigned char>(first, first + bytes);
}

TEST(SharedImage, RecordDescribesPixelsSourceAndSizeAndAnUnknownDepthIsInvalid) {
    MX_Shared_Image image(5, 3, 8);
    const MX_Shared_Image_Data* data = image.data();
    EXPECT_TRUE(image.is_valid());
    EXPECT_EQ(data->source, &image.source().description());
    EXPECT_EQ(data->width, 5);
    EXPECT_EQ(data->height, 3);
    EXPECT_EQ(data->depth, 8);
    EXPECT_EQ(data->row_pitch, 8);
    EXPECT_EQ(data->palette_size, 256);
    image.set_pixel(4, 2, 9);
    EXPECT_EQ(data->pixels[2 * 8 + 4], 9);
    const MX_Image_Area& area = data->source->area;
    EXPECT_EQ(area.x1, 4);
    EXPECT_EQ(area.y1, 2);

    EXPECT_EQ(MX_Shared_Image(33, 2, 1).data()->row_pitch, 8);
    EXPECT_EQ(MX_Shared_Image(3, 2, 32).data()->row_pitch, 12);
    for (MX_Shared_Image* bad : {new MX_Shared_Image(4, 4, 24), new MX_Shared_Image(0, 4, 8), new MX_Shared_Image(4, -1, 8)}) {
        EXPECT_FALSE(bad->is_valid());
        EXPECT_EQ(bad->data()->pixels, nullptr);
        delete bad;
    }
}

// 4 x 3 pixels at image x 10 to 13 and y 20 to 22; the top row (y 22) is row 0.
MX_Smart_Pointer<MX_Shared_Image> placed_image() {
    MX_Smart_Pointer<MX_Shared_Image> image(new MX_Shared_Image(4, 3, 8));
    image->place(10, 20);
    image->set_palette_entry(1, red);
    image->set_palette_entry(2, white);
    image->set_palette_entry(3, 0x00204060);
    image->set_transparent_index(3);
    const std::uint32_t pixels[3][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 2, 2, 2}};
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x) image->set_pixel(x, row, pixels[row][x]);
    return image;
}

TEST(ImageSource, Rgb32StripHandsOutTheRequestedRowsTopFirstWithTransparentPixelsKeyed) {
    MX_Smart_Pointer<MX_Shared_Image> image = placed_image();
    MX_Image_Request request = request_for(*image, mx_strip_format::rgb32, {11, 21, 13, 22});
    MX_Image_Strip* strip = fetch(*image, request);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stride, 12);
    EXPECT_EQ(strip->row_count, 2);
    EXPECT_EQ(strip->stop, 0);
    EXPECT_EQ(strip->stop_again, 0);
    // Row 0 of the image (y 22) from x 11: red, white, transparent.
    EXPECT_EQ(strip_row(strip, 0, 12),
              (std::vector<unsigned char>{255, 0, 0, 255, 255, 255, 255, 255, 42, 78, 87, 0}));
    // Row 1 (y 21): white, transparent, black.
    EXPECT_EQ(strip_row(strip, 1, 12), (std::vector<unsigned char>{255, 255, 255, 255, 42, 78, 87, 0, 0, 0, 0, 255}));
    release(*image, strip);
    EXPECT_EQ(image->source().strips_out(), 0);
}

TEST(ImageSource, PaletteStripsTakeTheNearestEntryButNeverTheKeysOne) {
    MX_Smart_Pointer<MX_Shared_Image> image = placed_image();
    // 256 entries: 0 black, 1 white, 2 dark red, 254 exact red (the key); the rest black.
    std::vector<unsigned char> palette(3 * 256, 0);
    const unsigned char white_rgb[3] = {255, 255, 255}, dark_red[3] = {200, 0, 0}, exact_red[3] = {255, 0, 0};
    std::memcpy(&palette[3], white_rgb, 3);
    std::memcpy(&palette[6], dark_red, 3);
    std::memcpy(&palette[3 * 254], exact_red, 3);
    MX_Image_Request request = request_for(*image, mx_strip_format::index8, {10, 20, 13, 22});
    request.palette = palette.data();
    request.transparent.index = 254;
    MX_Image_Strip* strip = fetch(*image, request);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stride, 4);
    EXPECT_EQ(strip_row(strip, 0, 4), (std::vector<unsigned char>{0, 2, 1, 254}));
    EXPECT_EQ(strip_row(strip, 1, 4), (std::vector<unsigned char>{2, 1, 254, 0}));
    EXPECT_EQ(strip_row(strip, 2, 4), (std::vector<unsigned char>{1, 1, 1, 1}));

    // Four entries, one byte a pixel: white, black, white, white with the key 0.
    const unsigned char four[12] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    MX_Image_Request bytes = request_for(*image, mx_strip_format::byte_bits, {10, 22, 13, 22});
    bytes.palette = four;
    bytes.transparent.index = 0;
    MX_Image_Strip* byte_strip = fetch(*image, bytes);
    ASSERT_NE(byte_strip, nullptr);
    // Black 1; red is nearer black than white; white 2 (the first white that is not the key).
    EXPECT_EQ(strip_row(byte_strip, 0, 4), (std::vector<unsigned char>{1, 1, 2, 0}));
    EXPECT_EQ(image->source().strips_out(), 2);
}

TEST(ImageSource, PackedBitStripsSetTheBitsOfEntryOneMostSignificantFirst) {
    MX_Shared_Image image(33, 1, 1);  // black and white
    for (int x = 0; x < 33; x += 3) image.set_pixel(x, 0, 1);  // white at 0, 3, ... 30
    const unsigned char two[6] = {255, 255, 255, 0, 0, 0};  // white, black
    MX_Image_Request request = request_for(image, mx_strip_format::packed_bits, {0, 0, 32, 0});
    request.palette = two;
    request.transparent.index = 0;
    MX_Image_Strip* strip = fetch(image, request);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stride, 8);
    // Black pixels (all but every third) give bit 1: 011 011 01|1 011 011 0|11 011 011|011 011 01|1
    EXPECT_EQ(strip_row(strip, 0, 8), (std::vector<unsigned char>{0x6D, 0xB6, 0xDB, 0x6D, 0x80, 0, 0, 0}));
}

TEST(ImageSource, BadRequestsAndTheFailSwitchAnswerNullAndHandOutNothing) {
    MX_Smart_Pointer<MX_Shared_Image> image = placed_image();
    const unsigned char palette[3 * 256] = {};
    struct Bad_Case {
        const char* name;
        MX_Image_Request request;
    };
    std::vector<Bad_Case> cases;
    const MX_Image_Request good = request_for(*image, mx_strip_format::rgb32, {10, 20, 13, 22});
    cases.push_back({"other image", good});
    cases.back().request.image_id += 1;
    cases.push_back({"rows above the image", good});
    cases.back().request.area.y1 = 23;
    cases.push_back({"columns left of the image", good});
    cases.back().request.area.x0 = 9;
    cases.push_back({"empty area", good});
    cases.back().request.area.x1 = 9;
    cases.push_back({"unknown format", good});
    cases.back().request.format = 16;
    cases.push_back({"palette format without palette", good});
    cases.back().request.format = mx_strip_format::index8;
    for (Bad_Case& c : cases) EXPECT_EQ(fetch(*image, c.request), nullptr) << c.name;

    MX_Image_Request with_palette = good;
    with_palette.format = mx_strip_format::index8;
    with_palette.palette = palette;
    image->source().fail_fetch(2);
    EXPECT_NE(fetch(*image, with_palette), nullptr);
    EXPECT_EQ(fetch(*image, with_palette), nullptr);
    EXPECT_NE(fetch(*image, with_palette), nullptr);
    EXPECT_EQ(image->source().strips_out(), 2);
    EXPECT_EQ(image->source().fetches().size(), cases.size() + 3);
    EXPECT_FALSE(image->source().fetches()[cases.size() + 1].answered);
}

TEST(ImageSource, StopSwitchSetsTheChosenIndicatorOnTheChosenStrip) {
    MX_Smart_Pointer<MX_Shared_Image> image = placed_image();
    MX_Image_Request request = request_for(*image, mx_strip_format::rgb32, {10, 20, 13, 20});
    for (bool second : {false, true}) {
        image->source().stop_at_fetch(2, second);
        MX_Image_Strip* first = fetch(*image, request);
        MX_Image_Strip* stopped = fetch(*image, request);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(stopped, nullptr);
        EXPECT_EQ(first->stop, 0);
        EXPECT_EQ(first->stop_again, 0);
        EXPECT_EQ(stopped->stop, second ? 0 : 1);
        EXPECT_EQ(stopped->stop_again, second ? 1 : 0);
        // A stopped strip need not be released: the source frees what is left when it ends.
        release(*image, first);
    }
    EXPECT_EQ(image->source().strips_out(), 2);
}

TEST(ImageSource, LogsEachFetchWithItsPaletteClipPointsAndFlagsAndChecksReleases) {
    MX_Smart_Pointer<MX_Shared_Image> image = placed_image();
    const unsigned char two[6] = {255, 255, 255, 0, 0, 0};
    const std::int32_t clip[] = {1, 2, 3, 4, 5, 6};
    MX_Image_Request request = request_for(*image, mx_strip_format::packed_bits, {10, 20, 13, 22});
    request.palette = two;
    request.clip_points = clip;
    request.clip_contour_count = 1;
    request.clip_point_count = 3;
    request.strip_count = 4;
    request.strip_number = 1;
    MX_Image_Strip* strip = fetch(*image, request);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(image->source().description().token, strip);

    const MX_Image_Source::Fetch_Record& record = image->source().fetches().at(0);
    EXPECT_TRUE(record.answered);
    EXPECT_TRUE(record.busy);
    EXPECT_EQ(record.user, &image->source());
    EXPECT_EQ(record.palette, std::vector<unsigned char>(two, two + 6));
    EXPECT_EQ(record.clip_points, std::vector<std::int32_t>(clip, clip + 6));
    EXPECT_EQ(record.request.strip_count, 4);
    EXPECT_EQ(record.request.clip_contour_count, 1);

    MX_Image_Source_Description& d = image->source().description();
    d.release(strip, d.user, nullptr);  // a wrong token
    EXPECT_EQ(image->source().releases(), 1);
    EXPECT_EQ(image->source().bad_releases(), 1);
    EXPECT_EQ(image->source().strips_out(), 0);
    release(*image, strip);  // no longer out
    EXPECT_EQ(image->source().bad_releases(), 2);
    EXPECT_FALSE(image->source().busy_at_last_release());
}

}  // namespace
