// Media sizes, descriptions, sources, the media capabilities and the media configuration.
#include "internal.h"

using namespace devmodel9_internal;

// The bounds are stored as given, in the order x_min, x_max, y_min, y_max; nothing checks that a
// minimum lies below its maximum.
MX_Media_Size::MX_Media_Size(const wchar_t* name, const wchar_t* description_name, float x_min,
                             float x_max, float y_min, float y_max)
    : m_name(name), m_description_name(description_name), m_x_min(x_min), m_x_max(x_max),
      m_y_min(y_min), m_y_max(y_max) {}

MX_Media_Size::~MX_Media_Size() = default;

MX_Media_Size* MX_Media_Size::clone() const { return new MX_Media_Size(*this); }

// Answers the four stored values unchanged, in constructor order.
void MX_Media_Size::printable_bounds(float& x_min, float& x_max, float& y_min,
                                     float& y_max) const noexcept {
    x_min = m_x_min;
    x_max = m_x_max;
    y_min = m_y_min;
    y_max = m_y_max;
}

MX_Media_Description::MX_Media_Description(const wchar_t* name, unsigned char units)
    : m_name(name), m_units(units) {}

MX_Media_Description::~MX_Media_Description() = default;

MX_Media_Description* MX_Media_Description::clone() const { return new MX_Media_Description(*this); }

MX_Media_Source::MX_Media_Source(const wchar_t* name) : m_name(name) {}

MX_Media_Source::~MX_Media_Source() = default;

MX_Media_Source* MX_Media_Source::clone() const { return new MX_Media_Source(*this); }

// Sizes and sources are member lists, but descriptions live in a separately allocated list.
// is_complete is consulted after construction in case that allocation failed.
MX_Media_Capabilities::MX_Media_Capabilities()
    : m_descriptions(new MX_Named_Object_List<MX_Media_Description>) {}

MX_Media_Capabilities::~MX_Media_Capabilities() = default;

// The copy must have its own description list before anything is copied. Sizes, sources and then
// descriptions are cloned in turn, and descriptions only when this object has a list. Any failure
// deletes the copy and answers null.
MX_Media_Capabilities* MX_Media_Capabilities::clone() const {
    MX_Media_Capabilities* copy = new MX_Media_Capabilities;
    if (!copy) return nullptr;
    if (!copy->is_complete() || !copy->m_sizes.clone_from(m_sizes) ||
        !copy->m_sources.clone_from(m_sources) ||
        (m_descriptions && !copy->m_descriptions->clone_from(*m_descriptions))) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool MX_Media_Capabilities::add_media_size(const wchar_t* name, const wchar_t* description_name,
                                           float x_min, float x_max, float y_min, float y_max) {
    return m_sizes.add(new MX_Media_Size(name, description_name, x_min, x_max, y_min, y_max));
}

// Answers false without allocating when the description list is missing.
bool MX_Media_Capabilities::add_media_description(const wchar_t* name, unsigned char units) {
    return m_descriptions && m_descriptions->add(new MX_Media_Description(name, units));
}

bool MX_Media_Capabilities::add_source(const wchar_t* name) {
    return m_sources.add(new MX_Media_Source(name));
}

MX_Roll_Settings::MX_Roll_Settings() = default;
MX_Roll_Settings::~MX_Roll_Settings() = default;

MX_Roll_Settings* MX_Roll_Settings::clone() const { return new MX_Roll_Settings(*this); }

MX_Media_Configuration::MX_Media_Configuration() : m_roll(new MX_Roll_Settings) {}

MX_Media_Configuration::~MX_Media_Configuration() = default;

// Plain fields are copied across; the roll settings are not cloned. The copy keeps its own freshly
// built roll object and takes over only the yes/no flag, with the != 0 test reducing it to a bool.
MX_Media_Configuration* MX_Media_Configuration::clone() const {
    MX_Media_Configuration* copy = new MX_Media_Configuration;
    if (!copy) return nullptr;
    if (!copy->is_complete()) {
        delete copy;
        return nullptr;
    }
    copy->m_size_name = m_size_name;
    copy->m_source_name = m_source_name;
    for (int i = 0; i < 4; ++i) copy->m_bounds[i] = m_bounds[i];
    copy->m_copies = m_copies;
    if (m_roll) copy->m_roll->set_yes_no(m_roll->get_yes_no() != 0);
    return copy;
}

// A null size selects an empty name with all four bounds zero. Otherwise the size's name and
// printable bounds are copied, and the configuration keeps no pointer to the size. For example, a
// size with bounds 0, 36, 0, 48 leaves m_bounds holding {0, 36, 0, 48}.
void MX_Media_Configuration::select_size(const MX_Media_Size* size) {
    if (!size) {
        set_selected_size(L"", 0, 0, 0, 0);
        return;
    }
    float bounds[4];
    size->printable_bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    set_selected_size(size->name(), bounds[0], bounds[1], bounds[2], bounds[3]);
}

// The name is not looked up in any size list, so a selection can name a size that no capabilities
// list contains.
void MX_Media_Configuration::set_selected_size(const wchar_t* name, float x_min, float x_max,
                                               float y_min, float y_max) {
    m_size_name = MX_String(name);
    m_bounds[0] = x_min;
    m_bounds[1] = x_max;
    m_bounds[2] = y_min;
    m_bounds[3] = y_max;
}

void MX_Media_Configuration::printable_bounds(float& x_min, float& x_max, float& y_min,
                                              float& y_max) const noexcept {
    x_min = m_bounds[0];
    x_max = m_bounds[1];
    y_min = m_bounds[2];
    y_max = m_bounds[3];
}
