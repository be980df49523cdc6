// Plotter-object library (devmodel9): the sub-objects of the plotter capabilities and the plotter
// configuration (media, input/output, pens, raster, linetypes, resolution/colour/memory,
// initialisation, custom capabilities and custom configuration items with their data).
//
// Every object is counted (MX_Counted) and allocated with the host allocator; `clone` gives a new
// deep copy that the caller owns, or null when the host allocator fails. Getters of sub-objects
// answer smart pointers (empty when absent). Adders answer false when the host allocator fails.
//
// Filling (what the catalog loader uses):
//   media:    add_media_description(name, units) and add_media_size(name, description name,
//             x min, x max, y min, y max) on MX_Media_Capabilities; add_source(name);
//   entries:  MX_ResColorMem_Capabilities::add_entry(name, colour system, colour value) answers
//             the entry, then MX_ResColorMem::add_resolution(x dpi, y dpi) for each resolution;
//   custom:   MX_Custom_Capabilities::add_capability(name, kind, minimum, maximum, default);
//   io:       MX_Plotter_IO_Capabilities::set_io_option(option, value).
#pragma once

#include "devmodel9_common.h"

#include <utility>

// ---------------------------------------------------------------------------------------------
// Media
// ---------------------------------------------------------------------------------------------

// A media size: its name, the name of its media description and the printable area in the
// description's units (x across the paper, y along it).
class DEVMODEL_API MX_Media_Size : public MX_Counted {
public:
    MX_Media_Size(const wchar_t* name, const wchar_t* description_name, float x_min, float x_max,
                  float y_min, float y_max);
    ~MX_Media_Size() override;
    virtual MX_Media_Size* clone() const;

    const MX_String& name() const noexcept { return m_name; }
    const MX_String& description_name() const noexcept { return m_description_name; }
    void printable_bounds(float& x_min, float& x_max, float& y_min, float& y_max) const noexcept;

private:
    MX_String m_name, m_description_name;
    float m_x_min, m_x_max, m_y_min, m_y_max;
    MX_Live_Count m_live{"MX_Media_Size"};
};

// Units of a media description.
enum : unsigned char { MX_Units_Inches = 0, MX_Units_Millimeters = 1 };

// A media description: a name and the units (one byte, 1 = millimetres) of the sizes naming it.
class DEVMODEL_API MX_Media_Description : public MX_Counted {
public:
    MX_Media_Description(const wchar_t* name, unsigned char units);
    ~MX_Media_Description() override;
    virtual MX_Media_Description* clone() const;

    const MX_String& name() const noexcept { return m_name; }
    unsigned char description_units() const noexcept { return m_units; }

private:
    MX_String m_name;
    unsigned char m_units;
    MX_Live_Count m_live{"MX_Media_Description"};
};

// A media source (paper feed), known by its name ("P0", "P1", ... in the device description).
class DEVMODEL_API MX_Media_Source : public MX_Counted {
public:
    explicit MX_Media_Source(const wchar_t* name);
    ~MX_Media_Source() override;
    virtual MX_Media_Source* clone() const;

    const MX_String& name() const noexcept { return m_name; }

private:
    MX_String m_name;
    MX_Live_Count m_live{"MX_Media_Source"};
};

// The media the device offers: sizes, descriptions and sources, each in the order added. Lookups
// by name are case-sensitive and give the first object of that name.
class DEVMODEL_API MX_Media_Capabilities : public MX_Counted {
public:
    MX_Media_Capabilities();
    ~MX_Media_Capabilities() override;
    virtual MX_Media_Capabilities* clone() const;
    // False only when the host allocator failed in the constructor (no description list); the
    // factory and clone never hand out such an object.
    bool is_complete() const noexcept { return !m_descriptions.is_null(); }

    // Filling (the catalog loader).
    bool add_media_size(const wchar_t* name, const wchar_t* description_name, float x_min,
                        float x_max, float y_min, float y_max);
    bool add_media_description(const wchar_t* name, unsigned char units);
    bool add_source(const wchar_t* name);

    int media_size_count() const noexcept { return m_sizes.count(); }
    MX_Smart_Pointer<MX_Media_Size> media_size_at(int i) const { return m_sizes.at(i); }
    MX_Smart_Pointer<MX_Media_Size> media_size_named(const wchar_t* name) const {
        return m_sizes.find_by_name(name);
    }
    // The descriptions as a named list (find_by_name, at, count).
    MX_Smart_Pointer<MX_Named_Object_List<MX_Media_Description>> media_descriptions() const {
        return m_descriptions;
    }
    int source_count() const noexcept { return m_sources.count(); }
    MX_Smart_Pointer<MX_Media_Source> source_at(int i) const { return m_sources.at(i); }
    MX_Smart_Pointer<MX_Media_Source> source_named(const wchar_t* name) const {
        return m_sources.find_by_name(name);
    }

private:
    MX_Named_Object_List<MX_Media_Size> m_sizes;
    MX_Smart_Pointer<MX_Named_Object_List<MX_Media_Description>> m_descriptions;
    MX_Named_Object_List<MX_Media_Source> m_sources;
    MX_Live_Count m_live{"MX_Media_Capabilities"};
};

