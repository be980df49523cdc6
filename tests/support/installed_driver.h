// Test fixture: the built plug-in installed in a folder of its own, loaded as the host loads it,
// with its class factory and an error handler.
#pragma once

#include <memory>
#include <string>

#include "driver_install.h"
#include "plugin_host.h"

namespace test_support {

struct Definition_Deleter {
    void operator()(MX_Plotter_Definition* d) const { delete d; }
};
// A plotter definition as the host holds what the factory made: uncounted, deleted by its holder.
using Definition_Ptr = std::unique_ptr<MX_Plotter_Definition, Definition_Deleter>;

// A plug-in file loaded as the host loads it, with the definition that its class factory builds
// (null members where loading or creation failed).
struct Loaded_Definition {
    explicit Loaded_Definition(const std::wstring& plugin_path) : plugin(plugin_path) {
        if (plugin.loaded()) factory.reset(plugin.create_factory());
        if (factory) definition.reset(factory->MQ_Create_Plotter_Definition(handler));
    }

    Plugin_Host plugin;
    std::unique_ptr<MX_Std_Plotter_Class_Factory> factory;
    MX_Smart_Pointer<MX_Error_Handler> handler{new MX_Error_Handler};
    Definition_Ptr definition;
};

class Installed_Driver {
public:
    explicit Installed_Driver(std::unique_ptr<Driver_Install> folder = std::make_unique<Driver_Install>(),
                              const std::string& base = "korva_TR4410_en_32_9")
        : install(std::move(folder)), plugin_path(install->path(base + ".mqx")) {
        install->install_driver(base);
        plugin = std::make_unique<Plugin_Host>(widen(plugin_path));
        if (plugin->loaded()) factory = plugin->create_factory();
    }
    ~Installed_Driver() { delete factory; }
    Installed_Driver(const Installed_Driver&) = delete;
    Installed_Driver& operator=(const Installed_Driver&) = delete;

    MX_Plotter_Definition* create_definition() { return factory->MQ_Create_Plotter_Definition(handler); }

    std::unique_ptr<Driver_Install> install;
    std::string plugin_path;
    std::unique_ptr<Plugin_Host> plugin;
    MX_Std_Plotter_Class_Factory* factory = nullptr;
    MX_Smart_Pointer<MX_Error_Handler> handler{new MX_Error_Handler};
};

}  // namespace test_support
