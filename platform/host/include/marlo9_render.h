// Host graphics library (marlo9), the renderer's drawing side: contour sets (clip regions),
// renditions, the standard drawing helpers that rasterise through a device's own actions, and
// shared images with the in-memory image source that hands their pixels out in strips.
#pragma once

#include "marlo9_device.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// ---- Contour sets ----

// A clip region: one or more closed polygons (contours) of floating-point device positions. The
// inside is decided by the even-odd rule over all contours together, so a contour inside another
// is a hole. A position exactly on an edge is inside when the region lies to its right or above it
// and outside when it lies to its left or below (half-open, as the scan conversion below), so two
// regions that share an edge never both hold a position on it. z is ignored.
//
// For tests a set can also be made to hold everything or nothing, without contours.
class MARLO_API MX_Contour_Set_Data : public MX_Counted {
public:
    enum class Coverage { contours, everything, nothing };

    // No contours: nothing is inside until a contour is added.
    MX_Contour_Set_Data() noexcept = default;
    explicit MX_Contour_Set_Data(Coverage coverage) noexcept : m_coverage(coverage) {}
    ~MX_Contour_Set_Data() override;

    // Adds a closed contour of `count` points (the last joins the first). False, and nothing added,
    // for a null array, a count below 1, or a set made as everything or nothing.
    bool add_contour(const MX_Point* points, int count);

    bool point_inside(const MX_Point& point) const noexcept;

    Coverage coverage() const noexcept { return m_coverage; }
    // The two values a shared-image request carries of the set (see MX_Image_Request): the number
    // of contours and the number of points over all contours (both 0 for everything or nothing).
    int contour_count() const noexcept { return static_cast<int>(m_contour_ends.size()); }
    int point_count() const noexcept { return static_cast<int>(m_points.size()); }
    // Points of all contours, contour after contour; `contour_size` tells where each ends.
    const MX_Point& point(int index) const noexcept { return m_points[static_cast<std::size_t>(index)]; }
    int contour_size(int contour) const noexcept;

private:
    Coverage m_coverage = Coverage::contours;
    std::vector<MX_Point> m_points;
    std::vector<int> m_contour_ends;  // index one past each contour's last point
};

// ---- Renditions ----

// Rendition modes. Every mode draws the same through the standard helpers; `standard_fill` marks
// shapes the host wants filled by its own scan conversion rather than by a device's shortcut.
namespace mx_mode {
constexpr int normal = 0;
constexpr int standard_fill = 64;
}  // namespace mx_mode

// How the renderer draws: clip region (may be empty: no clipping), current colour (a 32-bit host
// colour, blue in the lowest byte, then green and red), colour index, line weight and mode.
class MARLO_API MX_Rendition {
public:
    const MX_Smart_Pointer<MX_Contour_Set_Data>& contour_set() const noexcept { return m_contour_set; }
    void set_contour_set(const MX_Smart_Pointer<MX_Contour_Set_Data>& set) noexcept { m_contour_set = set; }
    std::uint32_t color() const noexcept { return m_color; }
    void set_color(std::uint32_t color) noexcept { m_color = color; }
    int color_index() const noexcept { return m_color_index; }
    void set_color_index(int index) noexcept { m_color_index = index; }
    float weight() const noexcept { return m_weight; }
    void set_weight(float weight) noexcept { m_weight = weight; }
    int mode() const noexcept { return m_mode; }
    void set_mode(int mode) noexcept { m_mode = mode; }

private:
    MX_Smart_Pointer<MX_Contour_Set_Data> m_contour_set;
    std::uint32_t m_color = 0;
    int m_color_index = 0;
    float m_weight = 1.0f;
    int m_mode = mx_mode::normal;
};

// ---- Bitonal rows ----

