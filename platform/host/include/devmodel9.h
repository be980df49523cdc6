// Plotter-object library (devmodel9): plotter capabilities and configuration, the plotter
// definition, the capabilities loader's base and the standard class factory. The sub-objects are
// in devmodel9_objects.h, meta capabilities, shoeboxes and the output channel in devmodel9_meta.h,
// the test switches and the error handler in devmodel9_common.h.
//
// Ownership, as the host has it: objects are counted (MX_Counted) and allocated with the host
// allocator (`new` gives null when it fails). Creators and `clone` give new objects that the
// caller owns (delete, or hand to a smart pointer). Getters answer smart pointers, empty when
// the object is absent. Setters named here "take ownership" keep the object given (and delete
// it if they throw); setters that "copy" keep a clone and leave the caller's object to the caller.
// A copying setter throws MX_Error 100 (text 2 "copy") when the clone cannot be allocated.
#pragma once

#include "devmodel9_common.h"
#include "devmodel9_meta.h"
#include "devmodel9_objects.h"

class MX_Std_Plotter_Class_Factory;

// ---------------------------------------------------------------------------------------------
// Plotter capabilities
// ---------------------------------------------------------------------------------------------

class DEVMODEL_API MX_Plotter_Capabilities : public MX_Counted {
public:
    ~MX_Plotter_Capabilities() override;
    virtual MX_Smart_Pointer<MX_Media_Capabilities> get_media_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Plotter_IO_Capabilities> get_io_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Pen_Capabilities> get_phys_pen_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Raster_Capabilities> get_raster_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Linetype_Capabilities> get_linetype_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_ResColorMem_Capabilities> get_res_color_mem_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_InitTerm_Capabilities> get_init_term_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Custom_Capabilities> get_custom_capabilities() const = 0;
    // The setters copy (null clears).
    virtual void set_media_capabilities(const MX_Media_Capabilities* caps) = 0;
    virtual void set_io_capabilities(const MX_Plotter_IO_Capabilities* caps) = 0;
    virtual void set_phys_pen_capabilities(const MX_Pen_Capabilities* caps) = 0;
    virtual void set_raster_capabilities(const MX_Raster_Capabilities* caps) = 0;
    virtual void set_linetype_capabilities(const MX_Linetype_Capabilities* caps) = 0;
    virtual void set_res_color_mem_capabilities(const MX_ResColorMem_Capabilities* caps) = 0;
    virtual void set_init_term_capabilities(const MX_InitTerm_Capabilities* caps) = 0;
    virtual void set_custom_capabilities(const MX_Custom_Capabilities* caps) = 0;
    // A deep copy; null when the host allocator fails.
    virtual MX_Plotter_Capabilities* clone() const = 0;

protected:
    MX_Plotter_Capabilities() = default;
    MX_Plotter_Capabilities(const MX_Plotter_Capabilities&) = default;
};

// The standard capabilities: all eight sub-objects start absent (the factory's
// MQ_Create_Plotter_Capabilities gives one with every sub-object present and empty).
class DEVMODEL_API MX_Std_Plotter_Capabilities : public MX_Plotter_Capabilities {
public:
    MX_Std_Plotter_Capabilities();
    ~MX_Std_Plotter_Capabilities() override;
    MX_Smart_Pointer<MX_Media_Capabilities> get_media_capabilities() const override;
    MX_Smart_Pointer<MX_Plotter_IO_Capabilities> get_io_capabilities() const override;
    MX_Smart_Pointer<MX_Pen_Capabilities> get_phys_pen_capabilities() const override;
    MX_Smart_Pointer<MX_Raster_Capabilities> get_raster_capabilities() const override;
    MX_Smart_Pointer<MX_Linetype_Capabilities> get_linetype_capabilities() const override;
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> get_res_color_mem_capabilities() const override;
    MX_Smart_Pointer<MX_InitTerm_Capabilities> get_init_term_capabilities() const override;
    MX_Smart_Pointer<MX_Custom_Capabilities> get_custom_capabilities() const override;
    void set_media_capabilities(const MX_Media_Capabilities* caps) override;
    void set_io_capabilities(const MX_Plotter_IO_Capabilities* caps) override;
    void set_phys_pen_capabilities(const MX_Pen_Capabilities* caps) override;
    void set_raster_capabilities(const MX_Raster_Capabilities* caps) override;
    void set_linetype_capabilities(const MX_Linetype_Capabilities* caps) override;
    void set_res_color_mem_capabilities(const MX_ResColorMem_Capabilities* caps) override;
    void set_init_term_capabilities(const MX_InitTerm_Capabilities* caps) override;
    void set_custom_capabilities(const MX_Custom_Capabilities* caps) override;
    // Gives an MX_Std_Plotter_Capabilities, also for a derived object.
    MX_Plotter_Capabilities* clone() const override;

private:
    friend class MX_Std_Plotter_Class_Factory;
    MX_Smart_Pointer<MX_Media_Capabilities> m_media;
    MX_Smart_Pointer<MX_Plotter_IO_Capabilities> m_io;
    MX_Smart_Pointer<MX_Pen_Capabilities> m_pen;
    MX_Smart_Pointer<MX_Raster_Capabilities> m_raster;
    MX_Smart_Pointer<MX_Linetype_Capabilities> m_linetype;
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> m_rcm;
    MX_Smart_Pointer<MX_InitTerm_Capabilities> m_init_term;
    MX_Smart_Pointer<MX_Custom_Capabilities> m_custom;
    MX_Live_Count m_live{"MX_Std_Plotter_Capabilities"};
};

