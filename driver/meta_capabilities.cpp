// The definition's meta capabilities: version, module path, manufacturer, operating system, the
// languages of the version information, and the family and model texts of the catalog.
#include "plotter_definition.h"

#include <afxwin.h>
#include <qn9.h>

#include <cstdio>
#include <string>

#include "app.h"
#include "errors.h"
#include "owned.h"

namespace {
constexpr const wchar_t* source_file = source_path::rasterpldef;
constexpr const wchar_t operation[] = L"MX_RASTER_Plotter_Definition::initMetaCaps";
constexpr const wchar_t driver_version[] = L"1.00";
constexpr const wchar_t manufacturer[] = L"KORVA";
constexpr const wchar_t catalog_extension[] = L".DRC";
constexpr const wchar_t catalog_directory[] = L"\\DPIA_directory";
constexpr int catalog_file_type = 5;
constexpr int iterate_children = 1;
constexpr int refused_node_type = 3;
constexpr int first_path_buffer = 64;  // characters; doubled until the module path fits
constexpr int manufacturer_text_capacity = 4096;

[[noreturn]] void raise_init_failure(const wchar_t* item) {
    raise_error(MSG_DRIVER_INIT, operation, item, revision::rasterpldef);
}

// A catalog property "\DPIA_directory\<node>\<name>", read as the tree sizes it (bytes, two per
// character).
MX_String read_catalog_text(const QN_Object& catalog, const wchar_t* node, const wchar_t* name) {
    MX_String path;
    path.Format(L"%s\\%s\\%s", catalog_directory, node, name);
    std::size_t bytes = catalog.property_size(path);
    std::size_t characters = bytes / 2 + 1;
    Host_Buffer<wchar_t> buffer(characters);
    if (!buffer) raise_init_failure(L"descriptor");
    buffer[characters - 1] = L'\0';
    buffer[0] = L'\0';
    catalog.read_property(path, buffer.get(), bytes);
    return MX_String(buffer.get());
}
}  // namespace

bool MX_RASTER_Plotter_Definition::get_driver_module_path(MX_String& path) {
    path = L"";
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HINSTANCE module = AfxGetInstanceHandle();
    if (!module) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"procmodule", revision::rasterpldef);

    DWORD size = first_path_buffer;
    Host_Buffer<wchar_t> buffer(size);
    if (!buffer) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"buffer", revision::rasterpldef);
    DWORD length = GetModuleFileNameW(module, buffer.get(), size);
    // A full buffer may have cut the path: grow until the answer leaves room to spare.
    while (length != 0 && length + 1 >= size) {
        size *= 2;
        buffer = Host_Buffer<wchar_t>(size);
        if (!buffer) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"buffer", revision::rasterpldef);
        length = GetModuleFileNameW(module, buffer.get(), size);
    }
    if (length == 0) return false;
    path = MX_String(buffer.get(), length);
    return true;
}

bool MX_RASTER_Plotter_Definition::get_version_translations(const wchar_t* file, MX_String& out) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (size == 0) return false;
    Host_Buffer<unsigned char> block(size);
    if (!block) return false;
    if (!GetFileVersionInfoW(file, handle, size, block.get())) return false;

    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.get(), L"\\VarFileInfo\\Translation", &value, &length) || !value) return false;
    const DWORD* translations = static_cast<const DWORD*>(value);
    for (UINT i = 0; i < length / sizeof(DWORD); ++i) {
        MX_String item;
        item.Format(i == 0 ? L"%X" : L",%X", translations[i]);
        out += item;
    }
    return true;
}

