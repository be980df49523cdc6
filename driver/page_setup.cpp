// Resolution and page set-up: the resolution of the selected entry, the raster size from the
// printable area of the selected media, the dot routine, the renderer settings and the print
// values of the resolution.
#include "raster_driver.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "drawing_actions.h"
#include "errors.h"
#include "page_setup.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::establish_configuration";
constexpr const wchar_t* source_file = source_path::raster;
constexpr unsigned char millimetres = 1;
constexpr double millimetres_per_inch = static_cast<double>(25.4f);  // the single-precision constant
constexpr std::int32_t other_units_resolution = 100;
constexpr std::int32_t enlarged_dot_threshold = 400;
constexpr std::int32_t raster_width_margin = 10;

// Far beyond any page, yet small enough that the job's row buffers stay within 32-bit sizes.
constexpr std::int64_t extent_limit = std::int64_t{1} << 26;

std::int32_t clamp_extent(std::int64_t extent) {
    return static_cast<std::int32_t>(extent > extent_limit ? extent_limit : (extent < 0 ? 0 : extent));
}

// X dpi truncated toward zero; a value no int holds saturates.
std::int32_t truncate_dpi(float dpi) {
    if (std::isnan(dpi)) return 0;
    if (dpi >= 2147483647.0f) return INT_MAX;
    if (dpi <= -2147483648.0f) return INT_MIN;
    return static_cast<std::int32_t>(dpi);
}

template <class T>
const T& require(const MX_Smart_Pointer<T>& object) {
    if (!object) raise_error(MSG_UNEXPECTED_NULL, operation, source_file, revision::raster);
    return *object;
}
}  // namespace

void float_to_nearest_int(const float* value, std::int32_t& result) {
    std::uint32_t bits;
    std::memcpy(&bits, value, sizeof(bits));
    const bool negative = (bits >> 31) != 0;
    const int e = static_cast<int>((bits >> 23) & 0xFF);
    if (e <= 125) {
        result = 0;
        return;
    }
    if (e > 157) {  // magnitude 2^31 or more: outside the routine's range, saturate
        result = negative ? INT_MIN : INT_MAX;
        return;
    }
    const std::uint32_t m = ((bits & 0x7FFFFFu) | 0x800000u) << 8;
    if (!negative) {
        result = static_cast<std::int32_t>(((m >> (157 - e)) + 1) >> 1);
    } else if (e < 157) {
        result = -static_cast<std::int32_t>(((m >> 1) + (0x7FFFFFFFu >> (e - 125))) >> (157 - e));
    } else {
        result = -static_cast<std::int32_t>(m >> 1);
    }
}

int RASTER_Driver::establish_configuration() {
    if (!own_definition()) raise_error(MSG_UNEXPECTED_NULL, operation, source_file, revision::raster);
    const MX_Plotter_Definition& definition = *own_definition();
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    MX_Smart_Pointer<MX_Media_Configuration> media_configuration = require(configuration).get_media_configuration();
    MX_Smart_Pointer<MX_Media_Capabilities> media_capabilities = require(capabilities).get_media_capabilities();

    MX_Smart_Pointer<MX_Media_Size> size =
        require(media_capabilities).media_size_named(require(media_configuration).selected_size_name());
    auto descriptions = media_capabilities->media_descriptions();
    MX_Smart_Pointer<MX_Media_Description> description =
        descriptions ? descriptions->find_by_name(require(size).description_name()) : nullptr;
    media_units = require(description).description_units();

    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm_capabilities = capabilities->get_res_color_mem_capabilities();
    require(rcm_capabilities);
    MX_Smart_Pointer<MX_ResColorMem_Configuration> rcm_configuration = configuration->get_res_color_mem_configuration();
    require(rcm_configuration);

    float bounds[4];
    media_configuration->printable_bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    if (media_units == millimetres) {
        MX_Smart_Pointer<MX_ResColorMem> entry = rcm_capabilities->entry_at(rcm_configuration->selected_entry_index());
        MX_Smart_Pointer<MX_Resolution> selected = require(entry).resolution_at(rcm_configuration->selected_resolution_index());
        float x_dpi = 0, y_dpi = 0;
        require(selected).resolution_dpi(x_dpi, y_dpi);
        resolution = truncate_dpi(x_dpi);
        const double dpi[4] = {x_dpi, x_dpi, y_dpi, y_dpi};
        for (int i = 0; i < 4; ++i)
            printable_area[i] = static_cast<float>(static_cast<double>(bounds[i]) / millimetres_per_inch * dpi[i]);
    } else {
        resolution = other_units_resolution;
        for (int i = 0; i < 4; ++i) printable_area[i] = bounds[i];
    }

    std::int32_t x0, x1, y0, y1;
    float_to_nearest_int(&printable_area[0], x0);
    float_to_nearest_int(&printable_area[1], x1);
    float_to_nearest_int(&printable_area[2], y0);
    float_to_nearest_int(&printable_area[3], y1);
    // An absurd printable area (inverted, or wider than any page) must not overflow what is made
    // from it.
    const std::int64_t reduction = media_units == millimetres ? 1 : 0;
    const std::int32_t width = clamp_extent(static_cast<std::int64_t>(x1) - x0 - reduction);
    const std::int32_t height = clamp_extent(static_cast<std::int64_t>(y1) - y0 - reduction);
    raster_width = width + raster_width_margin;
    band_width = width + 1;
    raster_height = height + 1;
    x_offset = 0;
    y_offset = 0;

    if (resolution > enlarged_dot_threshold)
        set_action(mx_action::dci_dot, this, mx_action_routine(&raster_plotter_draw_over400dpi_dci_dot), 0, true);
    else
        set_action(mx_action::dci_dot, this, mx_action_routine(&raster_plotter_draw_dci_dot), 0, true);
    first_renderer_options().set_pattern_scale(static_cast<float>(resolution * 0.5));
    plotter_options().set_fat_dots_as_squares(false);
    first_renderer_options().set_color_system(color_system);
    if (color_system == MX_Color_Bitonal)
        first_renderer_options().set_bitonal_format((background_color & 0xFFFFFFu) != 0 ? 3 : 1);

    const bool at_360 = resolution == 360;
    gamma_mode = at_360 ? gamma_mode_360 : gamma_mode_720;
    both_side = at_360 ? both_side_360 : both_side_720;
    vacuum_index = at_360 ? vacuum_index_360 : vacuum_index_720;
    feed_offset = at_360 ? feed_offset_360 : feed_offset_720;
    path_delay = at_360 ? path_delay_360 : path_delay_720;
    paper_thick = at_360 ? paper_thick_360 : paper_thick_720;
    cut_adjust = at_360 ? cut_adjust_360 : cut_adjust_720;
    ink_density = at_360 ? ink_density_360 : ink_density_720;
    return 0;
}
