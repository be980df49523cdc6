// Test fixture: a host plotter definition with a device description and a configuration.
#include "host_definition.h"

#include <memory>

namespace test_support {

namespace {
struct Size {
    const wchar_t* name;
    float x_min, x_max, y_min, y_max;
};
// A few sizes of the shipped catalog, and one in other units.
const Size sizes[] = {
    {L"A4_Sheet", 2.9633f, 207.0367f, 8.4667f, 288.5333f},
    {L"A1_Roll_Paper_Portrait", 2.9633f, 591.0367f, 2.9633f, 838.0367f},
    {L"A4_Roll_Paper_Portrait", 2.9633f, 207.0367f, 2.9633f, 294.0367f},
    {L"User-defined_Size", 0.0f, 600.0f, 0.0f, 900.0f},
};
}  // namespace

Host_Definition::Host_Definition() : handler(new MX_Error_Handler) {
    std::unique_ptr<MX_Std_Plotter_Class_Factory> factory(new MX_Std_Plotter_Class_Factory);
    definition = factory->MQ_Create_Plotter_Definition(handler);
    definition->set_meta_capabilities(factory->MQ_Create_Meta_Capabilities());

    auto capabilities = definition->get_plotter_capabilities();
    auto sizes_offered = capabilities->get_media_capabilities();
    sizes_offered->add_media_description(L"Millimetres", MX_Units_Millimeters);
    sizes_offered->add_media_description(L"Points", 7);
    for (const Size& size : sizes)
        sizes_offered->add_media_size(size.name, L"Millimetres", size.x_min, size.x_max, size.y_min, size.y_max);
    sizes_offered->add_media_size(L"Other_Units_Size", L"Points", 0.0f, 500.0f, 0.0f, 400.0f);
    for (const wchar_t* source : {L"P0", L"P1", L"P2"}) sizes_offered->add_source(source);

    auto rcm = capabilities->get_res_color_mem_capabilities();
    constexpr int unknown_color_system = 3;  // no device knows it
    const struct {
        const wchar_t* name;
        int system, value;
    } entries[] = {{L"RGB_Color", MX_Color_RGB, 4},        {L"Indexed_Color", MX_Color_Indexed, 256},
                   {L"Grayscale", MX_Color_Indexed, -256}, {L"Monochrome", MX_Color_Bitonal, -2},
                   {L"Grey_RGB", MX_Color_RGB, -4},        {L"Unknown", unknown_color_system, 256}};
    for (const auto& e : entries) {
        auto entry = rcm->add_entry(e.name, e.system, e.value);
        entry->add_resolution(360.0f, 360.0f);
        entry->add_resolution(720.0f, 720.0f);
    }
    select(entry_rgb, at_360);
    media(L"A1_Roll_Paper_Portrait");
}

Host_Definition& Host_Definition::select(int entry, int resolution) {
    auto rcm = definition->get_plotter_configuration()->get_res_color_mem_configuration();
    rcm->set_selected_entry_index(entry);
    rcm->set_selected_resolution_index(resolution);
    return *this;
}

Host_Definition& Host_Definition::media(const wchar_t* size_name, const wchar_t* source) {
    auto size = definition->get_plotter_capabilities()->get_media_capabilities()->media_size_named(size_name);
    media_configuration()->select_size(size.get());
    media_configuration()->set_source_name(source);
    return *this;
}

Host_Definition& Host_Definition::area(const wchar_t* size_name, float x_min, float x_max, float y_min, float y_max) {
    media_configuration()->set_selected_size(size_name, x_min, x_max, y_min, y_max);
    return *this;
}

Host_Definition& Host_Definition::long_item(const wchar_t* name, long value) {
    MX_Std_Long_Custom_Data data(value);
    custom_items()->add_item(name, &data);
    return *this;
}

Host_Definition& Host_Definition::bool_item(const wchar_t* name, bool value) {
    MX_Std_Boolean_Custom_Data data(value);
    custom_items()->add_item(name, &data);
    return *this;
}

Host_Definition& Host_Definition::progress(MX_Progress* progress_object) {
    definition->get_shoebox()->get_planvex_shoebox()->set_progress(progress_object);
    return *this;
}

Host_Definition& Host_Definition::plot_file(const wchar_t* name) {
    definition->get_shoebox()->get_planvex_shoebox()->set_plot_file_name(name);
    return *this;
}

MX_Smart_Pointer<MX_Media_Configuration> Host_Definition::media_configuration() const {
    return definition->get_plotter_configuration()->get_media_configuration();
}

MX_Smart_Pointer<MX_Custom_Configurations> Host_Definition::custom_items() const {
    return definition->get_plotter_configuration()->get_custom_configuration();
}

}  // namespace test_support
