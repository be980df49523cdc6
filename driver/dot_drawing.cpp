// Dots, filled triangle strips and clearing of the page image.
#include <marlo9_render.h>

#include <algorithm>

#include "drawing_actions.h"
#include "drawing_rules.h"
#include "errors.h"
#include "resource_module_ids.h"

using drawing::Pixel;

namespace {
constexpr int enlarged_block_threshold = 600;  // above it a dot is 4 x 4 pixels, else 2 x 2
constexpr int standard_drawing_mode = 64;
constexpr double edge_weight_factor = static_cast<double>(0.1f);

[[noreturn]] void raise_invalid_color_system(const wchar_t* action) {
    raise_severe_error(action, load_message_text(IDS_INVALID_COLOR_SYSTEM), revision::rasterdraw);
}

bool inside(const MX_Smart_Pointer<MX_Contour_Set_Data>& contour, long long x, long long y, int z) {
    return !contour || contour->point_inside(MX_Point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}
}  // namespace

namespace drawing {
bool pixel_value(const RASTER_Driver& device, const MX_Rendition& rendition, const std::uint32_t* color, Pixel& pixel) {
    pixel.system = device.color_system;
    switch (device.color_system) {
        case MX_Color_Indexed:
            pixel.value = (color ? *color : static_cast<std::uint32_t>(rendition.color_index())) & 0xFFu;
            return true;
        case MX_Color_RGB:
            pixel.value = page_rgb32(color ? *color : rendition.color());
            return true;
        case MX_Color_Bitonal:
            pixel.value = static_cast<std::uint32_t>(bitonal_bit(color ? *color : rendition.color(), device.background_color));
            return true;
        default:
            return false;
    }
}
}  // namespace drawing

void raster_plotter_draw_dci_dot(MX_Renderer_Data* owner, const MX_Rendition& rendition, const MX_DCI_Point& point,
                                 const std::uint32_t* color) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    const int width = device.raster_width, height = device.raster_height;
    if (point.x < 0 || point.x > width || point.y < 0 || point.y > height) return;
    const MX_Smart_Pointer<MX_Contour_Set_Data> contour = rendition.contour_set();  // held while testing
    if (!inside(contour, point.x, point.y, point.z)) return;
    Pixel pixel;
    if (!drawing::pixel_value(device, rendition, color, pixel)) raise_invalid_color_system(L"raster_plotter_draw_dci_dot");
    drawing::write_pixel(device, static_cast<long long>(point.x) + device.x_offset,
                         static_cast<long long>(height) - (static_cast<long long>(point.y) + device.y_offset), pixel);
}

void raster_plotter_draw_over400dpi_dci_dot(MX_Renderer_Data* owner, const MX_Rendition& rendition,
                                            const MX_DCI_Point& point, const std::uint32_t* color) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    Pixel pixel;
    if (!drawing::pixel_value(device, rendition, color, pixel))
        raise_invalid_color_system(L"raster_plotter_draw_over400dpi_dci_dot");

    const long long width = device.raster_width, height = device.raster_height;
    const long long x = static_cast<long long>(point.x) + device.x_offset;
    const long long yd = static_cast<long long>(point.y) + device.y_offset;
    const MX_Smart_Pointer<MX_Contour_Set_Data> contour = rendition.contour_set();
    // The block is moved inside the page image where it would leave it, never cut.
    long long x0, y0, size;
    if (device.resolution > enlarged_block_threshold) {
        size = 4;
        x0 = x > width - 3 ? width - 3 : (x > 0 ? x - 1 : 0);
        y0 = height - yd - 2;
        if (y0 < 0) y0 = 0;
        if (y0 > height - 3) y0 = height - 3;
    } else {
        size = 2;
        x0 = x > width - 1 ? width - 1 : (x > 0 ? x : 0);
        y0 = height - yd;  // the dot's own row, and the row below it
        if (y0 > height - 1) y0 = height - 1;
        if (y0 < 0) y0 = 0;
    }
    // Without a contour the whole block is written at once; a page too small for it takes the
    // pixel-by-pixel way, which skips what falls outside.
    if (!contour && drawing::write_block(device, x0, y0, static_cast<int>(size), pixel)) return;
    for (long long i = 0; i < size; ++i)
        for (long long j = 0; j < size; ++j)
            if (inside(contour, x0 + i, height - (y0 + j), point.z)) drawing::write_pixel(device, x0 + i, y0 + j, pixel);
}

void raster_plotter_draw_polytriangle(MX_Renderer_Data* owner, const MX_Rendition& rendition, int count,
                                      const MX_DCI_Point* points) {
    RASTER_Driver& device = drawing::device_of(owner);
    if (!drawing::begin_action(device, true)) return;
    if (rendition.contour_set() || rendition.mode() == standard_drawing_mode) {
        MQ_Standard_Draw_DCI_Polytriangle(owner, rendition, count, points);
        return;
    }
    const float weight = rendition.weight() > 0.0f ? rendition.weight() : 1.0f;
    // Far beyond any page: kept within int so that the conversion is defined.
    const double edge = device.resolution * edge_weight_factor * weight;
    const int edge_weight = edge >= 2147483647.0 ? 2147483647 : (edge < 1.0 ? 1 : static_cast<int>(edge));
    for (int i = 0; i + 2 < count; ++i) {
        const MX_DCI_Point* triangle = points + i;
        long long min_x = triangle[0].x, max_x = min_x, min_y = triangle[0].y, max_y = min_y;
        for (int k = 1; k < 3; ++k) {
            min_x = std::min<long long>(min_x, triangle[k].x);
            max_x = std::max<long long>(max_x, triangle[k].x);
            min_y = std::min<long long>(min_y, triangle[k].y);
            max_y = std::max<long long>(max_y, triangle[k].y);
        }
        const bool wide = (max_x - min_x) > (max_y - min_y);
        MQ_Fill_2DI_Polygon(owner, rendition, 3, triangle, 1, edge_weight, wide, false);
    }
}

void raster_plotter_clear_drawing_buffer(MX_Renderer_Data* owner) {
    RASTER_Driver& device = drawing::device_of(owner);
    drawing::begin_action(device, false);
    const int system = device.color_system;
    if (system != MX_Color_Indexed && system != MX_Color_RGB && system != MX_Color_Bitonal)
        raise_invalid_color_system(L"raster_plotter_clear_drawing_buffer");
    device.page_image.clear();
}
