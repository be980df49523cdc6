// The driver's class factory. A creation that gets no storage answers null; a constructor that
// throws has its storage released by the allocator's matching delete and its exception passed on.
#include "class_factory.h"

#include "caps_loader.h"
#include "plotter_capabilities.h"
#include "plotter_configuration.h"
#include "plotter_definition.h"

MX_RASTER_Plotter_Class_Factory::MX_RASTER_Plotter_Class_Factory() = default;

MX_RASTER_Plotter_Class_Factory::~MX_RASTER_Plotter_Class_Factory() = default;

MX_Caps_Loader* MX_RASTER_Plotter_Class_Factory::MQ_Create_Caps_Loader(
    MX_Smart_Pointer<MX_Error_Handler> handler) const {
    return new RASTER_DRC_Caps_Loader(handler);
}

MX_Plotter_Capabilities* MX_RASTER_Plotter_Class_Factory::MQ_Create_Plotter_Capabilities(
    const wchar_t*, const wchar_t*, const wchar_t*) const {
    return new MX_RASTER_Plotter_Capabilities;
}

MX_Plotter_Configuration* MX_RASTER_Plotter_Class_Factory::MQ_Create_Plotter_Configuration(
    const wchar_t*, const wchar_t*, const wchar_t*) const {
    return new MX_RASTER_Plotter_Configuration;
}

MX_Plotter_Definition* MX_RASTER_Plotter_Class_Factory::MQ_Create_Plotter_Definition(
    MX_Smart_Pointer<MX_Error_Handler> handler) const {
    return new MX_RASTER_Plotter_Definition(handler);
}