// Bitonal formats of packed rows (most significant bit first, each row padded to whole groups
// of 32 pixels, i.e. 4 bytes per 32 pixels begun).
namespace mx_bitonal_format {
// A set bit is lit (white) on a black ground: any colour other than black sets the bit.
constexpr int lit_on_black = 1;
// A set bit is black on a white ground: only black sets the bit.
constexpr int black_on_white = 3;
}  // namespace mx_bitonal_format

// Bytes of one packed bitonal row of `width` pixels.
constexpr int mx_bitonal_row_bytes(int width) noexcept { return width > 0 ? (width + 31) / 32 * 4 : 0; }

// ---- Shared images and their image source ----

struct MX_Image_Request;
struct MX_Image_Strip;

// The image source's callbacks (plain functions, the caller removes the arguments). fetch answers
// the strip of the request's rows, or null; every strip fetched is given back through release.
using MX_Image_Fetch_Routine = MX_Image_Strip* (*)(MX_Image_Request* request, void* user, void** token);
using MX_Image_Release_Routine = void (*)(MX_Image_Strip* strip, void* user, void* token);

// Strip formats a request can ask for.
namespace mx_strip_format {
constexpr int packed_bits = 1;  // packed bitonal rows, palette of 2 entries
constexpr int byte_bits = 2;    // one byte per pixel, palette of 4 entries
constexpr int index8 = 8;       // one byte per pixel, palette of 256 entries
constexpr int rgb32 = 32;       // four bytes per pixel: red, green, blue, then 0xFF (0 transparent)
}  // namespace mx_strip_format

