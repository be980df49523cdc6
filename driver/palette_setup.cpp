// Colour systems: the palette of the indexed and bitonal systems, the printed colour of each
// 8-bit index, and the image action of the colour system.
#include "raster_driver.h"

#include "device_state.h"
#include "drawing_actions.h"
#include "errors.h"
#include "resource_module_ids.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::rvp_initialize_palette";
constexpr int cube_first_index = 1;
constexpr int grey_ramp_first = 217;
constexpr int grey_ramp_steps = 37;  // entries 217..253 hold 0, 7, ..., 252; 254 and 255 hold 255
constexpr int grey_step = 7;

MX_Palette_Color opaque(std::uint32_t color) {
    return MX_Palette_Color{static_cast<unsigned char>((color >> 16) & 0xFF),
                            static_cast<unsigned char>((color >> 8) & 0xFF),
                            static_cast<unsigned char>(color & 0xFF), 0xFF};
}

void write_background_and_grey_ramp(MX_Palette& palette, std::uint32_t background) {
    palette.entry_for_write(0) = opaque(background);
    for (int index = grey_ramp_first; index < MX_Palette::size; ++index) {
        const int k = index - grey_ramp_first;
        const unsigned char grey = static_cast<unsigned char>(k < grey_ramp_steps ? k * grey_step : 255);
        palette.entry_for_write(index) = MX_Palette_Color{grey, grey, grey, 0xFF};
    }
}

int read_color_system(const MX_Plotter_Definition& definition) {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    MX_Smart_Pointer<MX_ResColorMem_Configuration> rcm_configuration =
        configuration ? configuration->get_res_color_mem_configuration() : nullptr;
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm_capabilities =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    MX_Smart_Pointer<MX_ResColorMem> entry =
        rcm_configuration && rcm_capabilities ? rcm_capabilities->entry_at(rcm_configuration->selected_entry_index())
                                              : nullptr;
    // A configuration that selects no entry of the capabilities has no colour system: the
    // failure below reports it like any other unknown system.
    return entry ? entry->entry_color_system() : -1;
}
}  // namespace

void RASTER_Driver::rvp_initialize_palette() {
    MX_Color_Cube cube(MX_Int_RGB{2, 2, 2}, 1.0f, 0);
    color_system = read_color_system(*own_definition());
    first_renderer_options().set_color_system(color_system);

    switch (color_system) {
        case MX_Color_Indexed: {
            palette.entry_for_write(0) = opaque(background_color);
            cube.set_levels(MX_Int_RGB{6, 6, 6});
            cube.validate();
            cube.set_first_index(cube_first_index);
            if (!palette.install(cube))
                raise_severe_error(operation, load_message_text(IDS_PALETTE_INSTALL_FAILURE), revision::raster);
            write_background_and_grey_ramp(palette, background_color);
            for (int i = 0; i < device_state::color_table_size; ++i) {
                const MX_Palette_Color& entry = palette.entry(i);
                device_state::color_table[i] = Color_Table_Entry{entry.red, entry.green, entry.blue};
            }
            second_renderer_options().set_palette(palette);
            set_action(mx_action::index8_image, this, mx_action_routine(&raster_plotter_draw_index8_image), 0, true);
            break;
        }
        case MX_Color_RGB:
            set_action(mx_action::rgb32_image, this, mx_action_routine(&raster_plotter_draw_rgb32_image), 0, true);
            break;
        case MX_Color_Bitonal:
            write_background_and_grey_ramp(palette, background_color);
            second_renderer_options().set_palette(palette);
            set_action(mx_action::bitonal_image, this, mx_action_routine(&raster_plotter_draw_bitonal_image), 0, true);
            break;
        default:
            raise_severe_error(operation, load_message_text(IDS_INVALID_COLOR_SYSTEM), revision::raster);
    }
}
