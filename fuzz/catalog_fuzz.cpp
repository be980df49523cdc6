// Fuzz target of the driver's capabilities loader on a catalog: the bytes as the catalog beside
// the driver, loaded into a fresh plotter definition; any text fills the capabilities, answers
// false or throws the catalog tree's error.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "caps_loader.h"

namespace {

// The driver's path in a folder of this process; the loader reads the catalog beside it.
const std::filesystem::path& driver_path() {
    static const std::filesystem::path path = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("korva-catalog-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return folder / "driver.mqx";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::filesystem::path catalog = driver_path();
    catalog.replace_extension(".DRC");
    std::ofstream(catalog, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Error_Handler> handler = new MX_Error_Handler;
    MX_Smart_Pointer<MX_Plotter_Definition> definition = factory.MQ_Create_Plotter_Definition(handler);
    MX_Meta_Capabilities* meta = new MX_Meta_Capabilities;
    meta->set_driver_path(driver_path().wstring().c_str());
    definition->set_meta_capabilities(meta);
    RASTER_DRC_Caps_Loader loader(handler);
    try {
        loader.Load(definition, MX_Caps_Loader::Load_Replace);
    } catch (MX_Exception* thrown) {
        std::unique_ptr<MX_Exception> error(thrown);
    }
    return 0;
}
