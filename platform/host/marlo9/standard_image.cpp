// The host's standard image helpers: a shared image or bitonal rows of another format become rows
// of the device's colour system, handed to the device's image action of that system.
#include "marlo9_render.h"
#include "render_colors.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace {

template <class T>
std::unique_ptr<T[]> allocate_zeroed(std::size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// The routine and owner of an installed, enabled action entry; null routine when there is none.
template <class Routine>
Routine* installed(MX_Renderer_Data* device, int index, MX_Renderer_Data*& owner) {
    const MX_Drawing_Action& entry = device->action(index);
    if (!entry.routine || !entry.enabled) return nullptr;
    owner = entry.owner ? entry.owner : device;
    return mx_action_cast<Routine>(entry.routine);
}

// The device's palette as red, green, blue per entry.
void palette_entries(MX_Renderer_Data* device, unsigned char* entries) {
    const MX_Renderer_Options* options = device->renderer_options();
    const MX_Palette& palette = options ? options->palette() : device->first_renderer_options().palette();
    for (int i = 0; i < MX_Palette::size; ++i) {
        const MX_Palette_Color& color = palette.entry(i);
        entries[3 * i] = color.red;
        entries[3 * i + 1] = color.green;
        entries[3 * i + 2] = color.blue;
    }
}

// Whether a colour sets the bit in a bitonal format (only the two known formats come here).
bool sets_bit(std::uint32_t color, int format) noexcept {
    const bool black = mx_render::is_black(color);
    return format == mx_bitonal_format::black_on_white ? black : !black;
}

bool known_format(int format) noexcept {
    return format == mx_bitonal_format::lit_on_black || format == mx_bitonal_format::black_on_white;
}

// Draws a picture of width x height host colours (color_at(column, row), row 0 on top) over the
// rectangle from start to end through the image action of the device's colour system.
template <class Color_At>
void draw_picture(MX_Renderer_Data* device, const MX_Rendition& rendition, const MX_DCI_Point& start,
                  const MX_DCI_Point& end, std::size_t width, std::size_t height, Color_At color_at) {
    if (width == 0 || height == 0) return;
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / 4;
    if (width > limit / height || width > std::size_t(std::numeric_limits<int>::max() / 4)) return;
    const std::size_t pixels = width * height;
    MX_Renderer_Data* owner = nullptr;
    switch (device->first_renderer_options().color_system()) {
        case MX_Color_Indexed: {
            auto* routine = installed<MX_Index8_Image_Action>(device, mx_action::index8_image, owner);
            if (!routine) return;
            unsigned char entries[3 * MX_Palette::size];
            palette_entries(device, entries);
            mx_render::Nearest_Entry_Cache nearest(entries, MX_Palette::size, -1);
            auto rows = allocate_zeroed<unsigned char>(pixels);
            if (!rows) return;
            for (std::size_t r = 0; r < height; ++r)
                for (std::size_t k = 0; k < width; ++k)
                    rows[r * width + k] = static_cast<unsigned char>(nearest(color_at(k, r)));
            routine(owner, rendition, start, end, static_cast<int>(width), rows.get());
            return;
        }
        case MX_Color_RGB: {
            auto* routine = installed<MX_RGB32_Image_Action>(device, mx_action::rgb32_image, owner);
            if (!routine) return;
            auto rows = allocate_zeroed<std::uint32_t>(pixels);
            if (!rows) return;
            for (std::size_t r = 0; r < height; ++r)
                for (std::size_t k = 0; k < width; ++k) rows[r * width + k] = color_at(k, r);
            routine(owner, rendition, start, end, static_cast<int>(width * 4), rows.get());
            return;
        }
        case MX_Color_Bitonal: {
            const int format = device->first_renderer_options().bitonal_format();
            if (!known_format(format)) return;
            auto* routine = installed<MX_Bitonal_Image_Action>(device, mx_action::bitonal_image, owner);
            if (!routine) return;
            const std::size_t pitch = static_cast<std::size_t>(mx_bitonal_row_bytes(static_cast<int>(width)));
            auto rows = allocate_zeroed<unsigned char>(pitch * height);
            if (!rows) return;
            for (std::size_t r = 0; r < height; ++r)
                for (std::size_t k = 0; k < width; ++k)
                    if (sets_bit(color_at(k, r), format))
                        rows[r * pitch + k / 8] |= static_cast<unsigned char>(0x80u >> (k % 8));
            routine(owner, rendition, start, end, static_cast<int>(pitch), rows.get(), format);
            return;
        }
        default:
            return;
    }
}

}  // namespace

void MQ_Standard_Draw_DCI_Image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                const MX_DCI_Point& point, MX_Shared_Image* image) {
    if (mx_render::recording_calls()) {
        mx_test::Helper_Call call;
        call.helper = mx_test::Helper::image;
        call.device = device;
        call.rendition = &rendition;
        call.points.push_back(point);
        call.image = image;
        mx_render::record_call(std::move(call));
    }
    if (!device || !image || !image->is_valid()) return;
    const std::int64_t right = std::int64_t(point.x) + image->width() - 1;
    const std::int64_t bottom = std::int64_t(point.y) - image->height() + 1;
    if (right > std::numeric_limits<int>::max() || bottom < std::numeric_limits<int>::min()) return;
    const MX_DCI_Point end{static_cast<int>(right), static_cast<int>(bottom), point.z};
    const MX_Shared_Image& source = *image;
    draw_picture(device, rendition, point, end, std::size_t(image->width()), std::size_t(image->height()),
                 [&source](std::size_t k, std::size_t r) { return source.color_at(int(k), int(r)); });
}

void MQ_Standard_Draw_DCI_Bitonal_Image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                        const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                        const unsigned char* rows, int format) {
    if (mx_render::recording_calls()) {
        mx_test::Helper_Call call;
        call.helper = mx_test::Helper::bitonal_image;
        call.device = device;
        call.rendition = &rendition;
        call.points = {start, end};
        call.row_pitch = row_pitch;
        call.format = format;
        mx_render::record_call(std::move(call));
    }
    if (!device || !rows || !known_format(format)) return;
    const std::int64_t dx = std::int64_t(end.x) - start.x, dy = std::int64_t(end.y) - start.y;
    const std::size_t width = std::size_t(dx < 0 ? -dx : dx) + 1;
    const std::size_t height = std::size_t(dy < 0 ? -dy : dy) + 1;
    const std::uint32_t set_color = format == mx_bitonal_format::black_on_white ? 0x000000u : 0xFFFFFFu;
    const std::uint32_t clear_color = set_color ^ 0xFFFFFFu;
    draw_picture(device, rendition, start, end, width, height,
                 [=](std::size_t k, std::size_t r) {
                     const unsigned char* row = rows + std::ptrdiff_t(r) * row_pitch;
                     return (row[k / 8] & (0x80u >> (k % 8))) ? set_color : clear_color;
                 });
}