// ---------------------------------------------------------------------------------------------
// Plotter configuration
// ---------------------------------------------------------------------------------------------

class DEVMODEL_API MX_Plotter_Configuration : public MX_Counted {
public:
    ~MX_Plotter_Configuration() override;
    virtual MX_Smart_Pointer<MX_Media_Configuration> get_media_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_Plotter_IO_Configuration> get_io_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_ResColorMem_Configuration> get_res_color_mem_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_InitTerm_Configuration> get_init_term_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_Pen_Configuration> get_phys_pen_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_Custom_Configurations> get_custom_configuration() const = 0;
    // True when all six sub-objects are present.
    virtual bool get_validated() const = 0;
    // True while nothing has been chosen: no media size selected and no custom item held.
    virtual bool get_default() const = 0;
    // The setters copy (null clears).
    virtual void set_media_configuration(const MX_Media_Configuration* cfg) = 0;
    virtual void set_io_configuration(const MX_Plotter_IO_Configuration* cfg) = 0;
    virtual void set_res_color_mem_configuration(const MX_ResColorMem_Configuration* cfg) = 0;
    virtual void set_init_term_configuration(const MX_InitTerm_Configuration* cfg) = 0;
    virtual void set_phys_pen_configuration(const MX_Pen_Configuration* cfg) = 0;
    virtual void set_custom_configuration(const MX_Custom_Configurations* cfg) = 0;
    // A deep copy; null when the host allocator fails.
    virtual MX_Plotter_Configuration* clone() const = 0;

protected:
    MX_Plotter_Configuration() = default;
    MX_Plotter_Configuration(const MX_Plotter_Configuration&) = default;
};

// The standard configuration: all six sub-objects start absent (the factory's
// MQ_Create_Plotter_Configuration gives one with every sub-object present and empty).
class DEVMODEL_API MX_Std_Plotter_Configuration : public MX_Plotter_Configuration {
public:
    MX_Std_Plotter_Configuration();
    ~MX_Std_Plotter_Configuration() override;
    MX_Smart_Pointer<MX_Media_Configuration> get_media_configuration() const override;
    MX_Smart_Pointer<MX_Plotter_IO_Configuration> get_io_configuration() const override;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> get_res_color_mem_configuration() const override;
    MX_Smart_Pointer<MX_InitTerm_Configuration> get_init_term_configuration() const override;
    MX_Smart_Pointer<MX_Pen_Configuration> get_phys_pen_configuration() const override;
    MX_Smart_Pointer<MX_Custom_Configurations> get_custom_configuration() const override;
    bool get_validated() const override;
    bool get_default() const override;
    void set_media_configuration(const MX_Media_Configuration* cfg) override;
    void set_io_configuration(const MX_Plotter_IO_Configuration* cfg) override;
    void set_res_color_mem_configuration(const MX_ResColorMem_Configuration* cfg) override;
    void set_init_term_configuration(const MX_InitTerm_Configuration* cfg) override;
    void set_phys_pen_configuration(const MX_Pen_Configuration* cfg) override;
    void set_custom_configuration(const MX_Custom_Configurations* cfg) override;
    // Gives an MX_Std_Plotter_Configuration, also for a derived object.
    MX_Plotter_Configuration* clone() const override;

private:
    friend class MX_Std_Plotter_Class_Factory;
    MX_Smart_Pointer<MX_Media_Configuration> m_media;
    MX_Smart_Pointer<MX_Plotter_IO_Configuration> m_io;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> m_rcm;
    MX_Smart_Pointer<MX_InitTerm_Configuration> m_init_term;
    MX_Smart_Pointer<MX_Pen_Configuration> m_pen;
    MX_Smart_Pointer<MX_Custom_Configurations> m_custom;
    MX_Live_Count m_live{"MX_Std_Plotter_Configuration"};
};