// The roll settings of a media configuration: one yes/no value (the roll flag).
class DEVMODEL_API MX_Roll_Settings : public MX_Counted {
public:
    MX_Roll_Settings();
    ~MX_Roll_Settings() override;
    virtual MX_Roll_Settings* clone() const;

    // 1 for yes, 0 for no (start: no).
    int get_yes_no() const noexcept { return m_yes ? 1 : 0; }
    void set_yes_no(bool yes) noexcept { m_yes = yes; }

private:
    bool m_yes = false;
    MX_Live_Count m_live{"MX_Roll_Settings"};
};

// The media chosen for a plot: the selected size (its name and, kept when it is selected, its
// printable area), the source name, the number of copies and the roll settings.
class DEVMODEL_API MX_Media_Configuration : public MX_Counted {
public:
    MX_Media_Configuration();
    ~MX_Media_Configuration() override;
    virtual MX_Media_Configuration* clone() const;
    // False only when the host allocator failed in the constructor (no roll settings); the
    // factory and clone never hand out such an object.
    bool is_complete() const noexcept { return !m_roll.is_null(); }

    // Selects a size: keeps its name and printable area. A null size clears the selection.
    void select_size(const MX_Media_Size* size);
    // Sets the name and the printable area directly.
    void set_selected_size(const wchar_t* name, float x_min, float x_max, float y_min, float y_max);
    const MX_String& selected_size_name() const noexcept { return m_size_name; }
    // The printable area of the selected size, in the units of its description (0 when none).
    void printable_bounds(float& x_min, float& x_max, float& y_min, float& y_max) const noexcept;

    void set_source_name(const wchar_t* name) { m_source_name = MX_String(name); }
    const MX_String& source_name() const noexcept { return m_source_name; }

    void set_copies(int copies) noexcept { m_copies = copies; }
    int copies() const noexcept { return m_copies; }  // start: 1

    MX_Smart_Pointer<MX_Roll_Settings> get_roll_settings() const { return m_roll; }

private:
    MX_String m_size_name, m_source_name;
    float m_bounds[4] = {0, 0, 0, 0};
    int m_copies = 1;
    MX_Smart_Pointer<MX_Roll_Settings> m_roll;
    MX_Live_Count m_live{"MX_Media_Configuration"};
};

// ---------------------------------------------------------------------------------------------
// Input/output, pens, raster, linetypes, initialisation (only what the driver uses)
// ---------------------------------------------------------------------------------------------

// Input/output capabilities. set_io_option records every call, in order.
class DEVMODEL_API MX_Plotter_IO_Capabilities : public MX_Counted {
public:
    MX_Plotter_IO_Capabilities();
    ~MX_Plotter_IO_Capabilities() override;
    virtual MX_Plotter_IO_Capabilities* clone() const;

    virtual void set_io_option(int option, int value);
    const std::vector<std::pair<int, int>>& io_option_calls() const noexcept { return m_calls; }

private:
    std::vector<std::pair<int, int>> m_calls;
    MX_Live_Count m_live{"MX_Plotter_IO_Capabilities"};
};