// The rows of an image area: first x, first y, last x, last y (image y grows upwards).
struct MX_Image_Area {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A colour field of a request: red, green, blue for 32-bit strips, else a palette index.
union MX_Image_Request_Color {
    struct {
        unsigned char red, green, blue, unused;
    } rgb;
    std::uint16_t index;
};

// The image-source description: where a shared image's pixels come from. The fields that the
// source does not need are kept (reserved) so that the record has the host's layout; offsets in
// the comments hold for 32-bit addresses.
struct MX_Image_Source_Description {
    std::int32_t reserved_0 = 0;
    std::int32_t reserved_4 = 0;
    std::int32_t reserved_8 = 0;
    MX_Image_Area area;                        // 12: the image's first and last x and y
    MX_Image_Fetch_Routine fetch = nullptr;    // 28: may be null
    MX_Image_Release_Routine release = nullptr;  // 32: may be null
    std::int32_t image_id = 0;     // 36: names the image at its source; requests must carry it
    std::int32_t image_flags = 0;  // 40: its low 16 bits go into requests
    std::int32_t reserved_44 = 0;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // 48: placement, row by row
    std::int32_t red = 0, green = 0, blue = 0;     // 120: the image's colour
    std::int32_t reserved_132 = 0;
    std::int32_t reserved_136 = 0;
    unsigned char direct_drawing = 0;  // 140: 1 asks for pixel-by-pixel drawing
    std::int32_t reserved_144 = 0;
    void* user = nullptr;   // 148: handed to both callbacks
    void* token = nullptr;  // 152: its address goes to fetch, its value to release
    std::int32_t reserved_156 = 0;
    unsigned char busy = 0;  // 160: set by the caller while a strip is out
};

// What a device asks of the image source for one strip (the caller fills it; fields without a
// meaning here are the caller's to zero). Offsets hold for 32-bit addresses.
struct MX_Image_Request {
    MX_Image_Area area;          // 0: the rows wanted, in image coordinates
    MX_Image_Area visible_area;  // 16: the same rows again
    std::int32_t image_id;       // 32: the description's image_id
    std::int32_t image_kind;     // 36: the image kind of the strip (3 RGB, 1 indexed, 0/1 bitonal)
    std::int32_t reserved_40;
    std::int16_t image_flags;    // 44: the description's image_flags (low 16 bits)
    std::int16_t format;         // 46: an mx_strip_format value
    MX_Image_Request_Color background;   // 48
    MX_Image_Request_Color transparent;  // 52: the key transparent pixels get
    MX_Image_Request_Color foreground;   // 56
    std::uint32_t serial;                // 60
    const unsigned char* palette;        // 64: red, green, blue per entry (not for rgb32)
    std::int16_t reserved_68;
    double scale;                        // 72
    double matrix[9];                    // 80: the description's matrix
    unsigned char reserved_152;
    std::int32_t reserved_156[3];
    const std::int32_t* clip_points;     // 168: x, y pairs of the contour set's points, or null
    std::int32_t clip_contour_count;     // 172: the contour set's contour_count(), else 0
    std::int32_t clip_point_count;       // 176: the contour set's point_count(), else 0
    std::int32_t strip_state[3];         // 180
    std::int16_t strip_count;            // 192
    std::int16_t strip_number;           // 194: 1 for the first strip
};

// A strip the source hands out: `rows` is the first byte of the strip's top row; row i starts
// i x stride bytes later. A non-zero stop indicator tells the caller to end the image.
struct MX_Image_Strip {
    const unsigned char* rows = nullptr;  // 0
    std::int32_t stride = 0;              // 4
    std::int32_t row_count = 0;           // 8
    std::int16_t stop = 0;                // 12
    std::int16_t stop_again = 0;          // 14: the second stop indicator
};

// The data record a shared image refers to. Rows are stored top row first.
struct MX_Shared_Image_Data {
    const unsigned char* pixels = nullptr;  // 0: the top row
    std::int32_t row_pitch = 0;             // 4: bytes from one row to the next
    const std::uint32_t* palette = nullptr;  // 8: host colours of the indexes (depths 1 and 8)
    std::int32_t palette_size = 0;          // 12
    MX_Image_Source_Description* source = nullptr;  // 16
    std::int32_t reserved_20 = 0;
    std::int32_t reserved_24 = 0;
    std::int32_t width = 0;                 // 28
    std::int32_t height = 0;                // 32: rows
    std::int32_t transparent_index = -1;    // 36: the index drawn as transparent, -1 none
    std::int32_t depth = 0;                 // 40: bits per pixel: 1, 8 or 32
};

#if defined(__i386__)
static_assert(offsetof(MX_Image_Source_Description, area) == 12, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, fetch) == 28, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, release) == 32, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, image_id) == 36, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, image_flags) == 40, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, matrix) == 48, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, red) == 120, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, blue) == 128, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, direct_drawing) == 140, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, user) == 148, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, token) == 152, "image-source layout");
static_assert(offsetof(MX_Image_Source_Description, busy) == 160, "image-source layout");
static_assert(sizeof(MX_Image_Request) == 196, "request layout");
static_assert(offsetof(MX_Image_Request, visible_area) == 16, "request layout");
static_assert(offsetof(MX_Image_Request, image_kind) == 36, "request layout");
static_assert(offsetof(MX_Image_Request, image_flags) == 44, "request layout");
static_assert(offsetof(MX_Image_Request, format) == 46, "request layout");
static_assert(offsetof(MX_Image_Request, background) == 48, "request layout");
static_assert(offsetof(MX_Image_Request, foreground) == 56, "request layout");
static_assert(offsetof(MX_Image_Request, serial) == 60, "request layout");
static_assert(offsetof(MX_Image_Request, palette) == 64, "request layout");
static_assert(offsetof(MX_Image_Request, scale) == 72, "request layout");
static_assert(offsetof(MX_Image_Request, matrix) == 80, "request layout");
static_assert(offsetof(MX_Image_Request, reserved_152) == 152, "request layout");
static_assert(offsetof(MX_Image_Request, reserved_156) == 156, "request layout");
static_assert(offsetof(MX_Image_Request, clip_points) == 168, "request layout");
static_assert(offsetof(MX_Image_Request, clip_contour_count) == 172, "request layout");
static_assert(offsetof(MX_Image_Request, clip_point_count) == 176, "request layout");
static_assert(offsetof(MX_Image_Request, strip_state) == 180, "request layout");
static_assert(offsetof(MX_Image_Request, strip_count) == 192, "request layout");
static_assert(offsetof(MX_Image_Request, strip_number) == 194, "request layout");
static_assert(offsetof(MX_Image_Strip, stride) == 4, "strip layout");
static_assert(offsetof(MX_Image_Strip, stop) == 12, "strip layout");
static_assert(offsetof(MX_Image_Strip, stop_again) == 14, "strip layout");
static_assert(offsetof(MX_Shared_Image_Data, source) == 16, "shared-image record layout");
static_assert(offsetof(MX_Shared_Image_Data, height) == 32, "shared-image record layout");
static_assert(offsetof(MX_Shared_Image_Data, depth) == 40, "shared-image record layout");
#endif

