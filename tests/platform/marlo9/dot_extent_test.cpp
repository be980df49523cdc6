// The standard fillers with what the host knows of a device's dots (squares of several pixels, a
// box holding the device's page): they send fewer dots but the device sets exactly the pixels it
// sets when every covered pixel gets its dot, also where it moves squares back onto its page or
// drops dots beyond it.
#include <gtest/gtest.h>

#include "marlo9_render.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The pixels a device painted on its page of size x size pixels: a bitmap, because the tests
// compare thousands of fills pixel for pixel.
class Painted {
public:
    explicit Painted(int size) : m_size(size), m_bits(std::size_t(size) * std::size_t(size)) {}
    void paint(int x, int y) {
        if (x < 0 || y < 0 || x >= m_size || y >= m_size)
            ADD_FAILURE() << "painted (" << x << ", " << y << ") beyond the page";
        else
            m_bits[std::size_t(y) * std::size_t(m_size) + std::size_t(x)] = true;
    }
    bool empty() const { return std::find(m_bits.begin(), m_bits.end(), true) == m_bits.end(); }
    bool operator==(const Painted& other) const { return m_bits == other.m_bits; }

    // The page as rows of '#' (painted) and '.', top row first.
    friend void PrintTo(const Painted& painted, std::ostream* out) {
        for (std::size_t i = 0; i < painted.m_bits.size(); ++i)
            *out << (i % std::size_t(painted.m_size) == 0 ? "\n" : "") << (painted.m_bits[i] ? '#' : '.');
    }

private:
    int m_size;
    std::vector<bool> m_bits;
};

// A device whose dot action paints a square of `extent` pixels from (x - 1, y - 1), moved inside
// its page of page x page pixels where it would leave it, as a raster driver's enlarged dots are;
// or, with `drops`, one pixel, and nothing for a dot beyond the page.
class Square_Dot_Device : public MX_Plotter_Device_Data {
public:
    Square_Dot_Device(int window, int page, int extent, bool drops = false)
        : painted(page), m_page(page), m_square(extent), m_drops(drops) {
        second_renderer_options().set_window_origin(0, 0);
        second_renderer_options().set_window_size(window, window);
        set_action(mx_action::dci_dot, this, mx_action_routine(&dot), 0, true);
    }
    MX_Renderer_Options* renderer_options() override { return &second_renderer_options(); }

    Painted painted;
    long dots = 0;

private:
    static int placed(int v, int page, int size) { return std::clamp(v - 1, 0, page - size); }
    static void dot(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& point, const std::uint32_t*) {
        auto* self = static_cast<Square_Dot_Device*>(owner);
        ++self->dots;
        if (self->m_drops) {
            if (point.x >= 0 && point.x < self->m_page && point.y >= 0 && point.y < self->m_page)
                self->painted.paint(point.x, point.y);
            return;
        }
        const int x0 = placed(point.x, self->m_page, self->m_square), y0 = placed(point.y, self->m_page, self->m_square);
        for (int y = y0; y < y0 + self->m_square; ++y)
            for (int x = x0; x < x0 + self->m_square; ++x) self->painted.paint(x, y);
    }
    int m_page;
    int m_square;
    bool m_drops;
};

constexpr int window = 64, page = 48;

struct Fill_Result {
    Painted painted;
    long dots;
};

// The shape filled by a device with dots of `extent`; `told` is what the host is told of them.
Fill_Result fill(const std::vector<MX_DCI_Point>& points, int extent, int told, bool strip = false) {
    Square_Dot_Device device(window, page, extent);
    device.set_dot_extent(told);
    MX_Rendition rendition;
    if (strip)
        MQ_Standard_Draw_DCI_Polytriangle(&device, rendition, static_cast<int>(points.size()), points.data());
    else
        MQ_Fill_2DI_Polygon(&device, rendition, static_cast<int>(points.size()), points.data(), 1, 1, false, false);
    return {device.painted, device.dots};
}

