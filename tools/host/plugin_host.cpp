// Loading a driver plug-in and building its exported objects in host storage.
#include "plugin_host.h"

Plugin_Host::Plugin_Host(const std::wstring& path) : m_module(LoadLibraryW(path.c_str())) {}

Plugin_Host::~Plugin_Host() {
    if (m_module) FreeLibrary(m_module);
}

void* Plugin_Host::entry(const char* name) const {
    return m_module ? reinterpret_cast<void*>(GetProcAddress(m_module, name)) : nullptr;
}

// The driver's classes add no data to their host bases, so the host sizes their storage by the
// base class, as the real host does.
MX_Std_Plotter_Class_Factory* Plugin_Host::create_factory() const {
    using Constructor = void (*)(void*);
    auto construct = reinterpret_cast<Constructor>(entry(plugin_exports::factory_constructor));
    if (!construct) return nullptr;
    void* storage = MX_Object::operator new(sizeof(MX_Std_Plotter_Class_Factory));
    if (!storage) return nullptr;
    construct(storage);
    return static_cast<MX_Std_Plotter_Class_Factory*>(storage);
}

MX_Caps_Loader* Plugin_Host::create_loader() const {
    using Constructor = void (*)(void*);
    auto construct = reinterpret_cast<Constructor>(entry(plugin_exports::loader_constructor));
    if (!construct) return nullptr;
    void* storage = MX_Object::operator new(sizeof(QN_DRC_Caps_Loader));
    if (!storage) return nullptr;
    construct(storage);
    return static_cast<QN_DRC_Caps_Loader*>(storage);
}

MX_Caps_Loader* Plugin_Host::create_loader(MX_Smart_Pointer<MX_Error_Handler> handler) const {
    using Constructor = void (*)(void*, MX_Smart_Pointer<MX_Error_Handler>);
    auto construct = reinterpret_cast<Constructor>(entry(plugin_exports::loader_constructor_with_handler));
    if (!construct) return nullptr;
    void* storage = MX_Object::operator new(sizeof(QN_DRC_Caps_Loader));
    if (!storage) return nullptr;
    construct(storage, handler);
    return static_cast<QN_DRC_Caps_Loader*>(storage);
}
