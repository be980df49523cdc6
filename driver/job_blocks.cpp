// The job's colour mode and the five records of one job: media, print settings, mode, page and
// support modules, filled from the device's settings and the print-mode tables.
#include "job_blocks.h"

#include <cstdio>
#include <cstring>

#include "device_state.h"
#include "job_output.h"
#include "print_modes.h"
#include "raster_driver.h"
#include "shared_tables.h"

namespace {
constexpr std::int32_t color_values[] = {4, 256};
constexpr std::int32_t settings_mask = 63;

constexpr const char halftone_module[] = "K_HLF41X.DLL";
constexpr const char utility_module[] = "K_UTL02X.DLL";
constexpr const char screen_module_option_0[] = "K_SCR0AB.DLL";
constexpr const char screen_module_other[] = "K_SCR1AB.DLL";
// The longest narrow folder that leaves room in a path buffer for a module name and the zero.
constexpr int folder_bytes = device_state::support_module_path_capacity - 1 - (sizeof halftone_module - 1);
static_assert(folder_bytes == 1011);
static_assert(sizeof utility_module == sizeof halftone_module && sizeof screen_module_option_0 == sizeof halftone_module &&
              sizeof screen_module_other == sizeof halftone_module);

MX_Smart_Pointer<MX_Media_Configuration> media_configuration(const RASTER_Driver& device) {
    const MX_Plotter_Definition* own = device.own_definition();
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = own ? own->get_plotter_configuration() : nullptr;
    return configuration ? configuration->get_media_configuration() : nullptr;
}

bool in_range(std::int32_t position, int count) { return position >= 0 && position < count; }

// The record at a position of a print-mode table; null outside it.
const Print_Mode* mode_record(const std::array<Print_Mode, print_mode_count>& table, std::int32_t index) {
    return in_range(index, print_mode_count) ? &table[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t mode_word(const Print_Mode* mode, int word) { return mode ? mode->words[word] : 0; }

// (ink density / 100 + 1) x 1024, truncated; values far beyond the dialog's range saturate.
std::int32_t density_factor(std::int32_t ink_density) {
    const double factor = (ink_density / 100.0 + 1) * 1024;
    if (factor >= 2147483647.0) return INT32_MAX;
    if (factor <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(factor);
}

// The print-job module's folder as narrow text in the thread's code page, at most folder_bytes
// long and zero-terminated in `out`; false when it does not fit.
bool narrow_module_folder(char (&out)[folder_bytes + 1]) {
    const wchar_t* folder = device_state::job_module_folder;
    int length = 0;
    while (length < device_state::job_module_folder_capacity && folder[length] != L'\0') ++length;
    if (length == device_state::job_module_folder_capacity) return false;
    out[0] = '\0';
    if (length == 0) return true;
    const int written = WideCharToMultiByte(CP_THREAD_ACP, 0, folder, length, out, folder_bytes, nullptr, nullptr);
    if (written <= 0) return false;
    out[written] = '\0';
    return true;
}

void compose_path(char* path, const char* folder, const char* module) {
    std::snprintf(path, device_state::support_module_path_capacity, "%s%s", folder, module);
}
}  // namespace

const wchar_t* out_of_range_item(const RASTER_Driver& device) {
    if (!in_range(device.device_id, 2)) return item_device_id;
    if (!in_range(device.paper_kind, paper_type_count)) return item_paper_kind;
    if (!option_value(color_correct_modes, device.color_correct_mode)) return item_color_correct;
    if (!in_range(device.cartridge_option, cartridge_option_count)) return item_cartridge;
    // The current values are those of 360 dpi only at exactly 360 dpi.
    const Resolution_Items& items = device.resolution == 360 ? items_360 : items_720;
    if (!option_value(gamma_modes, device.gamma_mode)) return items.gamma;
    if (!option_value(cut_methods, device.cut_adjust)) return items.cut_adjust;
    if (!in_range(device.vacuum_index, suction_code_count)) return items.vacuum;
    return nullptr;
}

bool module_folder_fits() {
    char folder[folder_bytes + 1];
    return narrow_module_folder(folder);
}

void RASTER_Driver::read_color_mode() {
    color_job = 0;
    const MX_Plotter_Definition* own = own_definition();
    if (!own) return;
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = own->get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = own->get_plotter_capabilities();
    if (!configuration || !capabilities) return;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> rcm = configuration->get_res_color_mem_configuration();
    MX_Smart_Pointer<MX_ResColorMem> entry = rcm ? rcm->selected_entry(capabilities->get_res_color_mem_capabilities()) : nullptr;
    if (!entry) return;
    for (std::int32_t value : color_values)
        if (entry->entry_color_value() == value) color_job = 1;
}

void RASTER_Driver::build_media_block(Job_Media_Block& block) {
    std::memset(&block, 0, sizeof block);

    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    int roll_flag = 0;
    if (MX_Smart_Pointer<MX_Media_Configuration> media = media_configuration(*this)) {
        media->printable_bounds(x_min, x_max, y_min, y_max);
        MX_Smart_Pointer<MX_Roll_Settings> roll = media->get_roll_settings();
        roll_flag = roll && roll->get_yes_no() != 0 ? 1 : 0;
    }
    const float x_extent = x_max - x_min + 1.0f;
    const float y_extent = y_max - y_min + 1.0f;

    const bool mode_exists = in_range(paper_kind, paper_type_count) && in_range(cartridge_option, cartridge_option_count);
    mode_index = mode_exists ? print_mode_index(resolution, paper_kind, cartridge_option) : -1;
    const Print_Mode* mode = mode_record(color_job != 0 ? color_print_modes : mono_print_modes, mode_index);

    block.version = 4;
    block.mode_word_2 = mode_word(mode, 2);
    block.mode_word_3 = mode_word(mode, 3);
    block.x_resolution = mode_word(mode, 5);
    block.y_resolution = mode_word(mode, 6);
    block.mode_word_7 = mode_word(mode, 7);
    block.mode_word_8 = mode_word(mode, 8);

    compute_paper_geometry(x_extent, y_extent, roll_flag, block);

    block.media_code = mode_word(mode, 0);
    block.mode_word_10 = mode_word(mode, 10);
    block.one68 = 1;
    block.mode_word_9 = mode_word(mode, 9) | (both_side != 0 ? 4 : 0);
    block.minus_one92 = -1;
    block.mode_word_4 = mode_word(mode, 4);
}

void RASTER_Driver::build_print_settings_block(Job_Settings_Block& block) {
    std::memset(&block, 0, sizeof block);
    block.version = 1;
    block.settings_mask = settings_mask;
    block.density_factor = density_factor(ink_density);
    // The module takes the low 16 bits.
    block.feed_offset = static_cast<std::int16_t>(feed_offset);
    block.path_delay = static_cast<std::int16_t>(path_delay);
    block.paper_thick = static_cast<std::int16_t>(paper_thick);
    block.suction = in_range(vacuum_index, suction_code_count) ? suction_codes[vacuum_index] : 0;
    block.cut_method = option_value(cut_methods, cut_adjust).value_or(0);
}

void RASTER_Driver::build_mode_block(Job_Mode_Block& block) {
    std::memset(&block, 0, sizeof block);
    block.version = 1;
    // Always the colour table, also for a monochrome job.
    const Print_Mode* mode = mode_record(color_print_modes, mode_index);
    block.cartridge_words = mode ? &mode->words[1] : nullptr;
    block.two = 2;
}

void RASTER_Driver::build_page_block(Job_Page_Block& block) {
    std::memset(&block, 0, sizeof block);
    block.version = 1;
    block.color_correction = color_job != 0 ? option_value(color_correct_modes, color_correct_mode).value_or(0)
                                            : mode_word(mode_record(mono_print_modes, mode_index), 11);
    block.one12 = 1;
    block.gamma = option_value(gamma_modes, gamma_mode).value_or(0);
}

void RASTER_Driver::build_module_block(Job_Module_Block& block) {
    char folder[folder_bytes + 1];
    const bool fits = narrow_module_folder(folder);
    auto& paths = device_state::support_module_paths;
    if (fits) {
        compose_path(paths[0], folder, halftone_module);
        compose_path(paths[1], folder, utility_module);
        compose_path(paths[2], folder, cartridge_option != 0 ? screen_module_other : screen_module_option_0);
    } else {
        for (auto& path : paths) path[0] = '\0';
    }
    device_state::support_module_list[0] = paths[2];
    device_state::support_module_list[1] = nullptr;

    std::memset(&block, 0, sizeof block);
    block.halftone_module_path = paths[0];
    block.utility_module_path = paths[1];
    block.screen_modules = device_state::support_module_list;
    block.one12 = 1;
    block.output = job_output_callback;
    block.zero20 = 0;
}
