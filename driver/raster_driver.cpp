// The raster device: creation, destruction, error handler and output channel, the definitions it
// hands out, the small host overrides, the cancel test and the output-callback registration.
#include "raster_driver.h"

#include "device_state.h"
#include "drawing_actions.h"
#include "errors.h"
#include "owned.h"
#include "plotter_definition.h"

namespace {
constexpr const wchar_t* source_file = source_path::raster;
constexpr int standard_buffer_depth = 8;
constexpr int window_extent = 32767;

template <class Routine>
void install(RASTER_Driver* device, int index, Routine* routine) {
    device->set_action(index, device, mx_action_routine(routine), 0, true);
}
}  // namespace

RASTER_Driver::RASTER_Driver() {
    MX_Renderer_Options& options = second_renderer_options();
    options.set_buffer_depth(standard_buffer_depth);
    options.set_pixel_aspect(1.0f);
    options.set_window_origin(0, 0);
    options.set_window_size(window_extent, window_extent);
    set_standard_actions(false);
    install(this, mx_action::polytriangle, &raster_plotter_draw_polytriangle);
    install(this, mx_action::dci_dot, &raster_plotter_draw_dci_dot);
    install(this, mx_action::image_3d, &raster_plotter_draw_image_3d);
    install(this, mx_action::image, &raster_plotter_draw_image);
    install(this, mx_action::clear, &raster_plotter_clear_drawing_buffer);
}

RASTER_Driver::~RASTER_Driver() {
    delete own_definition();
    set_own_definition(nullptr);
    page_image.release();
    // The palette's storage and the output channel are released by their members, in this order.
}

int RASTER_Driver::zero_query() { return 0; }

MX_Renderer_Options* RASTER_Driver::renderer_options() { return &second_renderer_options(); }

MX_Renderer_Options* RASTER_Driver::renderer_options_alt() { return &second_renderer_options(); }

MX_Option_Table* RASTER_Driver::option_table() { return MX_Plotter_Device_Data::option_table(); }

void RASTER_Driver::update_region(const MX_Region&) {}

void RASTER_Driver::empty_notification() {}

void RASTER_Driver::set_error_handler(MX_Smart_Pointer<MX_Error_Handler> handler) {
    hold_error_handler(handler);
    Owned<MX_Std_Plotter_Class_Factory> factory(new MX_Std_Plotter_Class_Factory);
    if (!factory) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pCF", revision::raster);
    m_plotter_io = factory->MQ_Create_Plotter_IO(error_handler());
    if (!m_plotter_io) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"m_plotter_io", revision::raster);
}

MX_Plotter_Definition* RASTER_Driver::get_plotter_definition() {
    MX_Plotter_Definition* definition = new MX_RASTER_Plotter_Definition(error_handler());
    if (!definition)
        raise_error(MSG_UNEXPECTED_NULL, L"RASTER_Driver::get_plotter_definition", source_file, revision::raster);
    return definition;
}

bool RASTER_Driver::is_cancelled() {
    return progress_object && progress_object->query(MX_Progress::Query_Cancelled) != 0;
}

void RASTER_Driver::make_current_driver(RASTER_Driver* device) { device_state::current_driver = device; }

MX_Plotter_Device_Data* MQ_Create_Plotter_Device() { return new RASTER_Driver; }
