// Shared images: the dispatch of the host's images, and the drawing of 8-bit shared images from
// strips that the image's source delivers in the page's pixel format.
#include <marlo9_render.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "drawing_actions.h"
#include "drawing_rules.h"
#include "errors.h"
#include "owned.h"
#include "page_setup.h"
#include "resource_module_ids.h"

namespace {
constexpr const wchar_t action_name[] = L"raster_plotter_draw_dci_ism_image";
constexpr long long strip_bytes = 524288;
constexpr int transparent_index = 254;
constexpr long long max_image_width = 1LL << 26;
constexpr std::uint32_t transparent_key = 42u | (78u << 8) | (87u << 16);

void advance_serial(RASTER_Driver& device) {
    device.image_serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(device.image_serial) + 1u);
    if (device.image_serial == 0) device.image_serial = 1;
}

int truncate_to_int(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

int clamp_to_int(long long value) {
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

MX_Image_Request_Color rgb(unsigned red, unsigned green, unsigned blue) {
    MX_Image_Request_Color color{};
    color.rgb.red = static_cast<unsigned char>(red);
    color.rgb.green = static_cast<unsigned char>(green);
    color.rgb.blue = static_cast<unsigned char>(blue);
    return color;
}

MX_Image_Request_Color index(unsigned value) {
    MX_Image_Request_Color color{};
    color.index = static_cast<std::uint16_t>(value);
    return color;
}
}  // namespace

void raster_plotter_draw_dci_ism_image(MX_Renderer_Data* owner, const MX_Rendition& rendition,
                                       const MX_DCI_Point& corner, MX_Image_Source_Description* description) {
    RASTER_Driver& device = drawing::device_of(owner);
    const long long px = static_cast<long long>(corner.x) + device.x_offset;
    const long long py = static_cast<long long>(corner.y) + device.y_offset;
    device.make_current_driver(&device);
    if (!description) return;

    const MX_Image_Area area = description->area;
    const long long width = static_cast<long long>(area.x1) - area.x0 + 1;
    const long long height = static_cast<long long>(area.y1) - area.y0 + 1;

    advance_serial(device);
    MX_Image_Request request{};
    request.area = area;
    request.image_id = description->image_id;
    request.image_flags = static_cast<std::int16_t>(description->image_flags & 0xFFFF);
    request.scale = 1.0;
    std::memcpy(request.matrix, description->matrix, sizeof(request.matrix));
    request.background = rgb(device.background_color & 0xFF, (device.background_color >> 8) & 0xFF,
                             (device.background_color >> 16) & 0xFF);
    request.transparent = rgb(42, 78, 87);
    request.foreground = rgb(description->red & 0xFF, description->green & 0xFF, description->blue & 0xFF);

    const MX_Smart_Pointer<MX_Contour_Set_Data>& contour = rendition.contour_set();
    std::uint32_t temporary_palette[Raster_Buffer::palette_size];
    unsigned char request_palette[3 * Raster_Buffer::palette_size] = {};
    int format = 0, kind = 0;
    bool paste_mode = true;
    long long row_bytes = 0;
    switch (device.color_system) {
        case MX_Color_Indexed:
            advance_serial(device);
            format = mx_strip_format::index8;
            kind = RASTER_KIND_INDEX8;
            for (int i = 0; i < Raster_Buffer::palette_size; ++i) {
                const MX_Palette_Color& entry = device.palette.entry(i);
                temporary_palette[i] = entry.red | (static_cast<std::uint32_t>(entry.green) << 8) |
                                       (static_cast<std::uint32_t>(entry.blue) << 16) |
                                       (i == transparent_index ? 0u : 0xFF000000u);
                request_palette[3 * i] = entry.red;
                request_palette[3 * i + 1] = entry.green;
                request_palette[3 * i + 2] = entry.blue;
            }
            request.background = index(0);
            request.transparent = index(transparent_index);
            request.foreground = index(static_cast<unsigned>(rendition.color_index()) & 0xFF);
            row_bytes = (width + 3) / 4 * 4;
            break;
        case MX_Color_RGB:
            format = mx_strip_format::rgb32;
            kind = RASTER_KIND_RGB32;
            paste_mode = description->direct_drawing != 1 && !contour;
            row_bytes = width * 4;
            break;
        case MX_Color_Bitonal: {
            const bool white_background = (device.background_color & 0xFFFFFFu) != 0;
            const unsigned char white_black[12] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255};
            std::memcpy(request_palette, white_black, sizeof(white_black));
            if (white_background && description->direct_drawing == 0 && contour) {
                format = mx_strip_format::packed_bits;
                kind = RASTER_KIND_BITONAL;
                request.background = index(0);
                request.transparent = index(0);
                request.foreground = index(1);
                row_bytes = (width + 31) / 32 * 4;
            } else {
                advance_serial(device);
                format = mx_strip_format::byte_bits;
                kind = RASTER_KIND_INDEX8;
                paste_mode = false;
                request.background = index(white_background ? 2 : 1);
                request.transparent = index(0);
                request.foreground = index(white_background ? 1 : 2);
                row_bytes = (width + 3) / 4 * 4;
            }
            break;
        }
        default:
            raise_severe_error(action_name, load_message_text(IDS_INVALID_COLOR_SYSTEM), revision::rasterdraw);
    }
    request.image_kind = kind;
    request.format = static_cast<std::int16_t>(format);
    request.serial = static_cast<std::uint32_t>(device.image_serial);
    request.palette = request_palette;  // for RGB strips the entries stay unfilled
    // An area no page holds (the host's description is outside input) is not drawn at all.
    if (width < 1 || height < 1 || width > max_image_width) return;

    Host_Buffer<std::int32_t> clip_points;
    if (contour) {
        const int points = contour->point_count();
        clip_points = Host_Buffer<std::int32_t>(2 * static_cast<std::size_t>(points > 0 ? points : 1));
        if (!clip_points) raise_error(MSG_MEMORY_ALLOCATION, action_name, load_message_text(IDS_MEMORY_ALLOCATION), revision::rasterdraw);
        for (int i = 0; i < points; ++i) {
            float_to_nearest_int(&contour->point(i).x, clip_points[2 * static_cast<std::size_t>(i)]);
            float_to_nearest_int(&contour->point(i).y, clip_points[2 * static_cast<std::size_t>(i) + 1]);
        }
        request.clip_points = clip_points.get();
        request.clip_contour_count = contour->contour_count();
        request.clip_point_count = points;
    }

    long long rows_per_strip = row_bytes > 0 ? strip_bytes / row_bytes : 1;
    if (rows_per_strip < 1) rows_per_strip = 1;
    if (rows_per_strip > height) rows_per_strip = height;
    request.strip_count = static_cast<std::int16_t>((height + rows_per_strip - 1) / rows_per_strip);
    request.strip_number = 1;

    Host_Buffer<std::uint32_t> strip_buffer;
    if (format == mx_strip_format::rgb32) {
        strip_buffer = Host_Buffer<std::uint32_t>(static_cast<std::size_t>(width) + 1);
        if (!strip_buffer) return;  // no room for one row: the image cannot be drawn
    }

    Raster_Buffer temporary;
    const long long page_height = device.raster_height;
    for (long long remaining = height; remaining > 0;) {
        const long long rows = rows_per_strip < remaining ? rows_per_strip : remaining;
        request.area.y0 = static_cast<std::int32_t>(area.y0 + remaining - rows);
        request.area.y1 = static_cast<std::int32_t>(area.y0 + remaining - 1);
        request.visible_area = request.area;
        request.strip_state[0] = request.strip_state[1] = request.strip_state[2] = 0;

        if (paste_mode && (!temporary.image() || temporary.height() != rows)) {
            if (format == mx_strip_format::index8)
                temporary.allocate_palettized(static_cast<int>(width), static_cast<int>(rows), temporary_palette);
            else
                temporary.allocate(static_cast<int>(width), static_cast<int>(rows), kind, 1);
            if (!temporary.is_valid() || !temporary.write_access()) break;
        }
        if (device.is_cancelled()) break;

        description->busy = 1;
        if (!description->fetch) break;
        MX_Image_Strip* strip = description->fetch(&request, description->user, &description->token);
        ++request.strip_number;
        if (!strip) break;
        const bool stop = strip->stop != 0 || strip->stop_again != 0;
        const long long top = page_height - remaining - py + 1;
        for (long long i = 0; !stop && i < rows; ++i) {
            const unsigned char* source = strip->rows + i * strip->stride;
            const long long row = top + i;
            switch (format) {
                case mx_strip_format::byte_bits:
                    for (long long k = 0; k < width; ++k) {
                        if (source[k] == 1)
                            drawing::write_pixel(device, px + k, row, drawing::Pixel{MX_Color_Bitonal, 1});
                        else if (source[k] == 2 || source[k] == 3)
                            drawing::write_pixel(device, px + k, row, drawing::Pixel{MX_Color_Bitonal, 0});
                    }
                    break;
                case mx_strip_format::packed_bits:
                    temporary.put_bitonal_row(0, static_cast<int>(i), static_cast<int>(width), source);
                    break;
                case mx_strip_format::index8:
                    for (long long k = 0; k < width; ++k)
                        temporary.set_index8_pixel(static_cast<int>(k), static_cast<int>(i), source[k]);
                    break;
                default:
                    std::memcpy(strip_buffer.get(), source, static_cast<std::size_t>(width) * 4);
                    for (long long k = 0; k < width; ++k) {
                        const std::uint32_t pixel = exchange_black_white(strip_buffer[static_cast<std::size_t>(k)]);
                        if (paste_mode) {
                            temporary.set_rgb32_pixel(static_cast<int>(k), static_cast<int>(i), pixel);
                        } else if ((pixel & 0xFF000000u) != 0 && (pixel & 0x00FFFFFFu) != transparent_key) {
                            drawing::write_pixel(device, px + k, row, drawing::Pixel{MX_Color_RGB, pixel});
                        }
                    }
            }
        }
        if (paste_mode && !stop) {
            if (KviRegion* region = temporary.region(static_cast<int>(width), static_cast<int>(rows), 0, 0))
                device.page_image.paste(region, clamp_to_int(px), clamp_to_int(top), format == mx_strip_format::index8 ? 1 : 0);
        }
        // Every strip fetched goes back to its source, a stopping one too.
        description->busy = 0;
        if (description->release) description->release(strip, description->user, description->token);
        if (stop) break;
        remaining -= rows;
    }
}

void raster_plotter_draw_image(MX_Renderer_Data* owner, const MX_Rendition& rendition, const MX_DCI_Point& point,
                               MX_Shared_Image* image) {
    RASTER_Driver& device = drawing::device_of(owner);
    device.make_current_driver(&device);
    if (!image) return;
    const MX_Shared_Image_Data* data = image->data();
    if (data->depth == 8) {
        const MX_DCI_Point lower_left{point.x, clamp_to_int(static_cast<long long>(point.y) - data->height + 1), point.z};
        raster_plotter_draw_dci_ism_image(owner, rendition, lower_left, data->source);
    } else {
        MQ_Standard_Draw_DCI_Image(owner, rendition, point, image);
    }
}

void raster_plotter_draw_image_3d(MX_Renderer_Data* owner, const MX_Rendition& rendition, const MX_Point& position,
                                  MX_Shared_Image* image) {
    raster_plotter_draw_image(owner, rendition,
                              MX_DCI_Point{truncate_to_int(position.x), truncate_to_int(position.y), truncate_to_int(position.z)},
                              image);
}
