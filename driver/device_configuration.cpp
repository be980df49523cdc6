// The device's configuration from the plotter definition of the plot: its own definition made of
// clones, the custom items read into the members, and the print-job module's folder.
#include "raster_driver.h"

#include <cwchar>
#include <string>

#include "device_state.h"
#include "errors.h"
#include "owned.h"
#include "plotter_definition.h"
#include "shared_tables.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::set_plotter_definition";
constexpr const wchar_t* source_file = source_path::raster;
constexpr const wchar_t module_subfolder[] = L"drv\\";
constexpr int program_path_capacity = 2048;
constexpr std::uint32_t opaque = 0xFF000000u;
constexpr std::uint32_t swap_white_item = 0xFFFFFFu;

[[noreturn]] void raise_missing() { raise_error(MSG_UNEXPECTED_NULL, operation, source_file, revision::raster); }

// The items of the own definition's configuration; every lookup answers whether the item exists
// and holds data, and its value as a long (a boolean reads 0 or 1).
class Custom_Items {
public:
    explicit Custom_Items(MX_Smart_Pointer<MX_Custom_Configurations> items) : m_items(std::move(items)) {}

    bool read(const wchar_t* name, std::int32_t& value) const {
        if (!m_items) return false;
        MX_Smart_Pointer<MX_Custom_Config_Item> item = m_items->find_by_name(name);
        if (!item) return false;
        MX_Smart_Pointer<MX_Custom_Data> data = item->get_data();
        if (!data) return false;
        if (data->kind() == MX_Custom_Boolean)
            value = static_cast<MX_Std_Boolean_Custom_Data*>(data.get())->get_value() ? 1 : 0;
        else
            value = static_cast<MX_Std_Long_Custom_Data*>(data.get())->get_value();
        return true;
    }
    // A boolean item is true when the low byte of its value is not 0.
    bool is_true(const wchar_t* name) const {
        std::int32_t value = 0;
        return read(name, value) && (value & 0xFF) != 0;
    }
    // Reads a colour item into three bytes; false when absent (the bytes keep their value).
    bool read_color(const wchar_t* name, Color_Bytes& color, bool white_item_is_black) const {
        std::int32_t value = 0;
        if (!read(name, value)) return false;
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (white_item_is_black && bits == swap_white_item) {
            color = Color_Bytes{0, 0, 0};
        } else {
            color = Color_Bytes{static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
                                static_cast<std::uint8_t>((bits >> 16) & 0xFF)};
        }
        return true;
    }

private:
    MX_Smart_Pointer<MX_Custom_Configurations> m_items;
};

template <class T>
Owned<T> clone_of(const MX_Smart_Pointer<T>& part) {
    if (!part) raise_missing();
    Owned<T> copy(part->clone());
    if (!copy) raise_missing();
    return copy;
}
}  // namespace

bool make_job_module_folder(const wchar_t* program_path, wchar_t* folder, int capacity) {
    folder[0] = L'\0';
    // Split with the sizes of our own buffers: the folder of a long path must not be cut.
    wchar_t drive[_MAX_DRIVE], directory[program_path_capacity];
    if (_wsplitpath_s(program_path, drive, _MAX_DRIVE, directory, program_path_capacity, nullptr, 0, nullptr, 0) != 0)
        return false;
    const std::wstring made = std::wstring(drive) + directory + module_subfolder;
    if (made.size() >= static_cast<std::size_t>(capacity)) return false;
    std::wmemcpy(folder, made.c_str(), made.size() + 1);
    return true;
}

void RASTER_Driver::set_plotter_definition(const MX_Smart_Pointer<MX_Plotter_Definition>& definition) {
    delete own_definition();
    set_own_definition(nullptr);
    auto* own = new MX_RASTER_Plotter_Definition(error_handler());
    if (!own) raise_missing();
    set_own_definition(own);

    if (!definition) raise_missing();
    Owned<MX_Meta_Capabilities> meta = clone_of(definition->get_meta_capabilities());
    Owned<MX_Plotter_Capabilities> capabilities = clone_of(definition->get_plotter_capabilities());
    Owned<MX_Plotter_Configuration> configuration = clone_of(definition->get_plotter_configuration());
    own->set_meta_capabilities(meta.release());
    own->set_plotter_capabilities(capabilities.release());
    own->set_plotter_configuration(configuration.release());
    own->set_shoebox(definition->get_shoebox().get());

    read_custom_items();

    // A program path that filled the buffer came back cut; a folder made from it, or one too
    // long for the folder's buffer, would name the wrong place: refuse the device.
    wchar_t program_path[program_path_capacity] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program_path, program_path_capacity);
    if (length == 0 || length >= static_cast<DWORD>(program_path_capacity) ||
        !make_job_module_folder(program_path, device_state::job_module_folder, device_state::job_module_folder_capacity)) {
        device_state::job_module_folder[0] = L'\0';
        raise_severe_error(operation, L"job_module_folder", revision::raster);
    }

    if (m_plotter_io) m_plotter_io->set_plotter_definition_io(own);
    rvp_initialize_palette();
}

void RASTER_Driver::read_custom_items() {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = own_definition()->get_plotter_configuration();
    const Custom_Items items(configuration ? configuration->get_custom_configuration()
                                           : MX_Smart_Pointer<MX_Custom_Configurations>());

    std::int32_t background = 0;
    items.read(item_back_color, background);
    background_color = static_cast<std::uint32_t>(background) | opaque;

    change_color = items.is_true(item_change_color) ? 1 : 0;
    draw_to_black = 0;
    for (auto& flag : convert_color) flag = 0;
    if (change_color) {
        draw_to_black = items.is_true(item_draw_to_black) ? 1 : 0;
        if (!draw_to_black) {
            for (int row = 0; row < 3; ++row) {
                std::int32_t on = 0;
                if (!items.read(item_convert_color[row], on)) continue;
                convert_color[row] = (on & 0xFF) != 0 ? 1 : 0;
                if (!items.read_color(item_compare_color[row], compare_color[row], false)) convert_color[row] = 0;
                if (!items.read_color(item_swap_color[row], swap_color[row], true)) convert_color[row] = 0;
            }
        }
        if (!draw_to_black && !convert_color[0] && !convert_color[1] && !convert_color[2]) change_color = 0;
    }

    items.read(item_device_id, device_id);
    items.read(item_paper_kind, paper_kind);
    items.read(item_color_correct, color_correct_mode);
    items.read(item_cartridge, cartridge_option);
    const struct {
        const wchar_t* name_360;
        const wchar_t* name_720;
        std::int32_t* value_360;
        std::int32_t* value_720;
    } per_resolution[] = {
        {items_360.gamma, items_720.gamma, &gamma_mode_360, &gamma_mode_720},
        {items_360.both_side, items_720.both_side, &both_side_360, &both_side_720},
        {items_360.cut_adjust, items_720.cut_adjust, &cut_adjust_360, &cut_adjust_720},
        {items_360.feed_offset, items_720.feed_offset, &feed_offset_360, &feed_offset_720},
        {items_360.ink_density, items_720.ink_density, &ink_density_360, &ink_density_720},
        {items_360.path_delay, items_720.path_delay, &path_delay_360, &path_delay_720},
        {items_360.paper_thick, items_720.paper_thick, &paper_thick_360, &paper_thick_720},
        {items_360.vacuum, items_720.vacuum, &vacuum_index_360, &vacuum_index_720},
    };
    for (const auto& item : per_resolution) {
        items.read(item.name_360, *item.value_360);
        items.read(item.name_720, *item.value_720);
    }
}
