// Image actions of the colour systems (rows of 8-bit indexes, 32-bit host colours, packed bits)
// with the colour substitution, and the dispatch of the host's shared images.
#include <marlo9_render.h>

#include <algorithm>
#include <cstring>

#include "drawing_actions.h"
#include "drawing_rules.h"
#include "errors.h"
#include "owned.h"
#include "resource_module_ids.h"

namespace {

// The page rectangle of an image action, cut to the page image. Empty (false) when the start
// point lies outside the page or nothing of the rectangle is on the page.
struct Image_Rectangle {
    long long left, top;          // page column and row of the image's first pixel
    long long first_column, last_column, first_row, last_row;  // the part on the page
    int count;        // pixels of a row on the page
    long long skip;   // source pixels left of the page
};

bool image_rectangle(const RASTER_Driver& device, const MX_DCI_Point& start, const MX_DCI_Point& end,
                     Image_Rectangle& r) {
    const long long width = device.raster_width, height = device.raster_height;
    if (start.x < 0 || start.x > width || start.y < 0 || start.y > height) return false;
    const long long column0 = static_cast<long long>(start.x) + device.x_offset;
    const long long column1 = static_cast<long long>(end.x) + device.x_offset;
    const long long row0 = height - (static_cast<long long>(start.y) + device.y_offset);
    const long long row1 = height - (static_cast<long long>(end.y) + device.y_offset);
    r.left = std::min(column0, column1);
    r.top = std::min(row0, row1);
    r.first_column = std::max(r.left, 0LL);
    r.last_column = std::min(std::max(column0, column1), width);
    r.first_row = std::max(r.top, 0LL);
    r.last_row = std::min(std::max(row0, row1), height);
    r.count = static_cast<int>(r.last_column - r.first_column + 1);
    r.skip = r.first_column - r.left;
    return r.first_column <= r.last_column && r.first_row <= r.last_row;
}

[[noreturn]] void raise_no_row_buffer(const wchar_t* action) {
    raise_severe_error(action, load_message_text(IDS_MEMORY_ALLOCATION), revision::rasterdraw);
}

// A printed colour (red, green, blue) as the page stores it: black and white exchanged.
std::uint32_t stored_color(const Color_Bytes& c) {
    return exchange_black_white(c.red | (static_cast<std::uint32_t>(c.green) << 8) | (static_cast<std::uint32_t>(c.blue) << 16));
}

bool any_row_on(const RASTER_Driver& device) {
    return device.convert_color[0] || device.convert_color[1] || device.convert_color[2];
}

}  // namespace

void raster_plotter_draw_index8_image(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& start,
                                      const MX_DCI_Point& end, int row_pitch, const unsigned char* rows) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    Image_Rectangle r;
    if (!image_rectangle(device, start, end, r)) return;
    const int count = r.count;

    const bool substitute = device.change_color != 0;
    Host_Buffer<std::uint8_t> buffer;
    if (substitute) {
        buffer = Host_Buffer<std::uint8_t>(static_cast<std::size_t>(count));
        if (!buffer) raise_no_row_buffer(L"raster_plotter_draw_index8_image");
    }
    const bool to_black = device.draw_to_black != 0, by_rows = !to_black && any_row_on(device);
    for (long long row = r.first_row; row <= r.last_row; ++row) {
        const std::uint8_t* source = rows + (row - r.top) * row_pitch + r.skip;
        const int y = static_cast<int>(row), x = static_cast<int>(r.first_column);
        if (!substitute || (!to_black && !by_rows)) {
            device.page_image.set_index8_pixels(x, y, count, source);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const std::uint8_t v = source[i];
            std::uint8_t out = v;
            if (to_black) {
                out = v == 0 ? 0 : static_cast<std::uint8_t>(device.black_index);
            } else {
                for (int k = 0; k < 3; ++k)
                    if (device.compare_index[k] != -1 && v == static_cast<std::uint8_t>(device.compare_index[k]))
                        out = static_cast<std::uint8_t>(device.swap_index[k]);
            }
            buffer[static_cast<std::size_t>(i)] = out;
        }
        device.page_image.set_index8_pixels(x, y, count, buffer.get());
    }
}

void raster_plotter_draw_rgb32_image(MX_Renderer_Data* owner, const MX_Rendition&, const MX_DCI_Point& start,
                                     const MX_DCI_Point& end, int row_pitch, const std::uint32_t* rows) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    Image_Rectangle r;
    if (!image_rectangle(device, start, end, r)) return;
    const int count = r.count;
    Host_Buffer<std::uint32_t> buffer(static_cast<std::size_t>(count));
    if (!buffer) raise_no_row_buffer(L"raster_plotter_draw_rgb32_image");

    std::uint32_t compare[3], target[3];
    for (int k = 0; k < 3; ++k) {
        compare[k] = stored_color(device.compare_color[k]);
        target[k] = stored_color(device.swap_color[k]);
    }
    const bool substitute = device.change_color != 0, to_black = device.draw_to_black != 0;
    const unsigned char* first_row = reinterpret_cast<const unsigned char*>(rows);
    for (long long row = r.first_row; row <= r.last_row; ++row) {
        const unsigned char* source = first_row + (row - r.top) * row_pitch + r.skip * 4;
        for (int i = 0; i < count; ++i) {
            std::uint32_t p;
            std::memcpy(&p, source + 4 * i, sizeof(p));
            std::uint32_t q = drawing::page_rgb32(p);
            if (substitute) {
                if (to_black) {
                    q |= 0x00FFFFFFu;
                } else {
                    for (int k = 0; k < 3; ++k) {
                        if (device.convert_color[k] && (q & 0x00FFFFFFu) == compare[k]) {
                            q = (q & 0xFF000000u) | target[k];
                            break;
                        }
                    }
                }
            }
            buffer[static_cast<std::size_t>(i)] = q;
        }
        device.page_image.set_rgb32_pixels(static_cast<int>(r.first_column), static_cast<int>(row), count, buffer.get());
    }
}

void raster_plotter_draw_bitonal_image(MX_Renderer_Data* owner, const MX_Rendition& rendition,
                                       const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                       const unsigned char* rows, int format) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    if (format != device.first_renderer_options().bitonal_format()) {
        MQ_Standard_Draw_DCI_Bitonal_Image(owner, rendition, start, end, row_pitch, rows, format);
        return;
    }
    Image_Rectangle r;
    if (!image_rectangle(device, start, end, r)) return;
    const long long width = std::max<long long>(start.x, end.x) - std::min<long long>(start.x, end.x) + 1;
    for (long long row = r.first_row; row <= r.last_row; ++row) {
        // The library skips the pixels left of the page; the row's bits are handed over whole.
        device.page_image.put_bitonal_row(static_cast<int>(r.left), static_cast<int>(row),
                                          static_cast<int>(std::min<long long>(width, r.last_column - r.left + 1)),
                                          rows + (row - r.top) * row_pitch);
    }
}
