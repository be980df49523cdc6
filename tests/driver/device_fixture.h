// Test fixture: a raster device created as the host creates it, with an error handler and the
// host's definition handed over.
#pragma once

#include <memory>

#include "host_definition.h"
#include "raster_driver.h"

namespace test_support {

struct Device_Delete {
    void operator()(MX_Plotter_Device_Data* device) const { delete device; }
};

inline std::unique_ptr<RASTER_Driver, Device_Delete> create_device() {
    return std::unique_ptr<RASTER_Driver, Device_Delete>(static_cast<RASTER_Driver*>(MQ_Create_Plotter_Device()));
}

// A device that has its error handler and the given definition (the first two calls of a plot).
inline std::unique_ptr<RASTER_Driver, Device_Delete> device_for(const Host_Definition& host) {
    auto device = create_device();
    device->set_error_handler(host.handler);
    device->set_plotter_definition(host.definition);
    return device;
}

}  // namespace test_support
