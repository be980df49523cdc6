// The driver's capabilities loader: the host's catalog loader, then one adjustment of the
// input/output capabilities.
#pragma once

#include <qnutil9.h>
#include <windows.h>

class RASTER_DRC_Caps_Loader : public QN_DRC_Caps_Loader {
public:
    DECLSPEC_EXPORT RASTER_DRC_Caps_Loader();
    DECLSPEC_EXPORT explicit RASTER_DRC_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~RASTER_DRC_Caps_Loader() override;

    DECLSPEC_EXPORT bool Load(MX_Smart_Pointer<MX_Plotter_Definition> definition,
                           MX_Caps_Loader::Load_Policy policy) override;
};