class MX_Shared_Image;

// The host's image source for a shared image held in memory. Its description's callbacks answer
// each request with a strip of the requested rows, top row first, converted to the requested
// format:
// - rgb32: red, green, blue and 0xFF per pixel; a transparent pixel is the request's transparent
//   key with a top byte of 0;
// - index8, byte_bits, packed_bits: per pixel the entry of the request's palette nearest to the
//   pixel's colour (squared distance over red, green and blue; the lowest index on a tie), never
//   the transparent key's index, which transparent pixels get instead. In packed_bits strips the
//   key is an ordinary entry (two values leave none for transparency): it is chosen like the
//   other, and transparent pixels get it too.
// The source hands the image out 1:1 and unclipped: the scale, the matrix, the clip points and
// the background and foreground fields are kept in the fetch log but do not change the strip.
// fetch answers null when the request's image_id differs from the description's, its area is
// empty or leaves the image, its format is unknown, or a palette format comes without a palette.
// A strip stays allocated until it is released or the source ends.
class MARLO_API MX_Image_Source {
public:
    // What one fetch received, copied since the caller's records go away (the pointer fields of
    // `request` keep the caller's addresses: read the copies below instead).
    struct Fetch_Record {
        MX_Image_Request request{};
        std::vector<unsigned char> palette;      // 3 bytes per entry of the strip format's palette
        std::vector<std::int32_t> clip_points;   // 2 per clip point
        void* user = nullptr;
        bool busy = false;     // the description's busy flag during the fetch
        bool answered = false; // a strip was handed out
    };

    explicit MX_Image_Source(const MX_Shared_Image& image);
    ~MX_Image_Source();
    MX_Image_Source(const MX_Image_Source&) = delete;
    MX_Image_Source& operator=(const MX_Image_Source&) = delete;

    MX_Image_Source_Description& description() noexcept { return m_description; }
    const MX_Image_Source_Description& description() const noexcept { return m_description; }

    const std::vector<Fetch_Record>& fetches() const noexcept { return m_fetches; }
    int releases() const noexcept { return m_releases; }
    // Releases with a token other than the one fetch stored for the strip, or of an unknown strip.
    int bad_releases() const noexcept { return m_bad_releases; }
    // The busy flag at the last release.
    bool busy_at_last_release() const noexcept { return m_busy_at_release; }
    int strips_out() const noexcept { return static_cast<int>(m_strips.size()); }

    // Test switches for the callers' failure paths: the nth fetch from now (1 = the next one)
    // answers null, or answers its strip with the first or the second stop indicator set.
    void fail_fetch(int nth) noexcept { m_fail_at = nth > 0 ? static_cast<int>(m_fetches.size()) + nth : 0; }
    void stop_at_fetch(int nth, bool second_indicator) noexcept {
        m_stop_at = nth > 0 ? static_cast<int>(m_fetches.size()) + nth : 0;
        m_stop_second = second_indicator;
    }

private:
    struct Strip;
    static MX_Image_Strip* fetch_routine(MX_Image_Request* request, void* user, void** token);
    static void release_routine(MX_Image_Strip* strip, void* user, void* token);
    MX_Image_Strip* fetch(MX_Image_Request* request, void** token);
    void release(MX_Image_Strip* strip, void* token);

