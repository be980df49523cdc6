// The driver's plotter capabilities.
#include "plotter_capabilities.h"

#include "class_factory.h"
#include "owned.h"

namespace {
constexpr const wchar_t constructor_name[] = L"MX_RASTER_Plotter_Capabilities::MX_RASTER_Plotter_Capabilities";
}

MX_RASTER_Plotter_Capabilities::MX_RASTER_Plotter_Capabilities() {
    Owned<MX_RASTER_Plotter_Class_Factory> factory(new MX_RASTER_Plotter_Class_Factory);
    if (!factory) raise_error(MSG_MEMORY_ALLOCATION, constructor_name, L"pCF", revision::rasterplcaps);

    Created_Objects<8> created(constructor_name, revision::rasterplcaps);
    auto* media = created.keep(factory->MQ_Create_Media_Capabilities(), L"pMediaCaps");
    auto* io = created.keep(factory->MQ_Create_Plotter_IO_Capabilities(), L"pIOCaps");
    auto* pens = created.keep(factory->MQ_Create_Pen_Capabilities(), L"pPhysPenCaps");
    auto* raster = created.keep(factory->MQ_Create_Raster_Capabilities(), L"pRasterCaps");
    auto* linetypes = created.keep(factory->MQ_Create_Linetype_Capabilities(), L"pLinetypeCaps");
    auto* rcm = created.keep(factory->MQ_Create_ResColorMem_Capabilities(), L"pRCMCaps");
    auto* init_term = created.keep(factory->MQ_Create_InitTerm_Capabilities(), L"pInitTermCaps");
    auto* custom = created.keep(factory->MQ_Create_Custom_Capabilities(), L"pCustomCaps");

    try {
        set_media_capabilities(media);
        set_io_capabilities(io);
        set_phys_pen_capabilities(pens);
        set_raster_capabilities(raster);
        set_linetype_capabilities(linetypes);
        set_res_color_mem_capabilities(rcm);
        set_init_term_capabilities(init_term);
        set_custom_capabilities(custom);
    } catch (MX_Exception& error) {
        error.add_context_name(constructor_name);
        throw;
    }
}

MX_RASTER_Plotter_Capabilities::~MX_RASTER_Plotter_Capabilities() = default;