// Capability and configuration objects that hold nothing the driver reads. One class each, so
// that the factory and the live-object count know them apart.
#define DEVMODEL9_EMPTY_OBJECT(Class)                   \
    class DEVMODEL_API Class : public MX_Counted {      \
    public:                                             \
        Class();                                        \
        ~Class() override;                              \
        virtual Class* clone() const;                   \
                                                        \
    private:                                            \
        MX_Live_Count m_live{#Class};                   \
    };

DEVMODEL9_EMPTY_OBJECT(MX_Pen_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Raster_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Linetype_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_InitTerm_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Plotter_IO_Configuration)
DEVMODEL9_EMPTY_OBJECT(MX_Pen_Configuration)
DEVMODEL9_EMPTY_OBJECT(MX_InitTerm_Configuration)
#undef DEVMODEL9_EMPTY_OBJECT

// ---------------------------------------------------------------------------------------------
// Resolution / colour / memory
// ---------------------------------------------------------------------------------------------

// One resolution: dots per inch across (x) and along (y) the paper.
class DEVMODEL_API MX_Resolution : public MX_Counted {
public:
    MX_Resolution(float x_dpi, float y_dpi);
    ~MX_Resolution() override;
    virtual MX_Resolution* clone() const;

    void resolution_dpi(float& x_dpi, float& y_dpi) const noexcept {
        x_dpi = m_x;
        y_dpi = m_y;
    }

private:
    float m_x, m_y;
    MX_Live_Count m_live{"MX_Resolution"};
};

// A resolution/colour/memory entry: a name, the colour system (MX_Color_...), the colour value
// (the host's number of colours or depth; negative values print grey) and its resolutions.
class DEVMODEL_API MX_ResColorMem : public MX_Counted {
public:
    MX_ResColorMem(const wchar_t* name, int color_system, int color_value);
    ~MX_ResColorMem() override;
    virtual MX_ResColorMem* clone() const;

    const MX_String& name() const noexcept { return m_name; }
    int entry_color_system() const noexcept { return m_color_system; }
    int entry_color_value() const noexcept { return m_color_value; }

    bool add_resolution(float x_dpi, float y_dpi);
    int resolution_count() const noexcept { return m_resolutions.count(); }
    MX_Smart_Pointer<MX_Resolution> resolution_at(int i) const { return m_resolutions.at(i); }
    // The dots per inch of resolution i; false (x and y unchanged) when there is none.
    bool entry_resolution(int i, float& x_dpi, float& y_dpi) const;

private:
    MX_String m_name;
    int m_color_system, m_color_value;
    MX_Named_Object_List<MX_Resolution> m_resolutions;
    MX_Live_Count m_live{"MX_ResColorMem"};
};

// The resolution/colour/memory entries the device offers, in the order added.
class DEVMODEL_API MX_ResColorMem_Capabilities : public MX_Counted {
public:
    MX_ResColorMem_Capabilities();
    ~MX_ResColorMem_Capabilities() override;
    virtual MX_ResColorMem_Capabilities* clone() const;

    // Appends an entry and answers it, so that its resolutions can be added; empty when the host
    // allocator fails.
    MX_Smart_Pointer<MX_ResColorMem> add_entry(const wchar_t* name, int color_system,
                                               int color_value);
    int entry_count() const noexcept { return m_entries.count(); }
    MX_Smart_Pointer<MX_ResColorMem> entry_at(int i) const { return m_entries.at(i); }
    MX_Smart_Pointer<MX_ResColorMem> entry_named(const wchar_t* name) const {
        return m_entries.find_by_name(name);
    }

private:
    MX_Named_Object_List<MX_ResColorMem> m_entries;
    MX_Live_Count m_live{"MX_ResColorMem_Capabilities"};
};

// The selected entry and the selected resolution within it (both indexes, start 0).
class DEVMODEL_API MX_ResColorMem_Configuration : public MX_Counted {
public:
    MX_ResColorMem_Configuration();
    ~MX_ResColorMem_Configuration() override;
    virtual MX_ResColorMem_Configuration* clone() const;

    int selected_entry_index() const noexcept { return m_entry; }
    void set_selected_entry_index(int i) noexcept { m_entry = i; }
    int selected_resolution_index() const noexcept { return m_resolution; }
    void set_selected_resolution_index(int i) noexcept { m_resolution = i; }

    // The selected entry of these capabilities; empty when there are none or no such entry.
    MX_Smart_Pointer<MX_ResColorMem> selected_entry(const MX_ResColorMem_Capabilities* caps) const;
    MX_Smart_Pointer<MX_ResColorMem> selected_entry(
        const MX_Smart_Pointer<MX_ResColorMem_Capabilities>& caps) const {
        return selected_entry(caps.get());
    }

private:
    int m_entry = 0, m_resolution = 0;
    MX_Live_Count m_live{"MX_ResColorMem_Configuration"};
};

// ---------------------------------------------------------------------------------------------
// Custom capabilities and custom configuration items
// ---------------------------------------------------------------------------------------------

// Kinds of custom values.
enum MX_Custom_Kind { MX_Custom_Long = 0, MX_Custom_Boolean = 1 };

// A custom capability: a named value that the device understands, with its kind, range and
// default.
class DEVMODEL_API MX_Custom_Capability : public MX_Counted {
public:
    MX_Custom_Capability(const wchar_t* name, MX_Custom_Kind kind, LONG minimum, LONG maximum,
                         LONG default_value);
    ~MX_Custom_Capability() override;
    virtual MX_Custom_Capability* clone() const;

    const MX_String& name() const noexcept { return m_name; }
    MX_Custom_Kind kind() const noexcept { return m_kind; }
    LONG minimum() const noexcept { return m_minimum; }
    LONG maximum() const noexcept { return m_maximum; }
    LONG default_value() const noexcept { return m_default; }

private:
    MX_String m_name;
    MX_Custom_Kind m_kind;
    LONG m_minimum, m_maximum, m_default;
    MX_Live_Count m_live{"MX_Custom_Capability"};
};

// The custom capabilities of the device, in the order added.
class DEVMODEL_API MX_Custom_Capabilities : public MX_Counted {
public:
    MX_Custom_Capabilities();
    ~MX_Custom_Capabilities() override;
    virtual MX_Custom_Capabilities* clone() const;

    bool add_capability(const wchar_t* name, MX_Custom_Kind kind, LONG minimum, LONG maximum,
                        LONG default_value);
    int count() const noexcept { return m_list.count(); }
    MX_Smart_Pointer<MX_Custom_Capability> at(int i) const { return m_list.at(i); }
    // The capability of that name (case-sensitive); empty when absent.
    MX_Smart_Pointer<MX_Custom_Capability> find_by_name(const wchar_t* name) const {
        return m_list.find_by_name(name);
    }

private:
    MX_Named_Object_List<MX_Custom_Capability> m_list;
    MX_Live_Count m_live{"MX_Custom_Capabilities"};
};

// The value of a custom configuration item.
class DEVMODEL_API MX_Custom_Data : public MX_Counted {
public:
    ~MX_Custom_Data() override;
    virtual MX_Custom_Kind kind() const noexcept = 0;
    virtual MX_Custom_Data* clone() const = 0;

protected:
    MX_Custom_Data() = default;
    MX_Custom_Data(const MX_Custom_Data&) = default;
};

// A signed 32-bit value (start 0).
class DEVMODEL_API MX_Std_Long_Custom_Data : public MX_Custom_Data {
public:
    explicit MX_Std_Long_Custom_Data(LONG value = 0);
    ~MX_Std_Long_Custom_Data() override;
    MX_Custom_Kind kind() const noexcept override { return MX_Custom_Long; }
    MX_Std_Long_Custom_Data* clone() const override;

    LONG get_value() const noexcept { return m_value; }
    void set_value(LONG value) noexcept { m_value = value; }

private:
    LONG m_value;
    MX_Live_Count m_live{"MX_Std_Long_Custom_Data"};
};

// A yes/no value (start false).
class DEVMODEL_API MX_Std_Boolean_Custom_Data : public MX_Custom_Data {
public:
    explicit MX_Std_Boolean_Custom_Data(bool value = false);
    ~MX_Std_Boolean_Custom_Data() override;
    MX_Custom_Kind kind() const noexcept override { return MX_Custom_Boolean; }
    MX_Std_Boolean_Custom_Data* clone() const override;

    bool get_value() const noexcept { return m_value; }
    void set_value(bool value) noexcept { m_value = value; }

private:
    bool m_value;
    MX_Live_Count m_live{"MX_Std_Boolean_Custom_Data"};
};

// A named custom configuration item holding one data object (or none).
class DEVMODEL_API MX_Custom_Config_Item : public MX_Counted {
public:
    explicit MX_Custom_Config_Item(const wchar_t* name);
    ~MX_Custom_Config_Item() override;
    virtual MX_Custom_Config_Item* clone() const;

    const MX_String& name() const noexcept { return m_name; }
    MX_Smart_Pointer<MX_Custom_Data> get_data() const { return m_data; }
    // Keeps a copy of data (the caller keeps its object); null removes the data. Throws
    // MX_Error 100 (data unchanged) when the copy cannot be allocated.
    void set_data(const MX_Custom_Data* data);

private:
    MX_String m_name;
    MX_Smart_Pointer<MX_Custom_Data> m_data;
    MX_Live_Count m_live{"MX_Custom_Config_Item"};
};

// The custom configuration items of a plotter configuration, in the order added.
class DEVMODEL_API MX_Custom_Configurations : public MX_Counted {
public:
    MX_Custom_Configurations();
    ~MX_Custom_Configurations() override;
    virtual MX_Custom_Configurations* clone() const;

    // Adds an item holding a copy of data (null: no data). When an item of that name exists, its
    // data is replaced instead. False when the host allocator fails.
    bool add_item(const wchar_t* name, const MX_Custom_Data* data);
    int count() const noexcept { return m_list.count(); }
    MX_Smart_Pointer<MX_Custom_Config_Item> at(int i) const { return m_list.at(i); }
    // The item of that name (case-sensitive); empty when absent.
    MX_Smart_Pointer<MX_Custom_Config_Item> find_by_name(const wchar_t* name) const {
        return m_list.find_by_name(name);
    }

private:
    MX_Named_Object_List<MX_Custom_Config_Item> m_list;
    MX_Live_Count m_live{"MX_Custom_Configurations"};
};
