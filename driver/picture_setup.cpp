// Picture set-up: progress object, colour table and grey flags, the page image, the check of the
// print-job module, the job parameters and the indexes of the colour substitution.
#include "raster_driver.h"

#include <cwchar>

#include "color_storage.h"
#include "device_state.h"
#include "errors.h"
#include "job_blocks.h"
#include "message_boxes.h"
#include "paper_tables.h"
#include "resource_module_ids.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::begin_picture";
constexpr const wchar_t job_module_name[] = L"K_RJOB12.DLL";

[[noreturn]] void raise_failure(const wchar_t* detail) { raise_severe_error(operation, detail, revision::raster); }
[[noreturn]] void raise_failure(int message) { raise_failure(load_message_text(message)); }

// The colour value of the selected resolution/colour entry; a negative value prints grey.
int selected_color_value(const MX_Plotter_Definition& definition) {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    if (!configuration || !capabilities) return 0;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> selection = configuration->get_res_color_mem_configuration();
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> entries = capabilities->get_res_color_mem_capabilities();
    MX_Smart_Pointer<MX_ResColorMem> entry = selection && entries ? entries->entry_at(selection->selected_entry_index()) : nullptr;
    return entry ? entry->entry_color_value() : 0;
}

bool same_color(const Color_Table_Entry& entry, const Color_Bytes& color) {
    return entry.red == color.red && entry.green == color.green && entry.blue == color.blue;
}

bool same_color(const MX_Palette_Color& entry, const Color_Bytes& color) {
    return entry.red == color.red && entry.green == color.green && entry.blue == color.blue;
}

}  // namespace

void RASTER_Driver::begin_picture(const MX_Document_Info& info) {
    // Stored items that no table holds, or a module folder too long for the module's paths,
    // would make the job meaningless: refuse before drawing.
    if (const wchar_t* item = out_of_range_item(*this)) raise_failure(item);
    if (!module_folder_fits()) raise_failure(L"job_module_folder");

    MX_Smart_Pointer<MX_Shoebox> shoebox = own_definition() ? own_definition()->get_shoebox() : nullptr;
    MX_Smart_Pointer<MX_Planvex_Shoebox> settings = shoebox ? shoebox->get_planvex_shoebox() : nullptr;
    progress_object = settings ? settings->get_progress() : nullptr;
    device_state::current_driver = nullptr;

    device_state::grey_rows = 0;
    device_state::grey_palette = 0;
    std::uint32_t page_palette[Raster_Buffer::palette_size];
    switch (color_system) {
        case MX_Color_Indexed: {
            const bool grey = selected_color_value(*own_definition()) < 0;
            for (int i = 0; i < device_state::color_table_size; ++i) {
                const MX_Palette_Color& entry = palette.entry(i);
                Color_Table_Entry& printed = device_state::color_table[i];
                if (grey) {
                    if (entry.red == entry.green && entry.green == entry.blue) {
                        printed = Color_Table_Entry{entry.red, entry.green, entry.blue};
                    } else {
                        const std::int32_t y = grey_of(entry.red, entry.green, entry.blue);
                        printed = Color_Table_Entry{y, y, y};
                    }
                } else {
                    bool substituted = false;
                    if (change_color && !draw_to_black)
                        for (int k = 0; k < 3; ++k) substituted |= convert_color[k] && same_color(entry, compare_color[k]);
                    if (!substituted) printed = Color_Table_Entry{entry.red, entry.green, entry.blue};
                }
                page_palette[i] = entry.red | (static_cast<std::uint32_t>(entry.green) << 8) |
                                  (static_cast<std::uint32_t>(entry.blue) << 16) | 0xFF000000u;
            }
            device_state::grey_palette = grey ? 1 : 0;
            image_format = Image_Format{RASTER_KIND_INDEX8, 1};
            break;
        }
        case MX_Color_RGB:
            image_format = Image_Format{RASTER_KIND_RGB32, 1};
            device_state::grey_rows = selected_color_value(*own_definition()) < 0 ? 1 : 0;
            break;
        case MX_Color_Bitonal:
            image_format = Image_Format{RASTER_KIND_BITONAL, 1};
            break;
        default:
            raise_failure(IDS_INVALID_COLOR_SYSTEM);
    }

    image_serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(image_serial) + 1u);
    if (image_serial == 0) image_serial = 1;

    const int width = raster_width + 1, height = raster_height + 1;
    if (color_system == MX_Color_Indexed)
        page_image.allocate_palettized(width, height, page_palette);
    else
        page_image.allocate(width, height, image_format.kind, image_format.color_space_flag);
    if (!page_image.image()) {
        page_image.release();
        raise_failure(IDS_MAIN_IMAGE_FAILURE);
    }
    if (!page_image.is_valid()) {
        page_image.release();
        raise_failure(IDS_IMAGE_INVALID);
    }
    if (!page_image.write_access()) {
        page_image.release();
        raise_failure(IDS_WRITE_CONTEXT_FAILURE);
    }

    MX_String module_path = MX_String(device_state::job_module_folder) + job_module_name;
    HMODULE module = LoadLibraryW(module_path);
    if (!module) {
        MessageBoxW(nullptr, job_module_missing_text, job_module_missing_caption, MB_OK | MB_ICONSTOP);
        raise_failure(L"");
    }
    FreeLibrary(module);

    write_failed = 0;
    if (m_plotter_io) m_plotter_io->set_document_info(info.title);

    read_paper_source();
    read_paper_size();
    // A size not recognised keeps the earlier picture's position, which another source's table
    // may not have.
    if (paper_index < 0 || paper_index >= paper_tables[device_id][paper_source].count) {
        page_image.release();
        MX_Smart_Pointer<MX_Plotter_Configuration> configuration = own_definition()->get_plotter_configuration();
        MX_Smart_Pointer<MX_Media_Configuration> media = configuration ? configuration->get_media_configuration() : nullptr;
        raise_failure(media ? media->selected_size_name().c_str() : L"paper_index");
    }
    read_color_mode();
    read_copies();

    for (auto& index : compare_index) index = -1;
    if (color_system != MX_Color_Indexed || !change_color) return;
    if (draw_to_black) {
        black_index = 1;
        for (int i = 0; i < device_state::color_table_size; ++i) {
            if (same_color(device_state::color_table[i], Color_Bytes{0, 0, 0})) {
                black_index = i;
                break;
            }
        }
        return;
    }
    for (auto& index : swap_index) index = -1;
    for (int k = 0; k < 3; ++k) {
        if (!convert_color[k]) continue;
        for (int i = 0; i < MX_Palette::size && compare_index[k] == -1; ++i)
            if (same_color(palette.entry(i), compare_color[k])) compare_index[k] = i;
        if (compare_index[k] == -1) continue;
        for (int i = device_state::color_table_size - 1; i >= 0 && swap_index[k] == -1; --i)
            if (same_color(device_state::color_table[i], swap_color[k])) swap_index[k] = i;
        if (swap_index[k] == -1) {
            device_state::color_table[compare_index[k]] =
                Color_Table_Entry{swap_color[k].red, swap_color[k].green, swap_color[k].blue};
            swap_index[k] = compare_index[k];
        }
    }
}