    const MX_Shared_Image& m_image;
    MX_Image_Source_Description m_description;
    std::vector<Fetch_Record> m_fetches;
    std::vector<std::unique_ptr<Strip>> m_strips;
    int m_releases = 0;
    int m_bad_releases = 0;
    bool m_busy_at_release = false;
    int m_fail_at = 0;
    int m_stop_at = 0;
    bool m_stop_second = false;
};

// A shared image held in memory: width x height pixels of depth 1 (bits with a 2-entry palette,
// by default black and white), 8 (indexes with a 256-entry palette, all black until set) or 32
// (host colours, blue in the lowest byte). Rows are counted from the top (row 0). The image
// source's description spans image x 0 to width - 1 and y 0 to height - 1 (y upwards, so row r
// is image y = height - 1 - r) until `place` moves it. A depth other than 1, 8 and 32 or a size
// below 1 gives an image that is not valid and has no pixels.
class MARLO_API MX_Shared_Image : public MX_Counted {
public:
    MX_Shared_Image(int width, int height, int depth);
    ~MX_Shared_Image() override;
    MX_Shared_Image(const MX_Shared_Image&) = delete;
    MX_Shared_Image& operator=(const MX_Shared_Image&) = delete;

    bool is_valid() const noexcept { return !m_pixels.empty(); }
    int width() const noexcept { return m_data.width; }
    int height() const noexcept { return m_data.height; }
    int depth() const noexcept { return m_data.depth; }

    MX_Shared_Image_Data* data() noexcept { return &m_data; }
    const MX_Shared_Image_Data* data() const noexcept { return &m_data; }
    MX_Image_Source& source() noexcept { return m_source; }
    const MX_Image_Source& source() const noexcept { return m_source; }

    // A pixel's stored value (bit, index or host colour); writes outside the image are ignored,
    // reads there give 0.
    void set_pixel(int x, int row, std::uint32_t value) noexcept;
    std::uint32_t pixel(int x, int row) const noexcept;
    // The host colour a pixel shows (through the palette for depths 1 and 8).
    std::uint32_t color_at(int x, int row) const noexcept;
    bool is_transparent(int x, int row) const noexcept;

    // Palette entries (host colours) for depths 1 and 8; other indexes are ignored.
    void set_palette_entry(int index, std::uint32_t color) noexcept;
    // The index whose pixels are transparent in strips (depths 1 and 8); -1 for none.
    void set_transparent_index(int index) noexcept { m_data.transparent_index = index; }
    // Moves the image's area in image coordinates: first x and y, the last ones follow the size.
    void place(int x0, int y0) noexcept;

private:
    MX_Shared_Image_Data m_data;
    std::vector<unsigned char> m_pixels;
    std::vector<std::uint32_t> m_palette;
    MX_Image_Source m_source;
};

// ---- The standard drawing helpers ----
//
// They draw as the host's renderer does, through the device's own drawing actions: the routine
// of the entry at an action index is called with the entry's owner (the device itself when the
// entry has none). An entry without a routine, or not enabled, draws nothing.
//
// Scan conversion: pixel (x, y) is the unit square centred on the device point (x, y). A filled
// polygon covers the pixels whose centres lie inside it by the even-odd rule; a centre exactly on
// an edge is covered when the polygon lies to its right or above it (left and bottom edges in,
// right and top edges out). So a rectangle with corners (0, 0) and (3, 2) covers columns 0 to 2 of
// rows 0 and 1, a polygon of no area covers nothing, and two shapes that share an edge (the
// triangles of a strip) never cover the same pixel and leave no gap between them. The arithmetic
// is exact over the whole int range. Only the pixels inside the window of the device's renderer
// options (renderer_options()) are visited, so huge coordinates cost no more than the window.
// Each covered pixel goes to the device's dot action (index mx_action::dci_dot) with a null colour,
// so the rendition's colour applies, and with the first point's z. When the rendition has a contour
// set, a pixel is sent only when point_inside answers true for its device point.

