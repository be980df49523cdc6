// The driver's capabilities loader.
#include "caps_loader.h"

namespace {
// The input/output setting the device needs once the standard load has filled the capabilities.
constexpr int io_option = 5;
constexpr int io_option_value = 4;
}  // namespace

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader() : QN_DRC_Caps_Loader() {}

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler)
    : QN_DRC_Caps_Loader(handler) {}

RASTER_DRC_Caps_Loader::~RASTER_DRC_Caps_Loader() = default;

bool RASTER_DRC_Caps_Loader::Load(MX_Smart_Pointer<MX_Plotter_Definition> definition,
                                  MX_Caps_Loader::Load_Policy policy) {
    bool loaded = QN_DRC_Caps_Loader::Load(definition, policy);
    if (loaded && definition) {
        MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
        MX_Smart_Pointer<MX_Plotter_IO_Capabilities> io =
            capabilities ? capabilities->get_io_capabilities() : MX_Smart_Pointer<MX_Plotter_IO_Capabilities>();
        if (io) io->set_io_option(io_option, io_option_value);
    }
    return loaded;
}
