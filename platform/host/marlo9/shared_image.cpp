// Shared images held in memory, and their image source: strips of rows converted to the format a
// request asks for, handed out through the description's callbacks.
#include "marlo9_render.h"
#include "render_colors.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace {

std::atomic<std::int32_t> next_image_id{1};

// Bytes of one stored row of the depth, rows starting on 32-bit boundaries; 0 when too wide.
std::int64_t stored_row_bytes(std::int64_t width, int depth) noexcept {
    switch (depth) {
        case 1: return (width + 31) / 32 * 4;
        case 8: return (width + 3) / 4 * 4;
        case 32: return width * 4;
        default: return 0;
    }
}

// Entries of the palette that a strip format comes with; 0 for formats without one, -1 unknown.
int palette_entries_of(int format) noexcept {
    switch (format) {
        case mx_strip_format::packed_bits: return 2;
        case mx_strip_format::byte_bits: return 4;
        case mx_strip_format::index8: return 256;
        case mx_strip_format::rgb32: return 0;
        default: return -1;
    }
}

// Bytes of one strip row of `columns` pixels in the format.
std::int64_t strip_row_bytes(std::int64_t columns, int format) noexcept {
    if (format == mx_strip_format::rgb32) return columns * 4;
    if (format == mx_strip_format::packed_bits) return (columns + 31) / 32 * 4;
    return (columns + 3) / 4 * 4;
}

}  // namespace

// ---- MX_Shared_Image ----

MX_Shared_Image::MX_Shared_Image(int width, int height, int depth) : m_source(*this) {
    m_data.width = width;
    m_data.height = height;
    m_data.depth = depth;
    m_data.source = &m_source.description();
    place(0, 0);
    const std::int64_t pitch = width > 0 ? stored_row_bytes(width, depth) : 0;
    if (pitch <= 0 || height <= 0 || pitch > std::numeric_limits<std::int32_t>::max() ||
        std::uint64_t(pitch) * std::uint64_t(height) > std::numeric_limits<std::size_t>::max() / 2)
        return;
    try {
        m_pixels.assign(std::size_t(pitch) * std::size_t(height), 0);
        if (depth == 1) m_palette = {0x000000u, 0xFFFFFFu};
        if (depth == 8) m_palette.assign(256, 0);
    } catch (const std::bad_alloc&) {
        m_pixels.clear();
        m_palette.clear();
        return;
    }
    m_data.pixels = m_pixels.data();
    m_data.row_pitch = static_cast<std::int32_t>(pitch);
    m_data.palette = m_palette.empty() ? nullptr : m_palette.data();
    m_data.palette_size = static_cast<std::int32_t>(m_palette.size());
}

MX_Shared_Image::~MX_Shared_Image() = default;

void MX_Shared_Image::set_pixel(int x, int row, std::uint32_t value) noexcept {
    if (!is_valid() || x < 0 || x >= width() || row < 0 || row >= height()) return;
    unsigned char* line = m_pixels.data() + std::size_t(row) * std::size_t(m_data.row_pitch);
    switch (depth()) {
        case 1: {
            const unsigned char bit = static_cast<unsigned char>(0x80u >> (x % 8));
            line[x / 8] = static_cast<unsigned char>(value ? line[x / 8] | bit : line[x / 8] & ~bit);
            return;
        }
        case 8: line[x] = static_cast<unsigned char>(value); return;
        default:
            for (int i = 0; i < 4; ++i) line[4 * x + i] = static_cast<unsigned char>(value >> (8 * i));
            return;
    }
}

std::uint32_t MX_Shared_Image::pixel(int x, int row) const noexcept {
    if (!is_valid() || x < 0 || x >= width() || row < 0 || row >= height()) return 0;
    const unsigned char* line = m_pixels.data() + std::size_t(row) * std::size_t(m_data.row_pitch);
    switch (depth()) {
        case 1: return (line[x / 8] >> (7 - x % 8)) & 1u;
        case 8: return line[x];
        default: {
            std::uint32_t value = 0;
            for (int i = 0; i < 4; ++i) value |= std::uint32_t(line[4 * x + i]) << (8 * i);
            return value;
        }
    }
}

std::uint32_t MX_Shared_Image::color_at(int x, int row) const noexcept {
    const std::uint32_t value = pixel(x, row);
    if (depth() == 32) return value;
    return value < m_palette.size() ? m_palette[value] : 0;
}

bool MX_Shared_Image::is_transparent(int x, int row) const noexcept {
    return depth() != 32 && m_data.transparent_index >= 0 &&
           pixel(x, row) == std::uint32_t(m_data.transparent_index);
}

void MX_Shared_Image::set_palette_entry(int index, std::uint32_t color) noexcept {
    if (index >= 0 && std::size_t(index) < m_palette.size()) m_palette[std::size_t(index)] = color;
}

void MX_Shared_Image::place(int x0, int y0) noexcept {
    MX_Image_Area& area = m_source.description().area;
    area.x0 = x0;
    area.y0 = y0;
    area.x1 = static_cast<std::int32_t>(std::int64_t(x0) + width() - 1);
    area.y1 = static_cast<std::int32_t>(std::int64_t(y0) + height() - 1);
}

