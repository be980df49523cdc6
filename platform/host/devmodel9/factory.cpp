// The standard class factory: every creator gives a new object or null (host allocator failed, or
// the creator test switch names it).
#include "internal.h"

using namespace devmodel9_internal;

namespace {
// The test switch is consulted before allocation, so a switched-off creator allocates nothing.
// Otherwise a default-constructed T is returned, or null if the allocator fails.
template <class T>
T* create(const char* name) {
    if (creator_fails(name)) return nullptr;
    return new T;
}
}  // namespace

MX_Std_Plotter_Class_Factory::MX_Std_Plotter_Class_Factory() = default;
MX_Std_Plotter_Class_Factory::~MX_Std_Plotter_Class_Factory() = default;

// There is no caps loader here: this answers null whatever handler is passed, so a loader must be
// built directly.
MX_Caps_Loader* MX_Std_Plotter_Class_Factory::MQ_Create_Caps_Loader(
    MX_Smart_Pointer<MX_Error_Handler>) const {
    return nullptr;
}

// The three text arguments are ignored. All eight parts are created first and checked together
// afterwards. For example, if the switch names "MQ_Create_Pen_Capabilities", the other seven parts
// are still created, then the whole capabilities object is deleted and null comes back.
MX_Plotter_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_Capabilities(
    const wchar_t*, const wchar_t*, const wchar_t*) const {
    MX_Std_Plotter_Capabilities* caps =
        create<MX_Std_Plotter_Capabilities>("MQ_Create_Plotter_Capabilities");
    if (!caps) return nullptr;
    caps->m_media = MQ_Create_Media_Capabilities();
    caps->m_io = MQ_Create_Plotter_IO_Capabilities();
    caps->m_pen = MQ_Create_Pen_Capabilities();
    caps->m_raster = MQ_Create_Raster_Capabilities();
    caps->m_linetype = MQ_Create_Linetype_Capabilities();
    caps->m_rcm = MQ_Create_ResColorMem_Capabilities();
    caps->m_init_term = MQ_Create_InitTerm_Capabilities();
    caps->m_custom = MQ_Create_Custom_Capabilities();
    // A single missing part makes the result null, so a non-null result always has all eight
    // parts.
    if (!caps->m_media || !caps->m_io || !caps->m_pen || !caps->m_raster || !caps->m_linetype ||
        !caps->m_rcm || !caps->m_init_term || !caps->m_custom) {
        delete caps;
        return nullptr;
    }
    return caps;
}

// The text arguments are ignored. Unlike the capabilities creator, the parts are not null-checked
// one by one here; get_validated() alone decides whether the configuration is kept or deleted,
// with null answered in that case.
MX_Plotter_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_Configuration(
    const wchar_t*, const wchar_t*, const wchar_t*) const {
    MX_Std_Plotter_Configuration* cfg =
        create<MX_Std_Plotter_Configuration>("MQ_Create_Plotter_Configuration");
    if (!cfg) return nullptr;
    cfg->m_media = MQ_Create_Media_Configuration();
    cfg->m_io = MQ_Create_Plotter_IO_Configuration();
    cfg->m_pen = MQ_Create_Pen_Configuration();
    cfg->m_rcm = MQ_Create_ResColorMem_Configuration();
    cfg->m_init_term = MQ_Create_InitTerm_Configuration();
    cfg->m_custom = MQ_Create_Custom_Configurations();
    if (!cfg->get_validated()) {
        delete cfg;
        return nullptr;
    }
    return cfg;
}

// The switch is checked directly instead of through create, because the definition's constructor
// needs the handler.
MX_Plotter_Definition* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_Definition(
    MX_Smart_Pointer<MX_Error_Handler> handler) const {
    if (creator_fails("MQ_Create_Plotter_Definition")) return nullptr;
    MX_Std_Plotter_Definition* definition = new MX_Std_Plotter_Definition(handler);
    if (!definition) return nullptr;
    // The parts come from this factory's own creators, so their test switches and completeness
    // checks apply here as well.
    definition->m_caps = MQ_Create_Plotter_Capabilities(L"", L"", L"");
    definition->m_config = MQ_Create_Plotter_Configuration(L"", L"", L"");
    definition->m_shoebox = MQ_Create_Shoebox();
    // The planvex shoebox is handed to the shoebox only when both exist.
    MX_Planvex_Shoebox* planvex = MQ_Create_Planvex_Shoebox();
    if (definition->m_shoebox && planvex) {
        definition->m_shoebox->m_planvex = planvex;
        // Clearing the local pointer stops the delete below from freeing the planvex shoebox the
        // shoebox now holds. If the handoff did not happen, the delete frees the orphaned planvex
        // shoebox; when it is already null, the delete does nothing.
        planvex = nullptr;
    }
    delete planvex;
    // The class factory built by the constructor, the capabilities, configuration, shoebox and
    // planvex shoebox must all be present. If any one is missing, the whole definition is deleted
    // and null is answered, never a partly built definition.
    if (!definition->m_cf || !definition->m_caps || !definition->m_config ||
        !definition->m_shoebox || !definition->m_shoebox->get_planvex_shoebox()) {
        delete definition;
        return nullptr;
    }
    return definition;
}

