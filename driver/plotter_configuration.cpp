// The driver's plotter configuration.
#include "plotter_configuration.h"

#include "class_factory.h"
#include "owned.h"

namespace {
constexpr const wchar_t constructor_name[] = L"MX_RASTER_Plotter_Configuration::MX_RASTER_Plotter_Configuration";
constexpr const wchar_t* source_file = source_path::rasterplcfg;
}  // namespace

MX_RASTER_Plotter_Configuration::MX_RASTER_Plotter_Configuration() {
    Owned<MX_RASTER_Plotter_Class_Factory> factory(new MX_RASTER_Plotter_Class_Factory);
    if (!factory) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pCF", revision::rasterplcfg);

    Created_Objects<6> created(constructor_name, revision::rasterplcfg);
    auto* media = created.keep(factory->MQ_Create_Media_Configuration(), L"pMediaCfg");
    auto* io = created.keep(factory->MQ_Create_Plotter_IO_Configuration(), L"pIOCfg");
    auto* pens = created.keep(factory->MQ_Create_Pen_Configuration(), L"pPhysPenCfg");
    auto* rcm = created.keep(factory->MQ_Create_ResColorMem_Configuration(), L"pRCMCfg");
    auto* init_term = created.keep(factory->MQ_Create_InitTerm_Configuration(), L"pInitTermCfg");
    auto* custom = created.keep(factory->MQ_Create_Custom_Configurations(), L"pCustomCfg");

    try {
        set_media_configuration(media);
        set_io_configuration(io);
        set_phys_pen_configuration(pens);
        set_res_color_mem_configuration(rcm);
        set_init_term_configuration(init_term);
        set_custom_configuration(custom);
    } catch (MX_Exception& error) {
        error.add_context_name(constructor_name);
        throw;
    }
}

MX_RASTER_Plotter_Configuration::~MX_RASTER_Plotter_Configuration() = default;
