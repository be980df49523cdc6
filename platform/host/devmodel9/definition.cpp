// The plotter definition: its slots and the standard definition holding its parts.
#include "internal.h"

using namespace devmodel9_internal;

MX_Plotter_Definition::~MX_Plotter_Definition() = default;

// The definition always builds its own class factory; the capabilities, configuration and shoebox
// slots stay empty until the factory's definition creator or the setters fill them.
MX_Std_Plotter_Definition::MX_Std_Plotter_Definition(MX_Smart_Pointer<MX_Error_Handler> handler)
    : m_cf(new MX_Std_Plotter_Class_Factory), m_handler(handler) {}

MX_Std_Plotter_Definition::~MX_Std_Plotter_Definition() = default;

MX_Smart_Pointer<MX_Meta_Capabilities> MX_Std_Plotter_Definition::get_meta_capabilities() const {
    return m_meta;
}
MX_Smart_Pointer<MX_Plotter_Capabilities> MX_Std_Plotter_Definition::get_plotter_capabilities() const {
    return m_caps;
}
// This definition has no bidirectional parts and no validator, so these getters and the validator
// getter always answer an empty pointer.
MX_Smart_Pointer<MX_Bidi_Capabilities> MX_Std_Plotter_Definition::get_bidi_capabilities() const {
    return MX_Smart_Pointer<MX_Bidi_Capabilities>();
}
MX_Smart_Pointer<MX_Plotter_Configuration> MX_Std_Plotter_Definition::get_plotter_configuration() const {
    return m_config;
}
MX_Smart_Pointer<MX_Bidi_Configuration> MX_Std_Plotter_Definition::get_bidi_configuration() const {
    return MX_Smart_Pointer<MX_Bidi_Configuration>();
}
MX_Smart_Pointer<MX_Plotter_Validator> MX_Std_Plotter_Definition::get_plotter_validator() const {
    return MX_Smart_Pointer<MX_Plotter_Validator>();
}
MX_Smart_Pointer<MX_Std_Plotter_Class_Factory> MX_Std_Plotter_Definition::get_class_factory() const {
    return m_cf;
}
MX_Smart_Pointer<MX_Shoebox> MX_Std_Plotter_Definition::get_shoebox() const { return m_shoebox; }
MX_Smart_Pointer<MX_Error_Handler> MX_Std_Plotter_Definition::get_error_handler() const {
    return m_handler;
}

// The ownership-taking setters own the object from the first statement on, so that a throw of
// the test switch deletes it instead of leaking it.
void MX_Std_Plotter_Definition::set_meta_capabilities(MX_Meta_Capabilities* meta) {
    // The smart pointer takes ownership first; m_meta is replaced only after check_setter passes,
    // so a throw leaves the previous meta capabilities in place.
    MX_Smart_Pointer<MX_Meta_Capabilities> owned(meta);
    check_setter("set_meta_capabilities", L"MX_Std_Plotter_Definition::set_meta_capabilities");
    m_meta = owned;
}

void MX_Std_Plotter_Definition::set_plotter_capabilities(MX_Plotter_Capabilities* caps) {
    MX_Smart_Pointer<MX_Plotter_Capabilities> owned(caps);
    check_setter("set_plotter_capabilities", L"MX_Std_Plotter_Definition::set_plotter_capabilities");
    // Same order as set_meta_capabilities: the check comes before the slot changes, so a throw
    // keeps the old capabilities and frees the new ones.
    m_caps = owned;
}

// Same pattern as the other owning setters; a throw leaves m_config unchanged.
void MX_Std_Plotter_Definition::set_plotter_configuration(MX_Plotter_Configuration* cfg) {
    MX_Smart_Pointer<MX_Plotter_Configuration> owned(cfg);
    check_setter("set_plotter_configuration",
                 L"MX_Std_Plotter_Definition::set_plotter_configuration");
    m_config = owned;
}

// Unlike the owning setters, this one copies: the caller keeps its shoebox. The switch is checked
// before any clone is made, and a null shoebox empties the slot. Either failure throws MX_Error
// 100 and leaves m_shoebox unchanged.
void MX_Std_Plotter_Definition::set_shoebox(const MX_Shoebox* shoebox) {
    check_setter("set_shoebox", L"MX_Std_Plotter_Definition::set_shoebox");
    keep_copy(m_shoebox, shoebox, L"MX_Std_Plotter_Definition::set_shoebox");
}

// The configuration dialogs, long-plot UI and help-file hints are all unavailable here. Each
// answers false without touching its arguments.
bool MX_Std_Plotter_Definition::DevmodeConfigure(HWND) { return false; }
bool MX_Std_Plotter_Definition::Custom_Config_UI_Available() { return false; }
bool MX_Std_Plotter_Definition::CustomConfigure(HWND) { return false; }
bool MX_Std_Plotter_Definition::Longplot_UI_Available() { return false; }
bool MX_Std_Plotter_Definition::LongplotUI(HWND) { return false; }
bool MX_Std_Plotter_Definition::get_driver_hints_helpfile(MX_String&, MX_String&) { return false; }

// The palette is ignored; no true device colours are reported.
bool MX_Std_Plotter_Definition::get_true_device_colors(MX_Smart_Pointer<MX_Palette>) const {
    return false;
}

MX_Caps_Loader::~MX_Caps_Loader() = default;
