// The driver's plotter definition: construction, capabilities and configuration set-up, shoebox,
// and the answers to the host's questions, the custom-properties dialog among them. The meta
// capabilities are in meta_capabilities.cpp.
#include "plotter_definition.h"

#include <afxwin.h>

#include "class_factory.h"
#include "custom_settings_dialog.h"
#include "errors.h"
#include "owned.h"
#include "plotter_capabilities.h"
#include "plotter_configuration.h"

namespace {
constexpr const wchar_t* source_file = source_path::rasterpldef;
constexpr const wchar_t help_file[] = L"drv_korva_tr4410_en.chm";
constexpr const wchar_t help_topic[] = L"html/menu01";
constexpr const wchar_t shoebox_folder[] = L"c:\\";

// The host's window wrapped for the dialog as its parent, let go again on every way out.
class Host_Window {
public:
    explicit Host_Window(HWND handle) { m_window.Attach(handle); }
    ~Host_Window() { m_window.Detach(); }
    Host_Window(const Host_Window&) = delete;
    Host_Window& operator=(const Host_Window&) = delete;
    CWnd* get() { return &m_window; }

private:
    CWnd m_window;
};

// A reference that keeps the definition counted while the dialog holds and drops its own, and
// that never deletes it: a host that holds the definition without counting it still owns it.
class Held_Reference {
public:
    explicit Held_Reference(MX_Counted* object) : m_object(object) { SPMP::add_reference(m_object); }
    ~Held_Reference() { SPMP::release(m_object); }
    Held_Reference(const Held_Reference&) = delete;
    Held_Reference& operator=(const Held_Reference&) = delete;

private:
    MX_Counted* m_object;
};

}  // namespace

MX_RASTER_Plotter_Definition::MX_RASTER_Plotter_Definition(MX_Smart_Pointer<MX_Error_Handler> handler)
    : MX_Std_Plotter_Definition(handler) {
    m_cf.reset();
    m_cf = new MX_RASTER_Plotter_Class_Factory;
    if (!m_cf) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"m_cf", revision::rasterpldef);

    initMetaCaps();
    initPlotterCaps();
    initPlotterConfig();

    // The host's factory answers null only when storage runs out; say so rather than crash.
    Owned<MX_Planvex_Shoebox> application_shoebox(m_cf->MQ_Create_Planvex_Shoebox());
    if (!application_shoebox)
        raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pPlanvexShoebox", revision::rasterpldef);
    application_shoebox->set_folder(shoebox_folder);
    Owned<MX_Shoebox> shoebox(m_cf->MQ_Create_Shoebox());
    if (!shoebox) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pShoebox", revision::rasterpldef);
    shoebox->set_planvex_shoebox(application_shoebox.get());
    set_shoebox(shoebox.get());
}

MX_RASTER_Plotter_Definition::~MX_RASTER_Plotter_Definition() = default;

void MX_RASTER_Plotter_Definition::initPlotterCaps() {
    // Without storage the definition simply has no capabilities; the host copes with that.
    if (auto* capabilities = new MX_RASTER_Plotter_Capabilities) set_plotter_capabilities(capabilities);
}

void MX_RASTER_Plotter_Definition::initPlotterConfig() {
    if (!m_cf) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pCF", revision::rasterpldef);
    MX_Plotter_Configuration* configuration = m_cf->MQ_Create_Plotter_Configuration(L"", L"", L"");
    if (!configuration) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"plotter_config", revision::rasterpldef);
    set_plotter_configuration(configuration);
}

bool MX_RASTER_Plotter_Definition::Custom_Config_UI_Available() { return true; }

bool MX_RASTER_Plotter_Definition::CustomConfigure(HWND parent) {
    // The dialog, its texts and the module handle are the driver module's own.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    Host_Window host(parent);
    Held_Reference hold(this);
    // Destroyed before the hold goes, so that its reference can never be the last.
    CDlgCustomSettings dialog(MX_Smart_Pointer<MX_Plotter_Definition>(this), host.get());
    return dialog.DoModal() == IDOK;
}

bool MX_RASTER_Plotter_Definition::get_driver_hints_helpfile(MX_String& file, MX_String& topic) {
    file = help_file;
    topic = help_topic;
    return true;
}

bool MX_RASTER_Plotter_Definition::get_true_device_colors(MX_Smart_Pointer<MX_Palette> palette) const {
    if (!palette) return false;
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = get_plotter_capabilities();
    if (!capabilities) return false;
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm_capabilities =
        capabilities->get_res_color_mem_capabilities();
    if (!rcm_capabilities) return false;
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = get_plotter_configuration();
    if (!configuration) return false;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> rcm_configuration =
        configuration->get_res_color_mem_configuration();
    if (!rcm_configuration) return false;
    MX_Smart_Pointer<MX_ResColorMem> entry = rcm_capabilities->entry_at(rcm_configuration->selected_entry_index());
    if (!entry || entry->entry_color_system() != MX_Color_Bitonal) return false;

    palette->entry_for_write(0) = MX_Palette_Color{0, 0, 0, 255};
    return true;
}
