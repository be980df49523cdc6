// Loading a driver plug-in and building its exported objects in host storage.
#include "plugin_host.h"

namespace {
// The host's library search looks in the folder of the plug-in it loads, so that the companions
// installed beside a plug-in (the colour picker) are found by name.
HMODULE load_plugin(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) SetDllDirectoryW(path.substr(0, separator + 1).c_str());
    return LoadLibraryW(path.c_str());
}
}  // namespace

Plugin_Host::Plugin_Host(const std::wstring& path) : m_module(load_plugin(path)) {}

Plugin_Host::~Plugin_Host() {
    if (m_module) FreeLibrary(m_module);
}

void* Plugin_Host::entry(const char* name) const {
    return m_module ? reinterpret_cast<void*>(GetProcAddress(m_module, name)) : nullptr;
}

namespace {
// The driver's classes add no data to their host bases, so the host sizes their storage by the
// base class, as the real host does. Null when the export is missing or there is no storage.
template <class Base, class... Args>
Base* construct_export(void* constructor, Args... args) {
    using Constructor = void (*)(void*, Args...);
    if (!constructor) return nullptr;
    void* storage = MX_Object::operator new(sizeof(Base));
    if (!storage) return nullptr;
    reinterpret_cast<Constructor>(constructor)(storage, args...);
    return static_cast<Base*>(storage);
}
}  // namespace

MX_Std_Plotter_Class_Factory* Plugin_Host::create_factory() const {
    return construct_export<MX_Std_Plotter_Class_Factory>(entry(plugin_exports::factory_constructor));
}

MX_Caps_Loader* Plugin_Host::create_loader() const {
    return construct_export<QN_DRC_Caps_Loader>(entry(plugin_exports::loader_constructor));
}

MX_Caps_Loader* Plugin_Host::create_loader(MX_Smart_Pointer<MX_Error_Handler> handler) const {
    return construct_export<QN_DRC_Caps_Loader, MX_Smart_Pointer<MX_Error_Handler>>(
        entry(plugin_exports::loader_constructor_with_handler), handler);
}