void MX_RASTER_Plotter_Definition::initMetaCaps() {
    Owned<MX_Meta_Capabilities> meta(m_cf->MQ_Create_Meta_Capabilities());
    Owned<MX_Model> model(m_cf->MQ_Create_Model());
    Owned<MX_Family> family(m_cf->MQ_Create_Family());
    if (!meta || !model || !family)
        raise_error(MSG_MEMORY_ALLOCATION, operation, L"pmeta_pmodel_pfamily", revision::rasterpldef);

    meta->set_version(driver_version);
    meta->set_driver_type(0);

    MX_String driver_path;
    if (!get_driver_module_path(driver_path) || driver_path.empty()) raise_init_failure(L"driverPathName");
    meta->set_driver_path(driver_path);

    MX_String manufacturer_text;
    {
        wchar_t format[manufacturer_text_capacity];
        if (LoadStringW(get_resource_module(), 2, format, manufacturer_text_capacity) > 0)
            manufacturer_text.Format(format, manufacturer);
    }
    meta->set_manufacturer(manufacturer_text);

    family->set_family_id(0);
    model->set_model_id(0);
    model->set_model_version(0);
    model->set_author(L"");
    model->set_copyright(L"");
    model->set_comment(L"");
    model->set_web_address(L"");
    model->set_support_contact(L"");
    model->set_release_date(L"");

    OSVERSIONINFOW version_info{};
    version_info.dwOSVersionInfoSize = sizeof(version_info);
    GetVersionExW(&version_info);
    MX_String operating_system;
    operating_system.Format(L"%d,%d,%d", static_cast<int>(version_info.dwPlatformId),
                            static_cast<int>(version_info.dwMajorVersion),
                            static_cast<int>(version_info.dwMinorVersion));
    model->set_operating_system(operating_system);

    MX_String languages;
    if (!get_version_translations(driver_path, languages)) raise_init_failure(L"driverlocale");
    model->set_languages(languages);

    model->set_driver_class(1);
    model->set_driver_flags(0);
    model->add_capability_pair(5, 3);
    model->add_capability_pair(5, 4);
    model->add_capability_pair(5, 7);
    model->add_capability_pair(5, 8);

    // The catalog is the driver's own file with the extension .DRC. The module path has no
    // length limit, so the parts get buffers of its length: a cut folder would name another file.
    const std::size_t part_size = driver_path.length() + 1;
    std::wstring drive(_MAX_DRIVE, L'\0'), folder(part_size, L'\0'), name(part_size, L'\0');
    if (_wsplitpath_s(driver_path, &drive[0], drive.size(), &folder[0], part_size, &name[0], part_size, nullptr, 0) != 0)
        raise_init_failure(L"DRC File");
    MX_String catalog_path = MX_String(drive.c_str()) + folder.c_str() + name.c_str() + catalog_extension;
    FILE* probe = _wfopen(catalog_path, L"r");
    if (!probe) raise_init_failure(L"DRC File");
    std::fclose(probe);

    Owned<QN_Object> catalog(new QN_Object(get_error_handler()));
    if (!catalog) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pCatalog", revision::rasterpldef);
    try {
        catalog->load(catalog_path, catalog_file_type, L"\\");
    } catch (MX_Exception* error) {
        error->add_context_name(operation);
        throw;
    }

    Owned<QN_Iterator> iterator(catalog->iterator(catalog_directory, iterate_children));
    if (!iterator) raise_error(MSG_MEMORY_ALLOCATION, source_file, L"pIter", revision::rasterpldef);
    const QN_Node* node = iterator->nextNode();
    if (!node || node->type() == refused_node_type) raise_init_failure(L"node_name");

    MX_String descriptor = read_catalog_text(*catalog, node->name(), L"descriptor");
    MX_String info = read_catalog_text(*catalog, node->name(), L"info");
    MX_String family_name, model_name, family_description, model_description;
    if (!extract_compound_str_ex(descriptor, family_name, model_name) ||
        !extract_compound_str_ex(info, family_description, model_description))
        raise_init_failure(L"descriptor");

    family->set_name(family_name);
    model->set_name(model_name);
    family->set_description(family_description);
    model->set_description(model_description);

    meta->set_family(family.get());
    meta->set_model(model.get());
    set_meta_capabilities(meta.release());
}
