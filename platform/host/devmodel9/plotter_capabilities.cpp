// The plotter capabilities and the plotter configuration: abstract slots and the standard classes
// that hold copies of their sub-objects.
#include "internal.h"

using namespace devmodel9_internal;

// Both standard classes keep each sub-object in a smart pointer that starts empty. Each setter
// first consults the setter test switch named after it and only then keeps a copy of what it is
// given, so a fired switch leaves the old sub-object in place. clone builds a new standard object
// and clones the sub-objects into it one at a time; at the first failure it frees the partial copy
// and gives null. The configuration can also report whether all its parts are present and whether
// nothing has been chosen yet.
MX_Plotter_Capabilities::~MX_Plotter_Capabilities() = default;
MX_Plotter_Configuration::~MX_Plotter_Configuration() = default;

// A getter answering the member, and a copying setter that honours the setter test switch.
#define DEVMODEL9_SUB_OBJECT(Class, Type, getter, setter, member)             \
    MX_Smart_Pointer<Type> Class::getter() const { return member; }           \
    void Class::setter(const Type* object) {                                  \
        check_setter(#setter, L"" #Class "::" #setter);                       \
        keep_copy(member, object, L"" #Class "::" #setter);                   \
    }

MX_Std_Plotter_Capabilities::MX_Std_Plotter_Capabilities() = default;
MX_Std_Plotter_Capabilities::~MX_Std_Plotter_Capabilities() = default;

// The test switch is looked up by the bare setter name, for example "set_media_capabilities",
// while the thrown error names the place as "MX_Std_Plotter_Capabilities::set_media_capabilities".
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Media_Capabilities, get_media_capabilities,
                     set_media_capabilities, m_media)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Plotter_IO_Capabilities, get_io_capabilities,
                     set_io_capabilities, m_io)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Pen_Capabilities, get_phys_pen_capabilities,
                     set_phys_pen_capabilities, m_pen)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Raster_Capabilities, get_raster_capabilities,
                     set_raster_capabilities, m_raster)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Linetype_Capabilities,
                     get_linetype_capabilities, set_linetype_capabilities, m_linetype)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_ResColorMem_Capabilities,
                     get_res_color_mem_capabilities, set_res_color_mem_capabilities, m_rcm)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_InitTerm_Capabilities,
                     get_init_term_capabilities, set_init_term_capabilities, m_init_term)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Capabilities, MX_Custom_Capabilities, get_custom_capabilities,
                     set_custom_capabilities, m_custom)

MX_Plotter_Capabilities* MX_Std_Plotter_Capabilities::clone() const {
    MX_Std_Plotter_Capabilities* copy = new MX_Std_Plotter_Capabilities;
    // The host allocator answers null instead of throwing, so this check can be reached.
    if (!copy) return nullptr;
    // The || chain stops at the first sub-object that fails to clone. The members cloned so far
    // already belong to copy and are released when it is deleted.
    if (!clone_into(copy->m_media, m_media) || !clone_into(copy->m_io, m_io) ||
        !clone_into(copy->m_pen, m_pen) || !clone_into(copy->m_raster, m_raster) ||
        !clone_into(copy->m_linetype, m_linetype) || !clone_into(copy->m_rcm, m_rcm) ||
        !clone_into(copy->m_init_term, m_init_term) || !clone_into(copy->m_custom, m_custom)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

MX_Std_Plotter_Configuration::MX_Std_Plotter_Configuration() = default;
MX_Std_Plotter_Configuration::~MX_Std_Plotter_Configuration() = default;

DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_Media_Configuration, get_media_configuration,
                     set_media_configuration, m_media)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_Plotter_IO_Configuration,
                     get_io_configuration, set_io_configuration, m_io)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_ResColorMem_Configuration,
                     get_res_color_mem_configuration, set_res_color_mem_configuration, m_rcm)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_InitTerm_Configuration,
                     get_init_term_configuration, set_init_term_configuration, m_init_term)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_Pen_Configuration,
                     get_phys_pen_configuration, set_phys_pen_configuration, m_pen)
DEVMODEL9_SUB_OBJECT(MX_Std_Plotter_Configuration, MX_Custom_Configurations,
                     get_custom_configuration, set_custom_configuration, m_custom)

#undef DEVMODEL9_SUB_OBJECT

bool MX_Std_Plotter_Configuration::get_validated() const {
    // A configuration fresh from the default constructor has all six parts empty and answers
    // false.
    return m_media && m_io && m_rcm && m_init_term && m_pen && m_custom;
}

bool MX_Std_Plotter_Configuration::get_default() const {
    // An absent sub-object counts as nothing chosen. With media absent and custom present but
    // holding 0 items this answers true; a single custom item makes it false.
    return (!m_media || m_media->selected_size_name().empty()) && (!m_custom || m_custom->count() == 0);
}

MX_Plotter_Configuration* MX_Std_Plotter_Configuration::clone() const {
    MX_Std_Plotter_Configuration* copy = new MX_Std_Plotter_Configuration;
    if (!copy) return nullptr;
    // Same pattern as the capabilities clone, run over the six configuration sub-objects.
    if (!clone_into(copy->m_media, m_media) || !clone_into(copy->m_io, m_io) ||
        !clone_into(copy->m_rcm, m_rcm) || !clone_into(copy->m_init_term, m_init_term) ||
        !clone_into(copy->m_pen, m_pen) || !clone_into(copy->m_custom, m_custom)) {
        delete copy;
        return nullptr;
    }
    return copy;
}
