// The driver's plotter definition: the host's standard definition with the driver's meta
// capabilities (read partly from its catalog), its empty capabilities and configuration, a
// default shoebox, and its answers about the custom-properties dialog, help and device colours.
#pragma once

#include <windows.h>

#include "devmodel9.h"

class MX_RASTER_Plotter_Definition : public MX_Std_Plotter_Definition {
public:
    explicit MX_RASTER_Plotter_Definition(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~MX_RASTER_Plotter_Definition() override;

    DECLSPEC_EXPORT bool Custom_Config_UI_Available() override;
    DECLSPEC_EXPORT bool CustomConfigure(HWND parent) override;
    DECLSPEC_EXPORT bool get_driver_hints_helpfile(MX_String& file, MX_String& topic) override;
    DECLSPEC_EXPORT bool get_true_device_colors(MX_Smart_Pointer<MX_Palette> palette) const override;

private:
    void initMetaCaps();
    void initPlotterCaps();
    void initPlotterConfig();
    bool get_driver_module_path(MX_String& path);
    bool get_version_translations(const wchar_t* file, MX_String& out);
};
