// The device base classes of the host's renderer: drawing-action table, host defaults of the
// virtual operations, and the error-handler reference of plotter devices.
#include "marlo9_device.h"

namespace {
const MX_Drawing_Action no_action{};

MX_Region window_of(const MX_Renderer_Options& options) {
    MX_Region region;
    region.low.x = options.window_origin_x();
    region.low.y = options.window_origin_y();
    region.high.x = options.window_origin_x() + options.window_width() - 1;
    region.high.y = options.window_origin_y() + options.window_height() - 1;
    return region;
}
}  // namespace

MX_Renderer_Data::~MX_Renderer_Data() = default;

int MX_Renderer_Data::zero_query() { return 0; }

MX_Renderer_Options* MX_Renderer_Data::renderer_options() { return &m_first_options; }

MX_Renderer_Options* MX_Renderer_Data::renderer_options_alt() { return &m_first_options; }

void MX_Renderer_Data::optimize_current_options() {}

void MX_Renderer_Data::optimize_current_renderer_options() {}

MX_Option_Table* MX_Renderer_Data::option_table() { return &m_option_table; }

int MX_Renderer_Data::establish_configuration() { return 0; }

int MX_Renderer_Data::establish_all() {
    optimize_current_options();
    return establish_configuration();
}

void MX_Renderer_Data::begin_picture(const MX_Document_Info&) {}

void MX_Renderer_Data::begin_picture_all(const MX_Document_Info& info) { begin_picture(info); }

void MX_Renderer_Data::end_picture() {}

void MX_Renderer_Data::end_picture_all() { end_picture(); }

void MX_Renderer_Data::update_region(const MX_Region&) {}

void MX_Renderer_Data::update_all() {
    const MX_Renderer_Options* options = renderer_options();
    if (options) update_region(window_of(*options));
}

void MX_Renderer_Data::empty_notification() {}

bool MX_Renderer_Data::set_action(int index, MX_Renderer_Data* owner, MX_Action_Routine routine,
                                  std::intptr_t data, bool enabled) noexcept {
    if (index < 0 || index >= action_count) return false;
    m_actions[index] = MX_Drawing_Action{owner, routine, data, enabled};
    return true;
}

const MX_Drawing_Action& MX_Renderer_Data::action(int index) const noexcept {
    return index >= 0 && index < action_count ? m_actions[index] : no_action;
}

MX_Device_Data::~MX_Device_Data() = default;

void MX_Device_Data::optimize_current_options() { optimize_current_renderer_options(); }

MX_Plotter_Device_Data::~MX_Plotter_Device_Data() { replace_error_handler(nullptr); }

void MX_Plotter_Device_Data::set_plotter_definition(const MX_Smart_Pointer<MX_Plotter_Definition>&) {}

// The parameter is built and destroyed by the caller, which sees the handler's complete class.
void MX_Plotter_Device_Data::set_error_handler(MX_Smart_Pointer<MX_Error_Handler>) {}

MX_Plotter_Definition* MX_Plotter_Device_Data::get_plotter_definition() { return nullptr; }

bool MX_Plotter_Device_Data::get_banding_requirements() { return false; }

MX_Region MX_Plotter_Device_Data::get_banding_rectangle(int) {
    const MX_Renderer_Options* options = renderer_options();
    return options ? window_of(*options) : MX_Region{};
}

bool MX_Plotter_Device_Data::is_preplot_pass() { return false; }

int MX_Plotter_Device_Data::truetype_text_info() { return 0; }

void MX_Plotter_Device_Data::set_true_bounds(const MX_Region& bounds) { m_true_bounds = bounds; }

void MX_Plotter_Device_Data::set_current_viewport_bounds(const MX_Region& bounds) { m_viewport_bounds = bounds; }

bool MX_Plotter_Device_Data::get_tessellate_text_to_triangles() { return true; }

// The new reference is taken before the old one goes, so holding the same handler again is safe.
void MX_Plotter_Device_Data::replace_error_handler(MX_Counted* handler) noexcept {
    if (handler) SPMP::add_reference(handler);
    MX_Counted* old = m_error_handler;
    m_error_handler = handler;
    if (old && SPMP::release(old) == 0) delete old;
}
