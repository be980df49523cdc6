// Shared images: the strips the device asks of an image source and the request it fills, how each
// strip format reaches the page, the image serial, the ends of an image (no strip, cancel, stop
// indicators, failures) and the dispatch of the host's shared images by depth.
#include <gtest/gtest.h>

#include <marlo9_render.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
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

void fill_page(RASTER_Driver& device, std::uint32_t value) {
    for (int row = 0; row <= device.raster_height; ++row)
        for (int column = 0; column <= device.raster_width; ++column) {
            if (device.color_system == MX_Color_Indexed)
                device.page_image.set_index8_pixel(column, row, static_cast<std::uint8_t>(value));
            else if (device.color_system == MX_Color_RGB)
                device.page_image.set_rgb32_pixel(column, row, value);
            else
                device.page_image.set_bitonal_pixel(column, row, static_cast<int>(value));
        }
}

// Compares the whole page with expected(column, row); reports the first few differences.
testing::AssertionResult page_matches(const RASTER_Driver& device,
                                      const std::function<std::uint32_t(int column, int row)>& expected) {
    int differences = 0;
    testing::AssertionResult result = testing::AssertionFailure();
    for (int row = 0; row <= device.raster_height; ++row)
        for (int column = 0; column <= device.raster_width; ++column) {
            const std::uint32_t want = expected(column, row), have = pixel(device, column, row);
            if (have != want && ++differences <= 5)
                result << "\ncolumn " << column << " row " << row << ": " << std::hex << have << " instead of " << want
                       << std::dec;
        }
    if (differences == 0) return testing::AssertionSuccess();
    return result << "\n" << differences << " pixels differ";
}

MX_Smart_Pointer<MX_Contour_Set_Data> contour_of(std::initializer_list<MX_Point> points) {
    MX_Smart_Pointer<MX_Contour_Set_Data> set(new MX_Contour_Set_Data);
    set->add_contour(points.begin(), static_cast<int>(points.size()));
    return set;
}

MX_Smart_Pointer<MX_Contour_Set_Data> some_contour() { return contour_of({{0, 0, 0}, {50, 0, 0}, {50, 50, 0}}); }

// The page value of an opaque pixel of a 32-bit strip: red lowest, black and white exchanged.
std::uint32_t stored_rgb(std::uint32_t host_color) {
    const std::uint32_t rgb = host_color & 0xFFFFFFu;
    if (rgb == 0) return 0xFFFFFFFFu;
    if (rgb == 0xFFFFFFu) return 0xFF000000u;
    return 0xFF000000u | ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

std::uint32_t host_color(const MX_Palette_Color& c) {
    return c.blue | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.red) << 16);
}

// The lowest device palette index with exactly this colour, 254 (the key) excluded.
int palette_index_of(const RASTER_Driver& device, std::uint32_t color) {
    for (int i = 0; i < MX_Palette::size; ++i)
        if (i != 254 && host_color(device.palette.entry(i)) == color) return i;
    return -1;
}

void draw(RASTER_Driver& device, const MX_Rendition& rendition, int x, int y, MX_Image_Source_Description* description) {
    raster_plotter_draw_dci_ism_image(&device, rendition, MX_DCI_Point{x, y, 0}, description);
}

// ---- An image source of the test's own, for strips the host's source would not make ----

// Answers each fetch with the next prepared strip (none left: null) and records the requests and
// the busy flag at each callback.
class Scripted_Source {
public:
    Scripted_Source(int width, int height) {
        m_description.area = MX_Image_Area{0, 0, width - 1, height - 1};
        m_description.fetch = &fetch;
        m_description.release = &release;
        m_description.user = this;
    }
    // One strip of `rows` rows, `stride` bytes apart. Prepare all strips before drawing.
    void add_strip(int rows, int stride, std::vector<unsigned char> bytes) {
        Prepared strip;
        strip.bytes = std::move(bytes);
        strip.record.stride = stride;
        strip.record.row_count = rows;
        m_strips.push_back(std::move(strip));
    }
    MX_Image_Source_Description* description() { return &m_description; }
    const std::vector<MX_Image_Request>& requests() const { return m_requests; }
    const std::vector<MX_Image_Strip*>& released() const { return m_released; }
    const std::vector<bool>& busy_at_fetch() const { return m_busy_at_fetch; }
    const std::vector<bool>& busy_at_release() const { return m_busy_at_release; }
    MX_Image_Strip* strip(std::size_t i) { return &m_strips[i].record; }

private:
    struct Prepared {
        std::vector<unsigned char> bytes;
        MX_Image_Strip record;
    };
    static MX_Image_Strip* fetch(MX_Image_Request* request, void* user, void** token) {
        auto& self = *static_cast<Scripted_Source*>(user);
        self.m_requests.push_back(*request);
        self.m_busy_at_fetch.push_back(self.m_description.busy != 0);
        if (self.m_next >= self.m_strips.size()) return nullptr;
        Prepared& strip = self.m_strips[self.m_next++];
        strip.record.rows = strip.bytes.data();
        *token = &strip.record;
        return &strip.record;
    }
    static void release(MX_Image_Strip* strip, void* user, void* token) {
        auto& self = *static_cast<Scripted_Source*>(user);
        EXPECT_EQ(token, strip);
        self.m_released.push_back(strip);
        self.m_busy_at_release.push_back(self.m_description.busy != 0);
    }

