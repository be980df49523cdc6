// The raster device: keeps the plotted page as one raster image and sends it as one job of the
// print-job module. The host creates it for each plot and calls it in a fixed order: error
// handler, definition, configuration, picture (drawing actions), end of picture.
#pragma once

#include <devmodel9.h>
#include <marlo9_device.h>
#include <windows.h>

#include <cstdint>

#include "raster_buffer.h"

struct Job_Media_Block;
struct Job_Settings_Block;
struct Job_Mode_Block;
struct Job_Module_Block;
struct Job_Page_Block;

// A colour as the device stores substitution colours: red, green, blue.
struct Color_Bytes {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// How the page image is created: image kind and colour-space flag.
struct Image_Format {
    std::int32_t kind = RASTER_KIND_RGB32;
    std::int32_t color_space_flag = 1;
};

class RASTER_Driver : public MX_Plotter_Device_Data {
public:
    RASTER_Driver();
    ~RASTER_Driver() override;

    // Host slots the device overrides.
    int zero_query() override;
    MX_Renderer_Options* renderer_options() override;
    MX_Renderer_Options* renderer_options_alt() override;
    MX_Option_Table* option_table() override;
    int establish_configuration() override;
    void begin_picture(const MX_Document_Info& info) override;
    void end_picture() override;
    void update_region(const MX_Region& region) override;
    void empty_notification() override;
    void set_plotter_definition(const MX_Smart_Pointer<MX_Plotter_Definition>& definition) override;
    void set_error_handler(MX_Smart_Pointer<MX_Error_Handler> handler) override;
    MX_Plotter_Definition* get_plotter_definition() override;

    // The device's own operations.
    virtual void rvp_initialize_palette();
    virtual bool is_cancelled();
    virtual void make_current_driver(RASTER_Driver* device);
    // Writes the print-job module's bytes to the output channel: 0 when written or skipped after
    // an earlier failed write, 1 on a short write.
    virtual int write_to_plotter(const void* data, DWORD count);
    virtual void read_color_mode();
    virtual void read_paper_source();
    virtual void read_paper_size();
    virtual void read_copies();
    virtual void build_media_block(Job_Media_Block& block);
    virtual void compute_paper_geometry(float x_extent, float y_extent, int roll_flag, Job_Media_Block& block);
    virtual void build_print_settings_block(Job_Settings_Block& block);
    virtual void build_mode_block(Job_Mode_Block& block);
    virtual void build_module_block(Job_Module_Block& block);
    virtual void build_page_block(Job_Page_Block& block);

    // The device's data, read and written by its operations and drawing actions.
    MX_Smart_Pointer<MX_Plotter_IO> m_plotter_io;
    MX_Progress* progress_object = nullptr;  // the host's; not owned
    std::int32_t image_serial = 1;
    std::uint8_t media_units = 0;
    std::int32_t resolution = 0;
    std::uint32_t background_color = 0;
    Image_Format image_format;
    std::int32_t color_system = MX_Color_Indexed;
    MX_Palette palette;
    float printable_area[4] = {0, 0, 0, 0};  // x min, x max, y min, y max in pixels
    std::int32_t raster_width = 0;
    std::int32_t raster_height = 0;
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;
    std::int32_t band_width = 0;
    std::uint8_t write_failed = 0;
    std::int32_t color_job = 0;
    std::int32_t copies = 0;
    std::int32_t color_correct_mode = 0;
    std::int32_t paper_kind = 0;
    std::int32_t cartridge_option = 0;
    std::int32_t device_id = 0;
    std::int32_t paper_source = 0;
    std::int32_t paper_index = 0;
    std::int32_t mode_index = 0;
    // The current resolution's print values.
    std::int32_t gamma_mode = 0, both_side = 0, vacuum_index = 0, feed_offset = 0, path_delay = 0,
                 paper_thick = 0, cut_adjust = 0, ink_density = 0;
    // The same per resolution, as the custom items hold them.
    std::int32_t gamma_mode_360 = 0, gamma_mode_720 = 0, both_side_360 = 0, both_side_720 = 0,
                 vacuum_index_360 = 0, vacuum_index_720 = 0, feed_offset_360 = 0, feed_offset_720 = 0,
                 path_delay_360 = 0, path_delay_720 = 0, paper_thick_360 = 0, paper_thick_720 = 0,
                 cut_adjust_360 = 0, cut_adjust_720 = 0, ink_density_360 = 0, ink_density_720 = 0;
    std::int32_t change_color = 0;
    std::int32_t draw_to_black = 0;
    std::int32_t convert_color[3] = {0, 0, 0};
    Color_Bytes compare_color[3];
    Color_Bytes swap_color[3];
    std::int32_t compare_index[3] = {0, 0, 0};
    std::int32_t swap_index[3] = {0, 0, 0};
    std::int32_t black_index = 0;
    Raster_Buffer page_image;

private:
    void read_custom_items();
};

// The host program's drv folder (drive and directory of its file, then "drv\"); false, with an
// empty folder, when it does not fit `capacity` characters with the zero.
bool make_job_module_folder(const wchar_t* program_path, wchar_t* folder, int capacity);

extern "C" DECLSPEC_EXPORT MX_Plotter_Device_Data* MQ_Create_Plotter_Device();