// ---------------------------------------------------------------------------------------------
// Plotter definition
// ---------------------------------------------------------------------------------------------

// Parts of a definition that this host does not fill; the definition answers them empty.
class DEVMODEL_API MX_Bidi_Capabilities : public MX_Counted {};
class DEVMODEL_API MX_Bidi_Configuration : public MX_Counted {};
class DEVMODEL_API MX_Plotter_Validator : public MX_Counted {};

// The definition's virtual slots, in the host's order.
class DEVMODEL_API MX_Plotter_Definition : public MX_Counted {
public:
    ~MX_Plotter_Definition() override;
    virtual MX_Smart_Pointer<MX_Meta_Capabilities> get_meta_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Plotter_Capabilities> get_plotter_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Bidi_Capabilities> get_bidi_capabilities() const = 0;
    virtual MX_Smart_Pointer<MX_Plotter_Configuration> get_plotter_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_Bidi_Configuration> get_bidi_configuration() const = 0;
    virtual MX_Smart_Pointer<MX_Plotter_Validator> get_plotter_validator() const = 0;
    virtual MX_Smart_Pointer<MX_Std_Plotter_Class_Factory> get_class_factory() const = 0;
    virtual MX_Smart_Pointer<MX_Shoebox> get_shoebox() const = 0;
    virtual MX_Smart_Pointer<MX_Error_Handler> get_error_handler() const = 0;
    // Take ownership (null clears).
    virtual void set_meta_capabilities(MX_Meta_Capabilities* meta) = 0;
    virtual void set_plotter_capabilities(MX_Plotter_Capabilities* caps) = 0;
    virtual void set_plotter_configuration(MX_Plotter_Configuration* cfg) = 0;
    // Copies (null clears).
    virtual void set_shoebox(const MX_Shoebox* shoebox) = 0;
    virtual bool DevmodeConfigure(HWND parent) = 0;
    virtual bool Custom_Config_UI_Available() = 0;
    virtual bool CustomConfigure(HWND parent) = 0;
    virtual bool Longplot_UI_Available() = 0;
    virtual bool LongplotUI(HWND parent) = 0;
    virtual bool get_driver_hints_helpfile(MX_String& file, MX_String& topic) = 0;
    virtual bool get_true_device_colors(MX_Smart_Pointer<MX_Palette> palette) const = 0;

protected:
    MX_Plotter_Definition() = default;
};

// The standard definition: holds what the setters give it, the error handler and its class
// factory m_cf (an MX_Std_Plotter_Class_Factory, or empty when the host allocator failed; a
// derived definition may replace it). Meta capabilities, capabilities, configuration and shoebox
// start absent. The UI answers are all "no" (false).
class DEVMODEL_API MX_Std_Plotter_Definition : public MX_Plotter_Definition {
public:
    explicit MX_Std_Plotter_Definition(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~MX_Std_Plotter_Definition() override;
    MX_Smart_Pointer<MX_Meta_Capabilities> get_meta_capabilities() const override;
    MX_Smart_Pointer<MX_Plotter_Capabilities> get_plotter_capabilities() const override;
    MX_Smart_Pointer<MX_Bidi_Capabilities> get_bidi_capabilities() const override;
    MX_Smart_Pointer<MX_Plotter_Configuration> get_plotter_configuration() const override;
    MX_Smart_Pointer<MX_Bidi_Configuration> get_bidi_configuration() const override;
    MX_Smart_Pointer<MX_Plotter_Validator> get_plotter_validator() const override;
    MX_Smart_Pointer<MX_Std_Plotter_Class_Factory> get_class_factory() const override;
    MX_Smart_Pointer<MX_Shoebox> get_shoebox() const override;
    MX_Smart_Pointer<MX_Error_Handler> get_error_handler() const override;
    void set_meta_capabilities(MX_Meta_Capabilities* meta) override;
    void set_plotter_capabilities(MX_Plotter_Capabilities* caps) override;
    void set_plotter_configuration(MX_Plotter_Configuration* cfg) override;
    void set_shoebox(const MX_Shoebox* shoebox) override;
    bool DevmodeConfigure(HWND parent) override;
    bool Custom_Config_UI_Available() override;
    bool CustomConfigure(HWND parent) override;
    bool Longplot_UI_Available() override;
    bool LongplotUI(HWND parent) override;
    bool get_driver_hints_helpfile(MX_String& file, MX_String& topic) override;
    bool get_true_device_colors(MX_Smart_Pointer<MX_Palette> palette) const override;

protected:
    MX_Smart_Pointer<MX_Std_Plotter_Class_Factory> m_cf;

private:
    friend class MX_Std_Plotter_Class_Factory;
    MX_Smart_Pointer<MX_Error_Handler> m_handler;
    MX_Smart_Pointer<MX_Meta_Capabilities> m_meta;
    MX_Smart_Pointer<MX_Plotter_Capabilities> m_caps;
    MX_Smart_Pointer<MX_Plotter_Configuration> m_config;
    MX_Smart_Pointer<MX_Shoebox> m_shoebox;
    MX_Live_Count m_live{"MX_Std_Plotter_Definition"};
};

// ---------------------------------------------------------------------------------------------
// Capabilities loader (the host's base; the catalog loader QN_DRC_Caps_Loader is in qnutil9)
// ---------------------------------------------------------------------------------------------

class DEVMODEL_API MX_Caps_Loader : public MX_Counted {
public:
    // Load_Replace: the loader replaces what the capabilities hold; Load_Merge: it adds only what
    // they do not hold yet.
    enum Load_Policy { Load_Replace = 0, Load_Merge = 1 };