    MX_Image_Source_Description m_description;
    std::vector<Prepared> m_strips;
    std::size_t m_next = 0;
    std::vector<MX_Image_Request> m_requests;
    std::vector<MX_Image_Strip*> m_released;
    std::vector<bool> m_busy_at_fetch, m_busy_at_release;
};

// ---- Strips: how many rows, which rows ----

struct StripCase {
    const char* name;
    int entry;
    bool white_background, contour;
    int width, height;
    int format, rows_per_strip, strips;
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripArithmetic : public testing::TestWithParam<StripCase> {};

TEST_P(StripArithmetic, StripsOfAtMost512KBAreAskedForFromTheTopDown) {
    const StripCase& c = GetParam();
    Host_Definition host;
    host.select(c.entry, at_360);
    if (c.white_background) host.long_item(item_back_color, 0xFFFFFF);
    Device device = drawing_device(host);
    MX_Rendition rendition;
    if (c.contour) rendition.set_contour_set(some_contour());
    MX_Shared_Image image(c.width, c.height, 8);
    ASSERT_TRUE(image.is_valid());
    image.place(7, 20);
    const MX_Image_Source& source = image.source();
    draw(*device, rendition, 0, 0, image.data()->source);

    ASSERT_EQ(source.fetches().size(), static_cast<std::size_t>(c.strips));
    int remaining = c.height;
    for (int j = 0; j < c.strips; ++j) {
        SCOPED_TRACE(j);
        const MX_Image_Source::Fetch_Record& fetch = source.fetches()[static_cast<std::size_t>(j)];
        const int rows = std::min(c.rows_per_strip, remaining);
        const MX_Image_Request& request = fetch.request;
        EXPECT_TRUE(fetch.answered);
        EXPECT_TRUE(fetch.busy);
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(request.area.x0, 7);
        EXPECT_EQ(request.area.x1, 7 + c.width - 1);
        EXPECT_EQ(request.area.y0, 20 + remaining - rows);
        EXPECT_EQ(request.area.y1, 20 + remaining - 1);
        EXPECT_EQ(std::memcmp(&request.visible_area, &request.area, sizeof(request.area)), 0);
        EXPECT_EQ(request.strip_count, c.strips);
        EXPECT_EQ(request.strip_number, j + 1);
        remaining -= rows;
    }
    EXPECT_EQ(source.releases(), c.strips);
    EXPECT_EQ(source.bad_releases(), 0);
    EXPECT_EQ(source.strips_out(), 0);
    EXPECT_FALSE(source.busy_at_last_release());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripArithmetic,
    testing::Values(
        // 100 bytes a row: 5242 rows, then 4758; the first request asks for y0 + 4758 to y0 + 9999.
        StripCase{"indexed_100_by_10000", entry_indexed, false, false, 100, 10000, 8, 5242, 2},
        StripCase{"indexed_rows_rounded_up_to_4_bytes", entry_indexed, false, false, 101, 6000, 8, 5041, 2},
        StripCase{"rgb_1000_wide", entry_rgb, false, false, 1000, 300, 32, 131, 3},
        StripCase{"rgb_row_above_512KB_gives_strips_of_1", entry_rgb, false, false, 200000, 2, 32, 1, 2},
        StripCase{"bitonal_packed_33_wide_8_bytes", entry_bitonal, true, true, 33, 70000, 1, 65536, 2},
        StripCase{"bitonal_bytes_33_wide_36_bytes", entry_bitonal, false, false, 33, 20000, 2, 14563, 2},
        StripCase{"image_of_3_rows_one_strip", entry_indexed, false, false, 5, 3, 8, 3, 1}),
    [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// ---- The request ----

struct RequestCase {
    const char* name;
    int entry;
    long background;  // -1: no item (black)
    bool contour;
    unsigned char direct;
    int format, kind, serial_steps;
    std::vector<unsigned char> palette;  // empty: the device palette (indexed) or none (RGB)
    int background_index, key_index, foreground_index;  // palette formats
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

const std::vector<unsigned char> two_entries = {255, 255, 255, 0, 0, 0};
const std::vector<unsigned char> four_entries = {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255};

class RequestFields : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestFields, RequestCarriesTheFormatColoursPaletteAndPassThroughValues) {
    const RequestCase& c = GetParam();
    Host_Definition host;
    host.select(c.entry, at_360);
    if (c.background >= 0) host.long_item(item_back_color, c.background);
    Device device = drawing_device(host);
    device->image_serial = 41;
    MX_Rendition rendition;
    rendition.set_color_index(0x1A5);
    if (c.contour) rendition.set_contour_set(some_contour());
    MX_Shared_Image image(3, 2, 8);
    MX_Image_Source_Description& description = image.source().description();
    description.image_flags = 0x12345678;
    description.red = 0x112;
    description.green = 0x234;
    description.blue = 0x356;
    description.direct_drawing = c.direct;
    for (int i = 0; i < 9; ++i) description.matrix[i] = 0.5 * i - 1.25;
    draw(*device, rendition, 2, 2, &description);

    ASSERT_EQ(image.source().fetches().size(), 1u);
    const MX_Image_Source::Fetch_Record& fetch = image.source().fetches()[0];
    const MX_Image_Request& r = fetch.request;
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.image_kind, c.kind);
    EXPECT_EQ(r.image_id, description.image_id);
    EXPECT_EQ(r.image_flags, 0x5678);
    EXPECT_EQ(r.reserved_40, 0);
    EXPECT_EQ(r.reserved_68, 0);
    EXPECT_EQ(r.scale, 1.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.matrix[i], description.matrix[i]) << i;
    EXPECT_EQ(r.reserved_152, 0);
    for (int value : r.reserved_156) EXPECT_EQ(value, 0);
    for (int value : r.strip_state) EXPECT_EQ(value, 0);
    EXPECT_EQ(r.serial, static_cast<std::uint32_t>(41 + c.serial_steps));
    EXPECT_EQ(device->image_serial, 41 + c.serial_steps);
    EXPECT_NE(r.palette, nullptr);
    EXPECT_EQ(fetch.user, description.user);

    if (c.format == mx_strip_format::rgb32) {
        // Background 0x00C08040: red 0x40, green 0x80, blue 0xC0.
        EXPECT_EQ(r.background.rgb.red, 0x40);
        EXPECT_EQ(r.background.rgb.green, 0x80);
        EXPECT_EQ(r.background.rgb.blue, 0xC0);
        EXPECT_EQ(r.transparent.rgb.red, 42);
        EXPECT_EQ(r.transparent.rgb.green, 78);
        EXPECT_EQ(r.transparent.rgb.blue, 87);
        EXPECT_EQ(r.foreground.rgb.red, 0x12);
        EXPECT_EQ(r.foreground.rgb.green, 0x34);
        EXPECT_EQ(r.foreground.rgb.blue, 0x56);
        EXPECT_TRUE(fetch.palette.empty());
    } else {
        EXPECT_EQ(r.background.index, c.background_index);
        EXPECT_EQ(r.transparent.index, c.key_index);
        EXPECT_EQ(r.foreground.index, c.foreground_index);
        std::vector<unsigned char> palette = c.palette;
        if (palette.empty())
            for (int i = 0; i < MX_Palette::size; ++i) {
                const MX_Palette_Color& entry = device->palette.entry(i);
                palette.insert(palette.end(), {entry.red, entry.green, entry.blue});
            }
        EXPECT_EQ(fetch.palette, palette);
    }
    if (c.contour) {
        EXPECT_EQ(r.clip_contour_count, 1);
        EXPECT_EQ(r.clip_point_count, 3);
    } else {
        EXPECT_EQ(r.clip_points, nullptr);
        EXPECT_EQ(r.clip_contour_count, 0);
        EXPECT_EQ(r.clip_point_count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestFields,
    testing::Values(
        RequestCase{"rgb", entry_rgb, 0x00C08040, false, 0, 32, 3, 1, {}, 0, 0, 0},
        RequestCase{"rgb_with_contour_set", entry_rgb, 0x00C08040, true, 0, 32, 3, 1, {}, 0, 0, 0},
        RequestCase{"indexed", entry_indexed, -1, false, 0, 8, 1, 2, {}, 0, 254, 0xA5},
        RequestCase{"bitonal_packed_white_background_contour_set", entry_bitonal, 0xFFFFFF, true, 0, 1, 0, 1,
                    two_entries, 0, 0, 1},
        RequestCase{"bitonal_bytes_white_background", entry_bitonal, 0xFFFFFF, false, 0, 2, 1, 2, four_entries, 2, 0, 1},
        RequestCase{"bitonal_bytes_white_background_direct", entry_bitonal, 0xFFFFFF, true, 1, 2, 1, 2, four_entries,
                    2, 0, 1},
        RequestCase{"bitonal_bytes_black_background", entry_bitonal, -1, true, 0, 2, 1, 2, four_entries, 1, 0, 2}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(RequestClipPoints, ContourSetPointsGoToTheRequestRoundedToNearest) {
    Device device = drawing_device(entry_rgb);
    MX_Smart_Pointer<MX_Contour_Set_Data> contour = contour_of({{1.4f, 2.6f, 0}, {10.6f, -2.4f, 0}, {-3.7f, 8.2f, 0}});
    const MX_Point second[3] = {{20, 20, 0}, {30.2f, 20, 0}, {25, 29.9f, 0}};
    contour->add_contour(second, 3);
    MX_Rendition rendition;
    rendition.set_contour_set(contour);
    MX_Shared_Image image(3, 2, 8);
    const long live = mx_test::live_allocations();
    draw(*device, rendition, 2, 2, image.data()->source);
    EXPECT_EQ(mx_test::live_allocations(), live);  // the array went with the image

    ASSERT_EQ(image.source().fetches().size(), 1u);
    const MX_Image_Source::Fetch_Record& fetch = image.source().fetches()[0];
    EXPECT_EQ(fetch.clip_points, (std::vector<std::int32_t>{1, 3, 11, -2, -4, 8, 20, 20, 30, 20, 25, 30}));
    EXPECT_EQ(fetch.request.clip_contour_count, 2);
    EXPECT_EQ(fetch.request.clip_point_count, 6);
}

// ---- The image serial ----

TEST(ImageSerial, SerialAdvancesOncePerImageOrTwiceForIndexedAndBitonalBytesSkippingZero) {
    const struct {
        const char* name;
        int entry;
        std::int32_t start, after;
    } cases[] = {
        {"rgb", entry_rgb, 7, 8},
        {"indexed", entry_indexed, 7, 9},
        {"bitonal bytes", entry_bitonal, 7, 9},
        {"rgb from the largest value skips 0", entry_rgb, -1, 1},
        {"indexed from the largest value: 0 becomes 1, then 2", entry_indexed, -1, 2},
        {"indexed one below the largest value: the second step skips 0", entry_indexed, -2, 1},
        {"rgb across the sign", entry_rgb, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device = drawing_device(c.entry);
        device->image_serial = c.start;
        MX_Shared_Image image(2, 2, 8);
        draw(*device, MX_Rendition(), 0, 0, image.data()->source);
        EXPECT_EQ(device->image_serial, c.after);
        ASSERT_EQ(image.source().fetches().size(), 1u);
        EXPECT_EQ(image.source().fetches()[0].request.serial, static_cast<std::uint32_t>(c.after));
    }
}

// ---- Strips on the page ----

struct PlacementCase {
    const char* name;
    int entry;
    bool white_background, contour;
    unsigned char direct;
    int page_width, page_height;
    int image_width, image_height;
    int x, y;  // the lower left corner
    int x_offset, y_offset;
    std::uint32_t untouched;  // the page's value before the image
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// Pixel (k, r) of the test image (r from the top): several colours, with black and white at the
// start of the top row. Bitonal cases use black and white only.
std::uint32_t test_color(int k, int r, bool bitonal) {
    if (bitonal) return (k + r) % 3 == 0 ? 0x000000u : 0xFFFFFFu;
    if (r == 0 && k == 0) return 0x000000u;
    if (r == 0 && k == 1) return 0xFFFFFFu;
    return (std::uint32_t(k * 7 + r * 13) & 0xFFu) | (std::uint32_t(r & 0xFF) << 8) | 0x400000u;
}

class StripPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(StripPlacement, EveryStripRowLandsOnItsPageRowAndColumn) {
    const PlacementCase& c = GetParam();
    Host_Definition host;
    host.select(c.entry, at_360);
    if (c.white_background) host.long_item(item_back_color, 0xFFFFFF);
    Device device = drawing_device(host, c.page_width, c.page_height);
    device->x_offset = c.x_offset;
    device->y_offset = c.y_offset;
    fill_page(*device, c.untouched);
    MX_Rendition rendition;
    if (c.contour) rendition.set_contour_set(some_contour());
    const bool bitonal = device->color_system == MX_Color_Bitonal;
    const bool indexed = device->color_system == MX_Color_Indexed;

    MX_Shared_Image image(c.image_width, c.image_height, indexed ? 8 : 32);
    std::vector<std::uint32_t> colors;  // indexed: the image palette, colours of device entries
    if (indexed) {
        for (int entry : {100, 150, 30, 200, 1, 216, 77}) colors.push_back(host_color(device->palette.entry(entry)));
        for (std::size_t i = 0; i < colors.size(); ++i) image.set_palette_entry(static_cast<int>(i), colors[i]);
    }
    for (int r = 0; r < c.image_height; ++r)
        for (int k = 0; k < c.image_width; ++k)
            image.set_pixel(k, r, indexed ? static_cast<std::uint32_t>((k + 2 * r) % colors.size()) : test_color(k, r, bitonal));
    image.source().description().direct_drawing = c.direct;
    draw(*device, rendition, c.x, c.y, image.data()->source);

    // The image's top row lies at device y = corner y + offset + height - 1.
    const int left = c.x + c.x_offset, top = c.page_height - (c.y + c.y_offset + c.image_height - 1);
    const bool packed = bitonal && c.white_background && c.contour && c.direct == 0;
    EXPECT_TRUE(page_matches(*device, [&](int column, int row) -> std::uint32_t {
        const int k = column - left, r = row - top;
        if (k < 0 || k >= c.image_width || r < 0 || r >= c.image_height) return c.untouched;
        if (indexed) return static_cast<std::uint32_t>(palette_index_of(*device, colors[std::size_t(k + 2 * r) % colors.size()]));
        const std::uint32_t color = test_color(k, r, bitonal);
        if (!bitonal) return stored_rgb(color);
        // Black sets the bit; white clears it when pasted, and leaves the page alone otherwise.
        return color == 0 ? 1u : packed ? 0u : c.untouched;
    }));
    EXPECT_EQ(image.source().strips_out(), 0);
    EXPECT_EQ(image.source().bad_releases(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripPlacement,
    testing::Values(
        PlacementCase{"rgb_pasted", entry_rgb, false, false, 0, 20, 10, 5, 4, 3, 2, 0, 0, 0x5A5A5A5Au},
        PlacementCase{"rgb_direct", entry_rgb, false, false, 1, 20, 10, 5, 4, 3, 2, 0, 0, 0x5A5A5A5Au},
        PlacementCase{"rgb_direct_by_contour_set", entry_rgb, false, true, 0, 20, 10, 5, 4, 3, 2, 0, 0, 0x5A5A5A5Au},
        PlacementCase{"rgb_with_offsets", entry_rgb, false, false, 0, 20, 10, 5, 4, 3, 2, 2, -1, 0},
        PlacementCase{"rgb_pasted_partly_off_the_page", entry_rgb, false, false, 0, 20, 10, 5, 4, -2, 8, 0, 0, 0},
        PlacementCase{"rgb_direct_partly_off_the_page", entry_rgb, false, false, 1, 20, 10, 5, 4, 18, -2, 0, 0, 0},
        PlacementCase{"rgb_three_strips_fill_the_page", entry_rgb, false, false, 0, 999, 299, 1000, 300, 0, 0, 0, 0, 0},
        PlacementCase{"rgb_three_strips_direct", entry_rgb, false, false, 1, 999, 299, 1000, 300, 0, 0, 0, 0, 0},
        PlacementCase{"indexed_pasted", entry_indexed, false, false, 0, 20, 10, 5, 4, 3, 2, 0, 0, 0x5A},
        PlacementCase{"indexed_two_strips", entry_indexed, false, false, 0, 599, 999, 600, 1000, 0, 0, 0, 0, 0x5A},
        PlacementCase{"bitonal_bytes", entry_bitonal, false, false, 0, 20, 10, 5, 4, 3, 2, 0, 0, 0},
        PlacementCase{"bitonal_bytes_white_background", entry_bitonal, true, false, 0, 20, 10, 5, 4, 3, 2, 0, 0, 0},
        PlacementCase{"bitonal_packed_pasted", entry_bitonal, true, true, 0, 20, 10, 5, 4, 3, 2, 0, 0, 1},
        PlacementCase{"bitonal_packed_wider_than_32", entry_bitonal, true, true, 0, 40, 10, 37, 3, 1, 1, 0, 0, 1}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// ---- Strip bytes that the host's source does not make ----

// One 6-pixel RGB strip: a colour, the same with top byte 0, the key, black, white, a colour one
// off the key.
const unsigned char rgb_strip[] = {10, 20, 30, 0xFF, 10, 20, 30, 0, 42, 78, 87, 0xFF,
                                   0,  0,  0,  0xFF, 255, 255, 255, 0xFF, 42, 78, 88, 0xFF};

TEST(RgbStrip, DirectModeSkipsPixelsWithTopByteZeroAndTheKeyColour) {
    Device device = drawing_device(entry_rgb);
    fill_page(*device, 0x5A5A5A5Au);
    Scripted_Source source(6, 1);
    source.add_strip(1, 24, std::vector<unsigned char>(std::begin(rgb_strip), std::end(rgb_strip)));
    source.description()->direct_drawing = 1;
    draw(*device, MX_Rendition(), 2, 3, source.description());
    const std::uint32_t want[6] = {0xFF1E140Au, 0x5A5A5A5Au, 0x5A5A5A5Au, 0xFFFFFFFFu, 0xFF000000u, 0xFF584E2Au};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pixel(*device, 2 + k, 10 - 3), want[k]) << k;
}

TEST(RgbStrip, PasteModeWritesEveryPixelOfTheStrip) {
    Device device = drawing_device(entry_rgb);
    fill_page(*device, 0x5A5A5A5Au);
    Scripted_Source source(6, 1);
    source.add_strip(1, 24, std::vector<unsigned char>(std::begin(rgb_strip), std::end(rgb_strip)));
    draw(*device, MX_Rendition(), 2, 3, source.description());
    const std::uint32_t want[6] = {0xFF1E140Au, 0x001E140Au, 0xFF574E2Au, 0xFFFFFFFFu, 0xFF000000u, 0xFF584E2Au};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pixel(*device, 2 + k, 10 - 3), want[k]) << k;
}

TEST(RgbStrip, RowsFollowTheStripsStrideTopRowFirst) {
    Device device = drawing_device(entry_rgb);
    Scripted_Source source(1, 2);
    // Two rows of one pixel, 12 bytes apart.
    source.add_strip(2, 12, {1, 2, 3, 0xFF, 9, 9, 9, 9, 9, 9, 9, 9, 4, 5, 6, 0xFF});
    draw(*device, MX_Rendition(), 0, 0, source.description());
    EXPECT_EQ(pixel(*device, 0, 9), 0xFF030201u);
    EXPECT_EQ(pixel(*device, 0, 10), 0xFF060504u);
}

TEST(BitonalStrip, BytesOneSetTwoAndThreeClearOthersLeaveThePage) {
    for (std::uint32_t before : {0u, 1u}) {
        SCOPED_TRACE(before);
        Device device = drawing_device(entry_bitonal);
        fill_page(*device, before);
        Scripted_Source source(6, 1);
        source.add_strip(1, 8, {0, 1, 2, 3, 4, 255, 0, 0});
        draw(*device, MX_Rendition(), 0, 5, source.description());
        ASSERT_EQ(source.requests().size(), 1u);
        ASSERT_EQ(source.requests()[0].format, mx_strip_format::byte_bits);
        const std::uint32_t want[6] = {before, 1, 0, 0, before, before};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(pixel(*device, k, 5), want[k]) << k;
    }
}

TEST(BitonalStrip, PackedRowsArePastedBitForBit) {
    Host_Definition host;
    host.select(entry_bitonal, at_360).long_item(item_back_color, 0xFFFFFF);
    Device device = drawing_device(host);
    fill_page(*device, 1);
    MX_Rendition rendition;
    rendition.set_contour_set(some_contour());
    Scripted_Source source(10, 2);
    source.add_strip(2, 4, {0xA5, 0x40, 0, 0, 0x0F, 0xC0, 0, 0});
    draw(*device, rendition, 1, 4, source.description());
    ASSERT_EQ(source.requests().size(), 1u);
    ASSERT_EQ(source.requests()[0].format, mx_strip_format::packed_bits);
    const char* const rows[2] = {"1010010101", "0000111111"};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(pixel(*device, 1 + k, 10 - 5 + r), static_cast<std::uint32_t>(rows[r][k] - '0')) << k << "," << r;
    EXPECT_EQ(pixel(*device, 0, 5), 1u);
    EXPECT_EQ(pixel(*device, 11, 5), 1u);
}

TEST(IndexedStrip, KeyIndexIsTransparentWhenPasted) {
    Device device = drawing_device(entry_indexed);
    fill_page(*device, 0x5A);
    Scripted_Source source(4, 1);
    source.add_strip(1, 4, {7, 254, 0, 255});
    draw(*device, MX_Rendition(), 3, 3, source.description());
    const std::uint32_t want[4] = {7, 0x5A, 0, 255};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pixel(*device, 3 + k, 7), want[k]) << k;
}

// ---- How an image ends ----

TEST(ImageEnd, NullStripAtOnceDrawsNothingAndReleasesNothing) {
    Device device = drawing_device(entry_rgb, at_360, 999, 299);
    MX_Shared_Image image(1000, 300, 32);
    image.source().fail_fetch(1);
    draw(*device, MX_Rendition(), 0, 0, image.data()->source);
    EXPECT_EQ(image.source().fetches().size(), 1u);
    EXPECT_EQ(image.source().releases(), 0);
    EXPECT_EQ(image.source().description().busy, 1);  // set for the fetch, never cleared
    EXPECT_TRUE(page_matches(*device, [](int, int) { return 0u; }));
}

TEST(ImageEnd, NullSecondStripKeepsTheFirst) {
    Device device = drawing_device(entry_rgb, at_360, 999, 299);
    MX_Shared_Image image(1000, 300, 32);
    for (int r = 0; r < 300; ++r)
        for (int k = 0; k < 1000; ++k) image.set_pixel(k, r, 0x102030);
    image.source().fail_fetch(2);
    draw(*device, MX_Rendition(), 0, 0, image.data()->source);
    EXPECT_EQ(image.source().fetches().size(), 2u);
    EXPECT_EQ(image.source().releases(), 1);
    EXPECT_TRUE(page_matches(*device, [](int, int row) { return row < 131 ? stored_rgb(0x102030) : 0u; }));
}

TEST(ImageEnd, MissingFetchRoutineDrawsNothing) {
    Device device = drawing_device(entry_rgb);
    Scripted_Source source(2, 2);
    source.add_strip(2, 8, std::vector<unsigned char>(16, 0xFF));
    source.description()->fetch = nullptr;
    draw(*device, MX_Rendition(), 0, 0, source.description());
    EXPECT_TRUE(source.released().empty());
    EXPECT_TRUE(page_matches(*device, [](int, int) { return 0u; }));
}

TEST(ImageEnd, MissingReleaseRoutineStillClearsTheBusyFlag) {
    Device device = drawing_device(entry_rgb);
    Scripted_Source source(1, 1);
    source.add_strip(1, 4, {1, 2, 3, 0xFF});
    source.description()->release = nullptr;
    draw(*device, MX_Rendition(), 0, 0, source.description());
    EXPECT_EQ(source.description()->busy, 0);
    EXPECT_EQ(pixel(*device, 0, 10), 0xFF030201u);
}

TEST(ImageEnd, EachFetchIsFollowedByItsReleaseWithTheBusyFlagSetBetween) {
    Device device = drawing_device(entry_rgb);
    MX_Shared_Image image(1000, 300, 32);
    draw(*device, MX_Rendition(), 0, 0, image.data()->source);
    // The host's source counts a release of another strip or token as bad, and holds unreleased strips.
    EXPECT_EQ(image.source().fetches().size(), 3u);
    for (const auto& fetch : image.source().fetches()) EXPECT_TRUE(fetch.busy);
    EXPECT_EQ(image.source().releases(), 3);
    EXPECT_EQ(image.source().bad_releases(), 0);
    EXPECT_FALSE(image.source().busy_at_last_release());
}

TEST(ImageEnd, CancelBetweenStripsKeepsThePageImageAndTheStripsDrawn) {
    for (int cancel_after : {0, 1}) {
        SCOPED_TRACE(cancel_after);
        Device device = drawing_device(entry_rgb, at_360, 999, 299);
        MX_Progress progress;
        progress.set_cancel_after(cancel_after);
        device->progress_object = &progress;
        MX_Shared_Image image(1000, 300, 32);
        for (int r = 0; r < 300; ++r)
            for (int k = 0; k < 1000; ++k) image.set_pixel(k, r, 0x102030);
        draw(*device, MX_Rendition(), 0, 0, image.data()->source);
        EXPECT_EQ(progress.queries().size(), static_cast<std::size_t>(cancel_after + 1));
        EXPECT_EQ(image.source().fetches().size(), static_cast<std::size_t>(cancel_after));
        EXPECT_EQ(image.source().releases(), cancel_after);
        ASSERT_TRUE(device->page_image.is_valid());
        const int drawn_rows = 131 * cancel_after;
        EXPECT_TRUE(page_matches(*device, [&](int, int row) { return row < drawn_rows ? stored_rgb(0x102030) : 0u; }));
    }
}

TEST(ImageEnd, StopIndicatorEndsTheImageWithoutDrawingItsStripWhichIsReleased) {
    const struct {
        const char* name;
        int entry;
        unsigned char direct;
        int stop_at;
        bool second;
    } cases[] = {{"first indicator, second strip, pasted", entry_rgb, 0, 2, false},
                 {"second indicator, second strip, pasted", entry_rgb, 0, 2, true},
                 {"first indicator, second strip, direct", entry_rgb, 1, 2, false},
                 {"second indicator, first strip", entry_rgb, 0, 1, true},
                 {"indexed, second strip", entry_indexed, 0, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool indexed = c.entry == entry_indexed;
        const int width = indexed ? 4000 : 1000;  // 131 rows a strip either way
        const int rows_per_strip = 131;
        Device device = drawing_device(c.entry, at_360, width - 1, 299);
        MX_Shared_Image image(width, 300, indexed ? 8 : 32);
        image.set_palette_entry(0, 0x102030);
        std::uint32_t stored = stored_rgb(0x102030);
        if (indexed) {
            for (int i = 0; i < MX_Palette::size; ++i) device->palette.entry_for_write(i) = MX_Palette_Color{};
            device->palette.entry_for_write(9) = MX_Palette_Color{0x30, 0x20, 0x10, 0xFF};
            stored = 9;
        }
        for (int r = 0; r < 300; ++r)
            for (int k = 0; k < width; ++k) image.set_pixel(k, r, indexed ? 0 : 0x102030);
        image.source().description().direct_drawing = c.direct;
        image.source().stop_at_fetch(c.stop_at, c.second);
        draw(*device, MX_Rendition(), 0, 0, image.data()->source);
        EXPECT_EQ(image.source().fetches().size(), static_cast<std::size_t>(c.stop_at));
        EXPECT_EQ(image.source().releases(), c.stop_at);
        EXPECT_EQ(image.source().strips_out(), 0);
        const int drawn_rows = rows_per_strip * (c.stop_at - 1);
        EXPECT_TRUE(page_matches(*device, [&](int, int row) { return row < drawn_rows ? stored : 0u; }));
    }
}

// ---- Failures ----

TEST(ImageFailure, UnknownColourSystemFailsBeforeAnyFetch) {
    Device device = drawing_device(entry_rgb);
    device->color_system = 3;
    MX_Shared_Image image(2, 2, 8);
    try {
        draw(*device, MX_Rendition(), 0, 0, image.data()->source);
        FAIL() << "no error";
    } catch (const MX_Severe_Error& error) {
        EXPECT_EQ(error.message_number(), MSG_DEVICE_INIT);
        EXPECT_STREQ(error.text1(), L"raster_plotter_draw_dci_ism_image");
        EXPECT_STREQ(error.text2(), message_text(IDS_INVALID_COLOR_SYSTEM));
        EXPECT_STREQ(error.revision(), revision::rasterdraw);
    }
    EXPECT_TRUE(image.source().fetches().empty());
}

TEST(ImageFailure, MissingClipPointArrayIsAnErrorOfMemory) {
    Device device = drawing_device(entry_rgb);
    MX_Rendition rendition;
    rendition.set_contour_set(some_contour());
    MX_Shared_Image image(2, 2, 8);
    mx_test::fail_allocation(1);
    try {
        draw(*device, rendition, 0, 0, image.data()->source);
        ADD_FAILURE() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), MSG_MEMORY_ALLOCATION);
        EXPECT_STREQ(error.text1(), L"raster_plotter_draw_dci_ism_image");
        EXPECT_STREQ(error.text2(), message_text(IDS_MEMORY_ALLOCATION));
        EXPECT_STREQ(error.revision(), revision::rasterdraw);
    }
    mx_test::fail_allocation(0);
    EXPECT_TRUE(image.source().fetches().empty());
}

// ---- The dispatch of shared images ----

TEST(ImageDispatch, DepthEightImageIsDrawnFromStripsWithItsLowerLeftCorner) {
    const struct {
        const char* name;
        bool three_d;
    } cases[] = {{"integer point", false}, {"floating-point position", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device = drawing_device(entry_rgb, at_360, 20, 120);
        MX_Shared_Image image(2, 10, 8);
        image.set_palette_entry(1, 0x102030);
        for (int r = 0; r < 10; ++r) image.set_pixel(r % 2, r, 1);
        Helper_Log log;
        device_state::current_driver = nullptr;
        if (c.three_d)
            raster_plotter_draw_image_3d(device.get(), MX_Rendition(), MX_Point{3.9f, 100.7f, -2.5f}, &image);
        else
            raster_plotter_draw_image(device.get(), MX_Rendition(), MX_DCI_Point{3, 100, 0}, &image);
        EXPECT_EQ(device_state::current_driver, device.get());
        EXPECT_TRUE(log.calls().empty());
        ASSERT_EQ(image.source().fetches().size(), 1u);
        // Upper left corner at y = 100: rows 100 down to 91, page rows 20 to 29.
        EXPECT_TRUE(page_matches(*device, [](int column, int row) -> std::uint32_t {
            if (column < 3 || column > 4 || row < 20 || row > 29) return 0;
            return column - 3 == (row - 20) % 2 ? stored_rgb(0x102030) : stored_rgb(0);
        }));
    }
}

TEST(ImageDispatch, OtherDepthsGoToTheStandardImageHelperWithTheUpperLeftPoint) {
    const struct {
        const char* name;
        int depth;
        bool three_d;
        MX_Point position;
        MX_DCI_Point point;
    } cases[] = {{"depth 32", 32, false, {}, {3, 100, 4}},
                 {"depth 1", 1, false, {}, {3, 100, 4}},
                 {"depth 32 at a position truncated towards zero", 32, true, {3.9f, 100.7f, -2.5f}, {3, 100, -2}},
                 {"depth 1 at a negative position", 1, true, {-1.7f, 5.2f, 0.9f}, {-1, 5, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device = drawing_device(entry_rgb, at_360, 20, 120);
        MX_Shared_Image image(2, 10, c.depth);
        const MX_Rendition rendition;
        Helper_Log log;
        device_state::current_driver = nullptr;
        if (c.three_d)
            raster_plotter_draw_image_3d(device.get(), rendition, c.position, &image);
        else
            raster_plotter_draw_image(device.get(), rendition, c.point, &image);
        EXPECT_EQ(device_state::current_driver, device.get());
        EXPECT_TRUE(image.source().fetches().empty());
        ASSERT_EQ(log.calls().size(), 1u);
        const mx_test::Helper_Call& call = log.calls()[0];
        EXPECT_EQ(call.helper, mx_test::Helper::image);
        EXPECT_EQ(call.device, device.get());
        EXPECT_EQ(call.rendition, &rendition);
        EXPECT_EQ(call.image, &image);
        ASSERT_EQ(call.points.size(), 1u);
        EXPECT_EQ(call.points[0].x, c.point.x);
        EXPECT_EQ(call.points[0].y, c.point.y);
        EXPECT_EQ(call.points[0].z, c.point.z);
    }
}

}  // namespace

namespace {

int fetches_of_too_wide_image = 0;

MX_Image_Strip* count_fetch(MX_Image_Request*, void*, void**) {
    ++fetches_of_too_wide_image;
    return nullptr;
}

TEST(SharedImageLimits, ImageWiderThanAnyPageIsNotFetched) {
    Device device = drawing_device(entry_rgb);
    MX_Image_Source_Description description;
    description.area = MX_Image_Area{0, 0, (1 << 27), 3};
    description.fetch = &count_fetch;
    description.direct_drawing = 1;
    raster_plotter_draw_dci_ism_image(device.get(), MX_Rendition(), MX_DCI_Point{0, 0, 0}, &description);
    EXPECT_EQ(fetches_of_too_wide_image, 0);
}

}  // namespace
