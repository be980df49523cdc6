// Test fixture: a host plotter definition as the host hands it to the device for a plot, with a
// device description (media in millimetres, resolution/colour entries at 360 and 720 dpi) and a
// configuration whose selection and custom items each test sets.
#pragma once

#include <devmodel9.h>

namespace test_support {

// Entries of the device description, by index.
enum Test_Entry : int {
    entry_rgb = 0,        // MX_Color_RGB
    entry_indexed = 1,    // MX_Color_Indexed
    entry_grey = 2,       // MX_Color_Indexed, negative colour value
    entry_bitonal = 3,    // MX_Color_Bitonal
    entry_grey_rgb = 4,   // MX_Color_RGB, negative colour value
    entry_unknown = 5,    // colour system 3 (no such system)
};
enum Test_Resolution : int { at_360 = 0, at_720 = 1 };

class Host_Definition {
public:
    Host_Definition();

    // Selects the resolution/colour entry and its resolution.
    Host_Definition& select(int entry, int resolution);
    // Selects a size of the description by name (its printable area in millimetres comes along),
    // and the source.
    Host_Definition& media(const wchar_t* size_name, const wchar_t* source = L"P0");
    // Selects a size with this printable area directly (x min, x max, y min, y max).
    Host_Definition& area(const wchar_t* size_name, float x_min, float x_max, float y_min, float y_max);
    Host_Definition& long_item(const wchar_t* name, long value);
    Host_Definition& bool_item(const wchar_t* name, bool value);
    Host_Definition& progress(MX_Progress* progress);
    Host_Definition& plot_file(const wchar_t* name);

    MX_Smart_Pointer<MX_Plotter_Definition> definition;
    MX_Smart_Pointer<MX_Error_Handler> handler;

    MX_Smart_Pointer<MX_Media_Configuration> media_configuration() const;
    MX_Smart_Pointer<MX_Custom_Configurations> custom_items() const;
};

}  // namespace test_support