struct Shape {
    std::string name;
    std::vector<MX_DCI_Point> points;
    bool strip;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::vector<Shape> shapes() {
    return {
        {"Star", {{24, 2, 0}, {36, 44, 0}, {2, 16, 0}, {46, 16, 0}, {12, 44, 0}}, false},
        {"SquareWithHole", {{4, 4, 0}, {40, 4, 0}, {40, 40, 0}, {4, 40, 0}, {4, 4, 0},
                            {14, 14, 0}, {30, 14, 0}, {30, 30, 0}, {14, 30, 0}, {14, 14, 0}}, false},
        {"ThinSlantedLine", {{3, 5, 0}, {5, 3, 0}, {43, 41, 0}, {45, 39, 0}}, true},
        {"SliverBelowAPixelWide", {{5, 2, 0}, {6, 2, 0}, {30, 45, 0}}, false},
        {"TriangleBeyondEveryEdge", {{-20, -9, 0}, {70, 10, 0}, {20, 80, 0}}, false},
        {"WideShallowWedge", {{0, 20, 0}, {47, 17, 0}, {47, 26, 0}}, false},
        {"FanOfStripTriangles", {{10, 10, 0}, {40, 12, 0}, {12, 30, 0}, {44, 36, 0}, {8, 46, 0}}, true},
    };
}

class SquareDots : public ::testing::TestWithParam<Shape> {};

TEST_P(SquareDots, NoMoreDotsPaintTheSamePixelsAsADotForEveryCoveredPixel) {
    const Shape& shape = GetParam();
    for (int extent : {2, 3, 4}) {
        const Fill_Result every = fill(shape.points, extent, 1, shape.strip);
        const Fill_Result thinned = fill(shape.points, extent, extent, shape.strip);
        ASSERT_FALSE(every.painted.empty());
        EXPECT_EQ(thinned.painted, every.painted) << "extent " << extent;
        EXPECT_LE(thinned.dots, every.dots) << "extent " << extent;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SquareDots, ::testing::ValuesIn(shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

TEST(SquareDots, RandomPolygonsAcrossThePageEdgesPaintTheSamePixels) {
    std::uint32_t state = 12345;
    auto next = [&](int low, int high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1));
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<MX_DCI_Point> points(static_cast<std::size_t>(next(3, 8)));
        for (MX_DCI_Point& p : points) p = {next(-12, 60), next(-12, 60), 0};
        const Fill_Result every = fill(points, 4, 1);
        const Fill_Result thinned = fill(points, 4, 4);
        ASSERT_EQ(thinned.painted, every.painted) << "round " << round;
        ASSERT_LE(thinned.dots, every.dots) << "round " << round;
    }
}

TEST(SquareDots, ALargeAreaTakesAboutOneDotPerSquare) {
    const std::vector<MX_DCI_Point> square{{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}};
    const Fill_Result thinned = fill(square, 4, 4);
    EXPECT_EQ(thinned.painted, fill(square, 4, 1).painted);
    // 1,600 covered pixels: 11 dots a row in 11 rows.
    EXPECT_EQ(thinned.dots, 11 * 11);
}

TEST(SquareDots, WithAContourSetEveryCoveredPixelGetsItsDot) {
    MX_Smart_Pointer<MX_Contour_Set_Data> everything(new MX_Contour_Set_Data());
    const MX_Point corners[] = {{-1, -1, 0}, {30, -1, 0}, {30, 30, 0}, {-1, 30, 0}};
    ASSERT_TRUE(everything->add_contour(corners, 4));
    const std::vector<MX_DCI_Point> square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    Square_Dot_Device device(window, page, 4);
    device.set_dot_extent(4);
    MX_Rendition rendition;
    rendition.set_contour_set(everything);
    MQ_Fill_2DI_Polygon(&device, rendition, 4, square.data(), 1, 1, false, false);
    EXPECT_EQ(device.dots, 100);
}

// A box of device points around the page, `margin` points wider on each side.
MX_Region box_around_page(int margin) { return {{-margin, -margin, 0}, {page - 1 + margin, page - 1 + margin, 0}}; }

Fill_Result fill_in_box(const std::vector<MX_DCI_Point>& points, int extent, bool drops, bool told) {
    Square_Dot_Device device(window, page, extent, drops);
    if (told) {
        device.set_dot_extent(extent);
        device.set_dot_page(box_around_page(3), !drops);
    }
    MX_Rendition rendition;
    MQ_Fill_2DI_Polygon(&device, rendition, static_cast<int>(points.size()), points.data(), 1, 1, false, false);
    return {device.painted, device.dots};
}

TEST(DotPage, ShapesBeyondThePageSendOnlyWhatLandsOnItAndPaintTheSame) {
    std::uint32_t state = 777;
    auto next = [&](int low, int high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1));
    };
    for (bool drops : {false, true}) {
        for (int round = 0; round < 300; ++round) {
            std::vector<MX_DCI_Point> points(static_cast<std::size_t>(next(3, 7)));
            // Around the page and well beyond it, within the window and past it.
            for (MX_DCI_Point& p : points) p = {next(-40, 100), next(-40, 100), 0};
            const Fill_Result every = fill_in_box(points, drops ? 1 : 4, drops, false);
            const Fill_Result told = fill_in_box(points, drops ? 1 : 4, drops, true);
            ASSERT_EQ(told.painted, every.painted) << (drops ? "dropped, " : "moved, ") << "round " << round;
            ASSERT_LE(told.dots, every.dots) << round;
        }
    }
}

TEST(DotPage, AShapeCoveringTheWholeWindowCostsNoMoreThanThePage) {
    const std::vector<MX_DCI_Point> everything{{-1000, -1000, 0}, {1000, -1000, 0}, {1000, 1000, 0}, {-1000, 1000, 0}};
    const std::vector<MX_DCI_Point> just_the_page{{-3, -3, 0}, {page + 3, -3, 0}, {page + 3, page + 3, 0}, {-3, page + 3, 0}};
    for (bool drops : {false, true}) {
        const int extent = drops ? 1 : 4;
        const Fill_Result far = fill_in_box(everything, extent, drops, true);
        EXPECT_EQ(far.painted, fill_in_box(everything, extent, drops, false).painted);
        EXPECT_LE(far.dots, fill_in_box(just_the_page, extent, drops, true).dots);
    }
}

}  // namespace