MX_Meta_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Meta_Capabilities() const {
    return create<MX_Meta_Capabilities>("MQ_Create_Meta_Capabilities");
}
MX_Model* MX_Std_Plotter_Class_Factory::MQ_Create_Model() const {
    return create<MX_Model>("MQ_Create_Model");
}
MX_Family* MX_Std_Plotter_Class_Factory::MQ_Create_Family() const {
    return create<MX_Family>("MQ_Create_Family");
}
MX_Shoebox* MX_Std_Plotter_Class_Factory::MQ_Create_Shoebox() const {
    return create<MX_Shoebox>("MQ_Create_Shoebox");
}
MX_Planvex_Shoebox* MX_Std_Plotter_Class_Factory::MQ_Create_Planvex_Shoebox() const {
    return create<MX_Planvex_Shoebox>("MQ_Create_Planvex_Shoebox");
}

// After allocation, an object whose is_complete answers false is deleted and replaced by null. The
// constructor allocates the description list itself, so that allocation can fail independently of
// this one.
MX_Media_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Media_Capabilities() const {
    MX_Media_Capabilities* caps = create<MX_Media_Capabilities>("MQ_Create_Media_Capabilities");
    if (caps && !caps->is_complete()) {
        delete caps;
        return nullptr;
    }
    return caps;
}
MX_Plotter_IO_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_IO_Capabilities() const {
    return create<MX_Plotter_IO_Capabilities>("MQ_Create_Plotter_IO_Capabilities");
}
MX_Pen_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Pen_Capabilities() const {
    return create<MX_Pen_Capabilities>("MQ_Create_Pen_Capabilities");
}
MX_Raster_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Raster_Capabilities() const {
    return create<MX_Raster_Capabilities>("MQ_Create_Raster_Capabilities");
}
MX_Linetype_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Linetype_Capabilities() const {
    return create<MX_Linetype_Capabilities>("MQ_Create_Linetype_Capabilities");
}
MX_ResColorMem_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_ResColorMem_Capabilities() const {
    return create<MX_ResColorMem_Capabilities>("MQ_Create_ResColorMem_Capabilities");
}
MX_InitTerm_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_InitTerm_Capabilities() const {
    return create<MX_InitTerm_Capabilities>("MQ_Create_InitTerm_Capabilities");
}
MX_Custom_Capabilities* MX_Std_Plotter_Class_Factory::MQ_Create_Custom_Capabilities() const {
    return create<MX_Custom_Capabilities>("MQ_Create_Custom_Capabilities");
}

// The same completeness check as the media capabilities, for the configuration whose constructor
// allocates its roll settings.
MX_Media_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_Media_Configuration() const {
    MX_Media_Configuration* cfg = create<MX_Media_Configuration>("MQ_Create_Media_Configuration");
    if (cfg && !cfg->is_complete()) {
        delete cfg;
        return nullptr;
    }
    return cfg;
}
MX_Plotter_IO_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_IO_Configuration() const {
    return create<MX_Plotter_IO_Configuration>("MQ_Create_Plotter_IO_Configuration");
}
MX_Pen_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_Pen_Configuration() const {
    return create<MX_Pen_Configuration>("MQ_Create_Pen_Configuration");
}
MX_ResColorMem_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_ResColorMem_Configuration() const {
    return create<MX_ResColorMem_Configuration>("MQ_Create_ResColorMem_Configuration");
}
MX_InitTerm_Configuration* MX_Std_Plotter_Class_Factory::MQ_Create_InitTerm_Configuration() const {
    return create<MX_InitTerm_Configuration>("MQ_Create_InitTerm_Configuration");
}
MX_Custom_Configurations* MX_Std_Plotter_Class_Factory::MQ_Create_Custom_Configurations() const {
    return create<MX_Custom_Configurations>("MQ_Create_Custom_Configurations");
}

// As with the definition, the switch is checked directly because the constructor takes the error
// handler.
MX_Plotter_IO* MX_Std_Plotter_Class_Factory::MQ_Create_Plotter_IO(
    MX_Smart_Pointer<MX_Error_Handler> handler) const {
    if (creator_fails("MQ_Create_Plotter_IO")) return nullptr;
    return new MX_Plotter_IO(handler);
}
