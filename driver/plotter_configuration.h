// The driver's plotter configuration: the host's standard configuration with all six sub-objects
// in place and empty.
#pragma once

#include "devmodel9.h"

class MX_RASTER_Plotter_Configuration : public MX_Std_Plotter_Configuration {
public:
    MX_RASTER_Plotter_Configuration();
    ~MX_RASTER_Plotter_Configuration() override;
};