// Fills a polygon of `count` points (closed: the last joins the first). Fewer than 3 points, or
// null points, draw nothing. `style`, `edge_weight`, `x_major` and `last_flag` are kept in the
// call log (mx_test) and otherwise do not change the fill: no outline is added.
MARLO_API void MQ_Fill_2DI_Polygon(MX_Renderer_Data* device, const MX_Rendition& rendition, int count,
                                   const MX_DCI_Point* points, int style, int edge_weight, bool x_major,
                                   bool last_flag);

// Fills each triangle of a strip (points i, i + 1, i + 2 for i = 0 to count - 3) as above.
MARLO_API void MQ_Standard_Draw_DCI_Polytriangle(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                                 int count, const MX_DCI_Point* points);

// Image conversion. The device's colour system is the one of its first renderer options; its
// palette (indexed system) that of renderer_options(), its bitonal format that of the first
// renderer options. The rows of the device's system go in one call to its image action:
// - RGB (1): rows of 32-bit host colours to mx_action::rgb32_image;
// - indexed (0): per pixel the palette entry nearest to its colour (squared distance over red,
//   green and blue, the lowest index on a tie) to mx_action::index8_image;
// - bitonal (2): packed rows in the renderer's bitonal format to mx_action::bitonal_image; a
//   renderer format other than the two of mx_bitonal_format draws nothing.
// Rows are handed over top row first with a row pitch in bytes; the start point is the image's
// upper left pixel, the end point its lower right (x + width - 1, y - height + 1). Any other
// colour system draws nothing.

// Draws a shared image of any depth with its upper left corner at `point`. Every pixel is drawn
// (a transparent index only concerns strips of the image source). A null or invalid image draws
// nothing.
MARLO_API void MQ_Standard_Draw_DCI_Image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                          const MX_DCI_Point& point, MX_Shared_Image* image);

// Draws packed bitonal rows in `format` (an mx_bitonal_format value; another draws nothing) over
// the rectangle from `start` to `end` (the smaller to the larger of each coordinate, both ends
// included; the first row is the top row). Each pixel becomes its colour in that format
// (lit_on_black: a set bit white, a clear one black; black_on_white: a set bit black, a clear one
// white), and the picture is drawn as above, with the same start and end points.
MARLO_API void MQ_Standard_Draw_DCI_Bitonal_Image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                                  const MX_DCI_Point& start, const MX_DCI_Point& end,
                                                  int row_pitch, const unsigned char* rows, int format);

// ---- Call log of the helpers, for tests ----

namespace mx_test {
enum class Helper { fill_polygon, polytriangle, image, bitonal_image };

// The arguments of one helper call (the fields of other helpers stay at their defaults). The
// rendition and image are kept as addresses, for identity checks only.
struct Helper_Call {
    Helper helper = Helper::fill_polygon;
    MX_Renderer_Data* device = nullptr;
    const MX_Rendition* rendition = nullptr;
    std::vector<MX_DCI_Point> points;  // polygon or strip points; start and end of a bitonal image;
                                       // the corner of an image
    int style = 0, edge_weight = 0;
    bool x_major = false, last_flag = false;
    int row_pitch = 0, format = 0;
    const MX_Shared_Image* image = nullptr;
};

// Keeps a log of the helper calls while on (off at start: long plots make many calls).
MARLO_API void record_helper_calls(bool on);
MARLO_API const std::vector<Helper_Call>& helper_calls();
MARLO_API void clear_helper_calls();
}  // namespace mx_test
