// The driver's class factory: the host's standard factory with the driver's own definition,
// capabilities, configuration and capabilities loader.
#pragma once

#include <windows.h>

#include "devmodel9.h"

class MX_RASTER_Plotter_Class_Factory : public MX_Std_Plotter_Class_Factory {
public:
    DECLSPEC_EXPORT MX_RASTER_Plotter_Class_Factory();
    DECLSPEC_EXPORT ~MX_RASTER_Plotter_Class_Factory() override;

    DECLSPEC_EXPORT MX_Caps_Loader* MQ_Create_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler) const override;
    DECLSPEC_EXPORT MX_Plotter_Capabilities* MQ_Create_Plotter_Capabilities(const wchar_t*, const wchar_t*,
                                                                         const wchar_t*) const override;
    DECLSPEC_EXPORT MX_Plotter_Configuration* MQ_Create_Plotter_Configuration(const wchar_t*, const wchar_t*,
                                                                           const wchar_t*) const override;
    DECLSPEC_EXPORT MX_Plotter_Definition* MQ_Create_Plotter_Definition(
        MX_Smart_Pointer<MX_Error_Handler> handler) const override;
};
