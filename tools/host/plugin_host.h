// The host side of the plug-in interface: loads a driver plug-in as the CAD host does and
// constructs its exported objects in host storage. Used by korva-plot and the end-to-end tests.
#pragma once

#include <windows.h>

#include <devmodel9.h>
#include <qnutil9.h>

#include <string>

class Plugin_Host {
public:
    // Loads the plug-in (LoadLibraryW), its folder set as the library search's DLL folder;
    // loaded() tells whether it worked.
    explicit Plugin_Host(const std::wstring& path);
    ~Plugin_Host();
    Plugin_Host(const Plugin_Host&) = delete;
    Plugin_Host& operator=(const Plugin_Host&) = delete;

    bool loaded() const noexcept { return m_module != nullptr; }
    HMODULE module() const noexcept { return m_module; }
    // The address of an export, or null.
    void* entry(const char* name) const;

    // The driver's class factory, built in host storage by the exported constructor; the caller
    // deletes it (its virtual destructor is the plug-in's). Null when the export is missing or
    // there is no storage.
    MX_Std_Plotter_Class_Factory* create_factory() const;
    // The driver's capabilities loader, built by one of the two exported constructors.
    MX_Caps_Loader* create_loader() const;
    MX_Caps_Loader* create_loader(MX_Smart_Pointer<MX_Error_Handler> handler) const;

private:
    HMODULE m_module = nullptr;
};

// Mangled names of the exported constructors the host binds.
namespace plugin_exports {
inline constexpr char factory_constructor[] = "_ZN31MX_RASTER_Plotter_Class_FactoryC1Ev";
inline constexpr char loader_constructor[] = "_ZN22RASTER_DRC_Caps_LoaderC1Ev";
inline constexpr char loader_constructor_with_handler[] =
    "_ZN22RASTER_DRC_Caps_LoaderC1E16MX_Smart_PointerI16MX_Error_HandlerE";
inline constexpr char create_device[] = "MQ_Create_Plotter_Device";
}  // namespace plugin_exports