// ---- MX_Image_Source ----

struct MX_Image_Source::Strip {
    MX_Image_Strip record;
    std::vector<unsigned char> bytes;
};

MX_Image_Source::MX_Image_Source(const MX_Shared_Image& image) : m_image(image) {
    m_description.fetch = &fetch_routine;
    m_description.release = &release_routine;
    m_description.user = this;
    m_description.image_id = next_image_id++;
}

MX_Image_Source::~MX_Image_Source() = default;

MX_Image_Strip* MX_Image_Source::fetch_routine(MX_Image_Request* request, void* user, void** token) {
    return user ? static_cast<MX_Image_Source*>(user)->fetch(request, token) : nullptr;
}

void MX_Image_Source::release_routine(MX_Image_Strip* strip, void* user, void* token) {
    if (user) static_cast<MX_Image_Source*>(user)->release(strip, token);
}

MX_Image_Strip* MX_Image_Source::fetch(MX_Image_Request* request, void** token) {
    m_fetches.emplace_back();
    Fetch_Record& record = m_fetches.back();
    const int number = static_cast<int>(m_fetches.size());
    record.user = m_description.user;
    record.busy = m_description.busy != 0;
    if (!request) return nullptr;
    record.request = *request;
    const int format = request->format;
    const int palette_size = palette_entries_of(format);
    if (palette_size > 0 && request->palette)
        record.palette.assign(request->palette, request->palette + 3 * palette_size);
    if (request->clip_points && request->clip_point_count > 0)
        record.clip_points.assign(request->clip_points, request->clip_points + 2 * request->clip_point_count);
    if (number == m_fail_at) return nullptr;

    const MX_Image_Area& image = m_description.area;
    const MX_Image_Area& area = request->area;
    if (request->image_id != m_description.image_id || palette_size < 0 ||
        (palette_size > 0 && !request->palette) || !m_image.is_valid())
        return nullptr;
    if (area.x0 > area.x1 || area.y0 > area.y1 || area.x0 < image.x0 || area.x1 > image.x1 ||
        area.y0 < image.y0 || area.y1 > image.y1)
        return nullptr;

    const std::int64_t columns = std::int64_t(area.x1) - area.x0 + 1;
    const std::int64_t rows = std::int64_t(area.y1) - area.y0 + 1;
    const std::int64_t stride = strip_row_bytes(columns, format);
    auto strip = std::make_unique<Strip>();
    strip->bytes.assign(std::size_t(stride * rows), 0);
    const int key = format == mx_strip_format::rgb32 ? -1 : request->transparent.index;
    // Packed bits have no spare value for transparency: their key is an ordinary entry.
    const bool skip_key = format != mx_strip_format::packed_bits && key >= 0 && key < palette_size;
    mx_render::Nearest_Entry_Cache nearest(request->palette, palette_size, skip_key ? key : -1);
    for (std::int64_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(image.y1 - (area.y1 - i));  // strip row 0 is the top row
        unsigned char* out = strip->bytes.data() + i * stride;
        for (std::int64_t k = 0; k < columns; ++k) {
            const int x = static_cast<int>(area.x0 - image.x0 + k);
            const bool transparent = m_image.is_transparent(x, row);
            if (format == mx_strip_format::rgb32) {
                const MX_Image_Request_Color& key_color = request->transparent;
                const std::uint32_t color = m_image.color_at(x, row);
                unsigned char* pixel = out + 4 * k;
                pixel[0] = transparent ? key_color.rgb.red : static_cast<unsigned char>(mx_render::red_of(color));
                pixel[1] = transparent ? key_color.rgb.green : static_cast<unsigned char>(mx_render::green_of(color));
                pixel[2] = transparent ? key_color.rgb.blue : static_cast<unsigned char>(mx_render::blue_of(color));
                pixel[3] = transparent ? 0 : 0xFF;
                continue;
            }
            const int index = transparent ? key : nearest(m_image.color_at(x, row));
            if (format == mx_strip_format::packed_bits) {
                if (index & 1) out[k / 8] = static_cast<unsigned char>(out[k / 8] | (0x80u >> (k % 8)));
            } else {
                out[k] = static_cast<unsigned char>(index);
            }
        }
    }
    strip->record.rows = strip->bytes.data();
    strip->record.stride = static_cast<std::int32_t>(stride);
    strip->record.row_count = static_cast<std::int32_t>(rows);
    if (number == m_stop_at) (m_stop_second ? strip->record.stop_again : strip->record.stop) = 1;
    MX_Image_Strip* answer = &strip->record;
    if (token) *token = answer;
    m_strips.push_back(std::move(strip));
    record.answered = true;
    return answer;
}

void MX_Image_Source::release(MX_Image_Strip* strip, void* token) {
    ++m_releases;
    m_busy_at_release = m_description.busy != 0;
    const auto held = std::find_if(m_strips.begin(), m_strips.end(),
                                   [strip](const std::unique_ptr<Strip>& s) { return &s->record == strip; });
    if (held == m_strips.end()) {
        ++m_bad_releases;
        return;
    }
    if (token != strip) ++m_bad_releases;
    m_strips.erase(held);
}
