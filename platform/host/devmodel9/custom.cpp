// Custom capabilities, custom configuration items and their long and boolean data.
#include "internal.h"

using namespace devmodel9_internal;

// Stores name, kind, minimum, maximum and default exactly as given; nothing here compares the
// default with the range, so any range checks happen elsewhere.
MX_Custom_Capability::MX_Custom_Capability(const wchar_t* name, MX_Custom_Kind kind, LONG minimum,
                                           LONG maximum, LONG default_value)
    : m_name(name), m_kind(kind), m_minimum(minimum), m_maximum(maximum), m_default(default_value) {}

MX_Custom_Capability::~MX_Custom_Capability() = default;

// The copy constructor copies every field, so a clone matches the original in all values.
MX_Custom_Capability* MX_Custom_Capability::clone() const { return new MX_Custom_Capability(*this); }

MX_Custom_Capabilities::MX_Custom_Capabilities() = default;
MX_Custom_Capabilities::~MX_Custom_Capabilities() = default;

// The copy's list is filled with clones of this list's entries; if that fails, the half-built copy
// is deleted and null comes back, so a caller gets a whole copy or nothing. The null check on the
// new object covers a host allocator that answers null.
MX_Custom_Capabilities* MX_Custom_Capabilities::clone() const {
    MX_Custom_Capabilities* copy = new MX_Custom_Capabilities;
    if (copy && !copy->m_list.clone_from(m_list)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Each call adds a new capability, and the result is whatever the list's add answers.
bool MX_Custom_Capabilities::add_capability(const wchar_t* name, MX_Custom_Kind kind, LONG minimum,
                                            LONG maximum, LONG default_value) {
    return m_list.add(new MX_Custom_Capability(name, kind, minimum, maximum, default_value));
}

MX_Custom_Data::~MX_Custom_Data() = default;

MX_Std_Long_Custom_Data::MX_Std_Long_Custom_Data(LONG value) : m_value(value) {}
MX_Std_Long_Custom_Data::~MX_Std_Long_Custom_Data() = default;

MX_Std_Long_Custom_Data* MX_Std_Long_Custom_Data::clone() const {
    return new MX_Std_Long_Custom_Data(*this);
}

MX_Std_Boolean_Custom_Data::MX_Std_Boolean_Custom_Data(bool value) : m_value(value) {}
MX_Std_Boolean_Custom_Data::~MX_Std_Boolean_Custom_Data() = default;

MX_Std_Boolean_Custom_Data* MX_Std_Boolean_Custom_Data::clone() const {
    return new MX_Std_Boolean_Custom_Data(*this);
}

MX_Custom_Config_Item::MX_Custom_Config_Item(const wchar_t* name) : m_name(name) {}
MX_Custom_Config_Item::~MX_Custom_Config_Item() = default;

// The name goes through the constructor and the data through clone_into; an item without data
// clones to an item without data, because clone_into answers true for an empty source.
MX_Custom_Config_Item* MX_Custom_Config_Item::clone() const {
    MX_Custom_Config_Item* copy = new MX_Custom_Config_Item(m_name);
    if (copy && !clone_into(copy->m_data, m_data)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Keeps a private clone, so the caller keeps ownership of data; a null data empties the slot.
// Throws MX_Error 100 when the clone cannot be allocated, and the item then still holds its old
// data.
void MX_Custom_Config_Item::set_data(const MX_Custom_Data* data) {
    keep_copy(m_data, data, L"MX_Custom_Config_Item::set_data");
}

MX_Custom_Configurations::MX_Custom_Configurations() = default;
MX_Custom_Configurations::~MX_Custom_Configurations() = default;

MX_Custom_Configurations* MX_Custom_Configurations::clone() const {
    MX_Custom_Configurations* copy = new MX_Custom_Configurations;
    if (copy && !copy->m_list.clone_from(m_list)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Items are unique by name: a second call with the same name replaces that item's data rather than
// adding another item. Answers false when a new item cannot be allocated or its data cannot be
// copied; an existing item then keeps its previous data.
bool MX_Custom_Configurations::add_item(const wchar_t* name, const MX_Custom_Data* data) {
    MX_Smart_Pointer<MX_Custom_Config_Item> item = m_list.find_by_name(name);
    bool added = false;
    if (!item) {
        item = new MX_Custom_Config_Item(name);
        if (!item) return false;
        added = true;
    }
    try {
        item->set_data(data);
    } catch (const MX_Error&) {
        return false;
    }
    // A new item joins the list only after its data is set, so a failed copy never leaves an item
    // without data in the list.
    if (added) m_list.add(item.get());
    return true;
}
