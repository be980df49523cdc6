// The driver's plotter capabilities: the host's standard capabilities with all eight sub-objects
// in place and empty; the catalog loader fills them.
#pragma once

#include "devmodel9.h"

class MX_RASTER_Plotter_Capabilities : public MX_Std_Plotter_Capabilities {
public:
    MX_RASTER_Plotter_Capabilities();
    ~MX_RASTER_Plotter_Capabilities() override;
};