    ~MX_Caps_Loader() override;
    // Fills the definition's capabilities; answers whether it could.
    virtual bool Load(MX_Smart_Pointer<MX_Plotter_Definition> definition, Load_Policy policy) = 0;

protected:
    MX_Caps_Loader() = default;
};

// ---------------------------------------------------------------------------------------------
// Standard class factory
// ---------------------------------------------------------------------------------------------

// Every creator gives a new object that the caller owns, or null when the host allocator fails
// (never an exception), or when the test switch devmodel9_test::fail_creator names it.
class DEVMODEL_API MX_Std_Plotter_Class_Factory : public MX_Counted {
public:
    MX_Std_Plotter_Class_Factory();
    ~MX_Std_Plotter_Class_Factory() override;

    // The standard factory has no loader of its own: null.
    virtual MX_Caps_Loader* MQ_Create_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler) const;
    // Standard capabilities / configuration with every sub-object present and empty (made with
    // this factory's creators). The three texts are not used.
    virtual MX_Plotter_Capabilities* MQ_Create_Plotter_Capabilities(const wchar_t*, const wchar_t*,
                                                                    const wchar_t*) const;
    virtual MX_Plotter_Configuration* MQ_Create_Plotter_Configuration(const wchar_t*, const wchar_t*,
                                                                      const wchar_t*) const;
    // A standard definition bound to the handler, holding capabilities, a configuration and a
    // shoebox made with this factory's creators (no meta capabilities).
    virtual MX_Plotter_Definition* MQ_Create_Plotter_Definition(
        MX_Smart_Pointer<MX_Error_Handler> handler) const;
    virtual MX_Meta_Capabilities* MQ_Create_Meta_Capabilities() const;
    virtual MX_Model* MQ_Create_Model() const;
    virtual MX_Family* MQ_Create_Family() const;
    virtual MX_Shoebox* MQ_Create_Shoebox() const;
    virtual MX_Planvex_Shoebox* MQ_Create_Planvex_Shoebox() const;

    virtual MX_Media_Capabilities* MQ_Create_Media_Capabilities() const;
    virtual MX_Plotter_IO_Capabilities* MQ_Create_Plotter_IO_Capabilities() const;
    virtual MX_Pen_Capabilities* MQ_Create_Pen_Capabilities() const;
    virtual MX_Raster_Capabilities* MQ_Create_Raster_Capabilities() const;
    virtual MX_Linetype_Capabilities* MQ_Create_Linetype_Capabilities() const;
    virtual MX_ResColorMem_Capabilities* MQ_Create_ResColorMem_Capabilities() const;
    virtual MX_InitTerm_Capabilities* MQ_Create_InitTerm_Capabilities() const;
    virtual MX_Custom_Capabilities* MQ_Create_Custom_Capabilities() const;

    virtual MX_Media_Configuration* MQ_Create_Media_Configuration() const;
    virtual MX_Plotter_IO_Configuration* MQ_Create_Plotter_IO_Configuration() const;
    virtual MX_Pen_Configuration* MQ_Create_Pen_Configuration() const;
    virtual MX_ResColorMem_Configuration* MQ_Create_ResColorMem_Configuration() const;
    virtual MX_InitTerm_Configuration* MQ_Create_InitTerm_Configuration() const;
    virtual MX_Custom_Configurations* MQ_Create_Custom_Configurations() const;

    // The plotter output channel, bound to the handler.
    virtual MX_Plotter_IO* MQ_Create_Plotter_IO(MX_Smart_Pointer<MX_Error_Handler> handler) const;

private:
    MX_Live_Count m_live{"MX_Std_Plotter_Class_Factory"};
};
