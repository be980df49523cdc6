// The page's rows from the selected size's printable area and the selected resolution, with the
// device's own arithmetic: single-precision dots, rounded half up, and an extent bounded so that
// no page overflows.
#include "page_rows.h"

#include <devmodel9.h>

#include <algorithm>
#include <cmath>

namespace korva_plot {

namespace {
// The device divides by the single-precision constant.
constexpr double millimetres_per_inch = static_cast<double>(25.4f);
// Bounds the extent before the final +1, so a page counts at most 2^26 + 1 rows and never fewer
// than one.
constexpr std::int64_t extent_limit = std::int64_t{1} << 26;

// Rounds half up with floor(x + 0.5), so 2.5 gives 3 and -2.5 gives -2; NaN counts as dot 0, and
// results are clamped to the 32-bit signed range.
std::int64_t nearest_dot(float dots) {
    if (std::isnan(dots)) return 0;
    const double rounded = std::floor(static_cast<double>(dots) + 0.5);
    return static_cast<std::int64_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

// A millimetre bound becomes dots by dividing by the single-precision inch and multiplying by dpi,
// then narrowing to float; a bound in other units is already in dots.
float dots_of(float bound, bool millimetres, float dpi) {
    return millimetres ? static_cast<float>(static_cast<double>(bound) / millimetres_per_inch * dpi) : bound;
}
}  // namespace

// Example: 0 to 25.4 mm at 300 dpi gives dots 0 and 300, an extent of 300 - 0 - 1 = 299, and so
// 300 rows; the same page given as 0 to 299 dots also gives 300.
std::int64_t page_rows(float y_min, float y_max, bool millimetres, float y_dpi) {
    const std::int64_t extent = nearest_dot(dots_of(y_max, millimetres, y_dpi)) -
                                nearest_dot(dots_of(y_min, millimetres, y_dpi)) - (millimetres ? 1 : 0);
    return std::clamp<std::int64_t>(extent, 0, extent_limit) + 1;
}

std::int64_t page_rows(const MX_Plotter_Definition& definition) {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    // Any absent piece of the selection yields -1 rather than a row count.
    if (!configuration || !capabilities) return -1;
    MX_Smart_Pointer<MX_Media_Configuration> media = configuration->get_media_configuration();
    MX_Smart_Pointer<MX_Media_Capabilities> sizes = capabilities->get_media_capabilities();
    if (!media || !sizes) return -1;
    MX_Smart_Pointer<MX_Media_Size> size = sizes->media_size_named(media->selected_size_name());
    auto descriptions = sizes->media_descriptions();
    MX_Smart_Pointer<MX_Media_Description> description =
        size && descriptions ? descriptions->find_by_name(size->description_name()) : nullptr;
    if (!description) return -1;
    const bool millimetres = description->description_units() == MX_Units_Millimeters;

    float y_dpi = 0;
    // Only a millimetre catalog needs the selected resolution; otherwise y_dpi stays 0 and dots_of
    // ignores it.
    if (millimetres) {
        MX_Smart_Pointer<MX_ResColorMem_Capabilities> entries = capabilities->get_res_color_mem_capabilities();
        MX_Smart_Pointer<MX_ResColorMem_Configuration> chosen = configuration->get_res_color_mem_configuration();
        if (!entries || !chosen) return -1;
        MX_Smart_Pointer<MX_ResColorMem> entry = entries->entry_at(chosen->selected_entry_index());
        MX_Smart_Pointer<MX_Resolution> resolution =
            entry ? entry->resolution_at(chosen->selected_resolution_index()) : nullptr;
        if (!resolution) return -1;
        float x_dpi = 0;
        resolution->resolution_dpi(x_dpi, y_dpi);
    }
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    // The printable bounds come from the media configuration, so a custom area set there counts
    // instead of the catalog size.
    media->printable_bounds(x_min, x_max, y_min, y_max);
    return page_rows(y_min, y_max, millimetres, y_dpi);
}

}  // namespace korva_plot
