// Paper recognition and geometry: the paper source, the paper's position in the driver's paper
// table and the number of copies from the host's media configuration, and the paper geometry,
// flags and codes of the job's media block.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>

#include "job_blocks.h"
#include "paper_tables.h"
#include "raster_driver.h"

namespace {
constexpr const wchar_t* source_names[3] = {L"P0", L"P1", L"P2"};
constexpr wchar_t user_prefix[] = L"User-";

// Per paper source (roll, save roll, sheet), at 360 dpi where the value is a length.
constexpr std::int32_t top_margins[3] = {42, 0, 42};
constexpr std::uint32_t paper_flags[3] = {0x80000000u, 0x80000801u, 0x80000000u};
constexpr bool takes_roll_flag[3] = {true, true, false};
constexpr std::uint32_t roll_flag_bit = 0x20;
constexpr std::int32_t source_codes[3] = {530, 256, 4};

// Beyond this many dots an extent is no paper; it counts as none rather than overflowing.
constexpr double dots_limit = 1e9;

MX_Smart_Pointer<MX_Media_Configuration> media_configuration(const RASTER_Driver& device) {
    const MX_Plotter_Definition* own = device.own_definition();
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = own ? own->get_plotter_configuration() : nullptr;
    return configuration ? configuration->get_media_configuration() : nullptr;
}

// Millimetres to dots, truncated toward zero.
std::int32_t millimetres_to_dots(float extent, std::int32_t dpi) {
    const double dots = static_cast<double>(extent) / 25.4 * dpi;
    if (!(std::fabs(dots) < dots_limit)) return 0;
    return static_cast<std::int32_t>(dots);
}
}  // namespace

void RASTER_Driver::read_paper_source() {
    paper_source = paper_roll;
    MX_Smart_Pointer<MX_Media_Configuration> media = media_configuration(*this);
    if (!media) return;
    for (std::int32_t source = 0; source < 3; ++source)
        if (media->source_name() == source_names[source]) paper_source = source;
}

void RASTER_Driver::read_paper_size() {
    MX_Smart_Pointer<MX_Media_Configuration> media = media_configuration(*this);
    if (!media) return;
    std::wstring name = media->selected_size_name().str();
    if (name.compare(0, std::wcslen(user_prefix), user_prefix) == 0) name = user_defined_paper;

    const Paper_Table* table = paper_table(device_id, paper_source);
    if (!table) return;
    // A prefix test, so that names with more text behind a listed one are recognised.
    for (int position = 0; position < table->count; ++position) {
        const wchar_t* entry = table->entries[position].host_name;
        const std::size_t length = std::wcslen(entry);
        if (name.size() >= length && name.compare(0, length, entry) == 0) paper_index = position;
    }
}

void RASTER_Driver::read_copies() {
    MX_Smart_Pointer<MX_Media_Configuration> media = media_configuration(*this);
    if (media) copies = media->copies();
}

void RASTER_Driver::compute_paper_geometry(float x_extent, float y_extent, int roll_flag, Job_Media_Block& block) {
    const Paper_Table* table = paper_table(device_id, paper_source);
    if (!table || paper_index < 0 || paper_index >= table->count) return;
    const Paper_Geometry& paper = table->entries[paper_index].paper;
    const int source = paper_source;

    if (resolution == 360 || resolution == 720) {
        // At 720 dpi the table's values are doubled, not converted afresh.
        const std::int32_t scale = resolution / 360;
        std::int32_t width, height, printable_width, printable_height;
        if (std::wcscmp(paper.name, user_defined_paper) == 0) {
            printable_width = millimetres_to_dots(x_extent, resolution);
            printable_height = millimetres_to_dots(y_extent, resolution);
            width = printable_width + paper_side_margins * scale;
            height = printable_height + paper_length_margins[source] * scale;
        } else {
            width = paper.width * scale;
            height = paper.height * scale;
            printable_width = paper.printable_width * scale;
            printable_height = paper.printable_height * scale;
        }
        block.paper_width = width;
        block.paper_height = height;
        block.printable_width = printable_width;
        block.printable_height = printable_height;
        block.printable_width_again = printable_width;
        block.printable_height_again = printable_height;
        block.zero52 = 0;
        block.top_margin = top_margins[source] * scale;
        block.zero108 = 0;
    }

    std::uint32_t flags = paper_flags[source];
    if (takes_roll_flag[source] && roll_flag != 0) flags |= roll_flag_bit;
    block.paper_flags = static_cast<std::int32_t>(flags);
    block.paper_source_code = source_codes[source];
    block.paper_code = paper.paper_code;
}
