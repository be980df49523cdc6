// Resolutions, resolution/colour/memory entries, their capabilities and configuration.
#include "internal.h"

// An entry pairs a name, colour system and colour value with a list of x/y resolutions in dpi. The
// capabilities hold a list of entries, and a configuration picks one entry by its index m_entry,
// resolved against capabilities passed in at call time. Clones copy the lists deeply and give null
// when a copy fails.
MX_Resolution::MX_Resolution(float x_dpi, float y_dpi) : m_x(x_dpi), m_y(y_dpi) {}
MX_Resolution::~MX_Resolution() = default;
MX_Resolution* MX_Resolution::clone() const { return new MX_Resolution(*this); }

MX_ResColorMem::MX_ResColorMem(const wchar_t* name, int color_system, int color_value)
    : m_name(name), m_color_system(color_system), m_color_value(color_value) {}

MX_ResColorMem::~MX_ResColorMem() = default;

MX_ResColorMem* MX_ResColorMem::clone() const {
    MX_ResColorMem* copy = new MX_ResColorMem(m_name, m_color_system, m_color_value);
    if (copy && !copy->m_resolutions.clone_from(m_resolutions)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool MX_ResColorMem::add_resolution(float x_dpi, float y_dpi) {
    return m_resolutions.add(new MX_Resolution(x_dpi, y_dpi));
}

bool MX_ResColorMem::entry_resolution(int i, float& x_dpi, float& y_dpi) const {
    MX_Smart_Pointer<MX_Resolution> resolution = m_resolutions.at(i);
    // When at answers empty for i, the result is false and x_dpi and y_dpi keep their old values.
    if (!resolution) return false;
    resolution->resolution_dpi(x_dpi, y_dpi);
    return true;
}

MX_ResColorMem_Capabilities::MX_ResColorMem_Capabilities() = default;
MX_ResColorMem_Capabilities::~MX_ResColorMem_Capabilities() = default;

MX_ResColorMem_Capabilities* MX_ResColorMem_Capabilities::clone() const {
    MX_ResColorMem_Capabilities* copy = new MX_ResColorMem_Capabilities;
    if (copy && !copy->m_entries.clone_from(m_entries)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

MX_Smart_Pointer<MX_ResColorMem> MX_ResColorMem_Capabilities::add_entry(const wchar_t* name,
                                                                         int color_system,
                                                                         int color_value) {
    MX_ResColorMem* entry = new MX_ResColorMem(name, color_system, color_value);
    // The returned pointer shares the entry now held in the list; it is empty when the list
    // refused the entry.
    if (!m_entries.add(entry)) return MX_Smart_Pointer<MX_ResColorMem>();
    return MX_Smart_Pointer<MX_ResColorMem>(entry);
}

MX_ResColorMem_Configuration::MX_ResColorMem_Configuration() = default;
MX_ResColorMem_Configuration::~MX_ResColorMem_Configuration() = default;

MX_ResColorMem_Configuration* MX_ResColorMem_Configuration::clone() const {
    return new MX_ResColorMem_Configuration(*this);
}

MX_Smart_Pointer<MX_ResColorMem> MX_ResColorMem_Configuration::selected_entry(
    const MX_ResColorMem_Capabilities* caps) const {
    if (!caps) return MX_Smart_Pointer<MX_ResColorMem>();
    // m_entry is not range-checked here; what an out-of-range index gives is decided by entry_at.
    return caps->entry_at(m_entry);
}
