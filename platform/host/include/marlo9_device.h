// Host graphics library (marlo9), renderer side: renderer and plotter options, the drawing-action
// table, the device base classes a plotter device derives from, and the colour cube.
#pragma once

#include "marlo9.h"

#include <cstdint>
#include <type_traits>

// Declared by the device-model library (devmodel9), which builds on this one: marlo9 only passes
// pointers to them around and never needs their definitions.
class MX_Plotter_Definition;
class MX_Error_Handler;
// Defined with the host's renderer.
class MX_Rendition;
class MX_Shared_Image;

// A device point in integer device coordinates (y grows upwards).
struct MX_DCI_Point {
    int x = 0, y = 0, z = 0;
};

// A position in floating-point device coordinates.
struct MX_Point {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A rectangle of device points, both corners included.
struct MX_Region {
    MX_DCI_Point low, high;
};

// Level counts of a colour cube.
struct MX_Int_RGB {
    int red = 0, green = 0, blue = 0;
};

// What the host tells a device about the document a picture belongs to.
struct MX_Document_Info {
    MX_String title;
};

// Settings the host's renderer draws with. The palette is kept as a shared copy: a later change
// of the caller's palette copies its storage first and so never reaches these options.
class MARLO_API MX_Renderer_Options {
public:
    void set_buffer_depth(int depth) noexcept { m_buffer_depth = depth; }
    int buffer_depth() const noexcept { return m_buffer_depth; }
    void set_pixel_aspect(float aspect) noexcept { m_pixel_aspect = aspect; }
    float pixel_aspect() const noexcept { return m_pixel_aspect; }
    void set_window_origin(int x, int y) noexcept { m_window_x = x; m_window_y = y; }
    int window_origin_x() const noexcept { return m_window_x; }
    int window_origin_y() const noexcept { return m_window_y; }
    void set_window_size(int width, int height) noexcept { m_window_width = width; m_window_height = height; }
    int window_width() const noexcept { return m_window_width; }
    int window_height() const noexcept { return m_window_height; }
    void set_pattern_scale(float scale) noexcept { m_pattern_scale = scale; }
    float pattern_scale() const noexcept { return m_pattern_scale; }
    // MX_Color_Indexed (8-bit), MX_Color_RGB (32-bit) or MX_Color_Bitonal.
    void set_color_system(int system) noexcept { m_color_system = system; }
    int color_system() const noexcept { return m_color_system; }
    void set_bitonal_format(int format) noexcept { m_bitonal_format = format; }
    int bitonal_format() const noexcept { return m_bitonal_format; }
    void set_palette(const MX_Palette& palette) noexcept { m_palette = palette; }
    const MX_Palette& palette() const noexcept { return m_palette; }

private:
    int m_buffer_depth = 0;
    float m_pixel_aspect = 1.0f;
    int m_window_x = 0, m_window_y = 0, m_window_width = 0, m_window_height = 0;
    float m_pattern_scale = 1.0f;
    int m_color_system = MX_Color_Indexed;
    int m_bitonal_format = 1;
    MX_Palette m_palette;
};

// Settings of the host's renderer that only plotters have.
class MARLO_API MX_Plotter_Options {
public:
    void set_fat_dots_as_squares(bool on) noexcept { m_fat_dots_as_squares = on; }
    bool fat_dots_as_squares() const noexcept { return m_fat_dots_as_squares; }

private:
    bool m_fat_dots_as_squares = true;  // the host draws wide dots as squares unless told not to
};

// The device's table of user options as the host shows them. A raster device offers none, so the
// table is empty; it exists because the host asks every device for one.
class MARLO_API MX_Option_Table {};

// Drawing actions. The host's renderer calls a device through a table of plain functions, one
// entry per action index. The actions have different signatures, so the table stores a generic
// function pointer; mx_action_routine and mx_action_cast convert to and from the signatures below,
// and a routine must be called through the type it was stored with.
using MX_Action_Routine = void (*)();

class MX_Renderer_Data;

// Action indexes the host's renderer uses, and the signature of the routine at each. Every
// routine receives first the entry's owner (the device). Image rows: `row_pitch` bytes from one
// row to the next, the first row is the top row of the image.
namespace mx_action {
// A triangle strip of `count` points.
constexpr int polytriangle = 13;
// One dot; `color` points to a 32-bit host colour (blue in the lowest byte) or is null for the
// rendition's colour.
constexpr int dci_dot = 87;
// A shared image with its upper left corner at a floating-point position.
constexpr int image_3d = 89;
// A shared image with its upper left corner at a device point.
constexpr int image = 91;
// Rows of 32-bit host colours (blue in the lowest byte) from `start` to `end`.
constexpr int rgb32_image = 97;
// Rows of 8-bit palette indexes from `start` to `end`.
constexpr int index8_image = 101;
// Packed rows of 1-bit pixels in bitonal format `format`, from `start` to `end`.
constexpr int bitonal_image = 105;
// Clear the whole drawing buffer to the background.
constexpr int clear = 114;
}  // namespace mx_action

using MX_Polytriangle_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition, int count,
                                    const MX_DCI_Point* points);
using MX_DCI_Dot_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                               const MX_DCI_Point& point, const std::uint32_t* color);
using MX_Image_3D_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                const MX_Point& position, MX_Shared_Image* image);
using MX_Image_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                             const MX_DCI_Point& point, MX_Shared_Image* image);
using MX_RGB32_Image_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                   const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                   const std::uint32_t* rows);
using MX_Index8_Image_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                    const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                    const unsigned char* rows);
using MX_Bitonal_Image_Action = void(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                     const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                     const unsigned char* rows, int format);
using MX_Clear_Action = void(MX_Renderer_Data* device);

template <class Routine>
MX_Action_Routine mx_action_routine(Routine* routine) noexcept {
    static_assert(std::is_function<Routine>::value, "an action routine is a plain function");
    return reinterpret_cast<MX_Action_Routine>(routine);
}

template <class Routine>
Routine* mx_action_cast(MX_Action_Routine routine) noexcept {
    static_assert(std::is_function<Routine>::value, "an action routine is a plain function");
    return reinterpret_cast<Routine*>(routine);
}

struct MX_Drawing_Action {
    MX_Renderer_Data* owner = nullptr;
    MX_Action_Routine routine = nullptr;
    std::intptr_t data = 0;
    bool enabled = false;
};

// The renderer's side of a device: the drawing-action table, the renderer options and the option
// table. The virtual operations of the three device bases are declared in the order the host's
// table of them has; the host gives each a default and a device overrides what it needs.
class MARLO_API MX_Renderer_Data : public MX_Counted {
public:
    static constexpr int action_count = 128;

    MX_Renderer_Data() = default;
    MX_Renderer_Data(const MX_Renderer_Data&) = delete;
    MX_Renderer_Data& operator=(const MX_Renderer_Data&) = delete;
    ~MX_Renderer_Data() override;

    // A host query without arguments; the host's own answer is 0.
    virtual int zero_query();
    // The options the renderer draws with (the host: the first renderer options).
    virtual MX_Renderer_Options* renderer_options();
    virtual MX_Renderer_Options* renderer_options_alt();
    // Declared here so that its slot comes before the renderer's own; MX_Device_Data defines it.
    virtual void optimize_current_options();
    // Nothing to adjust in the host's renderer options.
    virtual void optimize_current_renderer_options();
    virtual MX_Option_Table* option_table();
    // Settles the device's configuration for the plot; answers 0 when done.
    virtual int establish_configuration();
    // Optimises the current options, then establishes the configuration.
    virtual int establish_all();
    virtual void begin_picture(const MX_Document_Info& info);
    virtual void begin_picture_all(const MX_Document_Info& info);  // begin_picture
    virtual void end_picture();
    virtual void end_picture_all();  // end_picture
    // Part of the picture changed; the host's default needs no redraw.
    virtual void update_region(const MX_Region& region);
    // The whole window of the renderer options changed: update_region with it.
    virtual void update_all();
    virtual void empty_notification();

    // Stores an entry; answers false (and stores nothing) for an index outside the table.
    bool set_action(int index, MX_Renderer_Data* owner, MX_Action_Routine routine, std::intptr_t data,
                    bool enabled) noexcept;
    // The entry of an index; an index outside the table reads an empty entry.
    const MX_Drawing_Action& action(int index) const noexcept;
    // Whether the host's standard actions serve the indexes a device has not installed. Entries
    // the device installed stay as they are either way.
    void set_standard_actions(bool on) noexcept { m_standard_actions = on; }
    bool standard_actions() const noexcept { return m_standard_actions; }
    // The side in pixels of the square that the device's dot action covers, as the host knows the
    // device (1: a dot is a pixel). The host's fillers send only the dots whose squares a shape
    // needs, which sets the same pixels as sending every covered pixel.
    void set_dot_extent(int pixels) noexcept { m_dot_extent = pixels > 1 ? pixels : 1; }
    int dot_extent() const noexcept { return m_dot_extent; }
    // A box of device points that holds the device's page, as the host knows the device: a dot
    // beyond it lands as the dot at the box's nearest point (the device moves it onto its page) or,
    // without `moved_onto_page`, nowhere. The fillers then send no dot beyond the box.
    void set_dot_page(const MX_Region& box, bool moved_onto_page) noexcept {
        m_dot_page = box;
        m_has_dot_page = true;
        m_dots_moved = moved_onto_page;
    }
    bool has_dot_page() const noexcept { return m_has_dot_page; }
    const MX_Region& dot_page() const noexcept { return m_dot_page; }
    bool dots_moved_onto_page() const noexcept { return m_dots_moved; }

    MX_Renderer_Options& first_renderer_options() noexcept { return m_first_options; }
    const MX_Renderer_Options& first_renderer_options() const noexcept { return m_first_options; }

private:
    MX_Drawing_Action m_actions[action_count];
    bool m_standard_actions = true;
    int m_dot_extent = 1;
    MX_Region m_dot_page;
    bool m_has_dot_page = false;
    bool m_dots_moved = false;
    MX_Renderer_Options m_first_options;
    MX_Option_Table m_option_table;
};

// A device: adds the device's current renderer options.
class MARLO_API MX_Device_Data : public MX_Renderer_Data {
public:
    ~MX_Device_Data() override;

    // The host keeps the current options as they are set; it asks the renderer to adjust its own.
    void optimize_current_options() override;

    MX_Renderer_Options& second_renderer_options() noexcept { return m_second_options; }
    const MX_Renderer_Options& second_renderer_options() const noexcept { return m_second_options; }

private:
    MX_Renderer_Options m_second_options;
};

// A plotter device: plotter options, the slot of the device's own plotter definition and the
// error handler. The handler's class is incomplete here, so the base holds it as the MX_Counted it
// is, with one reference registered in SPMP; the destructor gives that reference back and deletes
// the handler through MX_Counted's virtual destructor when it was the last. The typed views are
// templates, instantiated only where MX_Error_Handler is complete (the device-model side).
class MARLO_API MX_Plotter_Device_Data : public MX_Device_Data {
public:
    ~MX_Plotter_Device_Data() override;

    // The host's defaults leave the definition and the handler alone: a plotter device overrides
    // all three.
    virtual void set_plotter_definition(const MX_Smart_Pointer<MX_Plotter_Definition>& definition);
    virtual void set_error_handler(MX_Smart_Pointer<MX_Error_Handler> handler);
    // A new definition the caller owns; the host's default has none (null).
    virtual MX_Plotter_Definition* get_plotter_definition();

    // The whole page is one band: no banding needed.
    virtual bool get_banding_requirements();
    // The band of a banding pass: the window of the renderer options.
    virtual MX_Region get_banding_rectangle(int band);
    virtual bool is_preplot_pass();
    // Whether the device draws TrueType text itself; the host's default: no (0).
    virtual int truetype_text_info();
    virtual void set_true_bounds(const MX_Region& bounds);
    virtual void set_current_viewport_bounds(const MX_Region& bounds);
    // A raster device receives text as filled triangles.
    virtual bool get_tessellate_text_to_triangles();

    MX_Plotter_Options& plotter_options() noexcept { return m_plotter_options; }
    const MX_Plotter_Options& plotter_options() const noexcept { return m_plotter_options; }
    const MX_Region& true_bounds() const noexcept { return m_true_bounds; }
    const MX_Region& current_viewport_bounds() const noexcept { return m_viewport_bounds; }

    // The device's own definition: owned by the device, which deletes it; the base only keeps the
    // pointer and never deletes it.
    MX_Plotter_Definition* own_definition() const noexcept { return m_own_definition; }
    void set_own_definition(MX_Plotter_Definition* definition) noexcept { m_own_definition = definition; }

    // A new reference to the handler held (null when none).
    template <class Handler = MX_Error_Handler>
    MX_Smart_Pointer<Handler> error_handler() const noexcept {
        return MX_Smart_Pointer<Handler>(static_cast<Handler*>(m_error_handler));
    }
    // Holds a reference on `handler` (or nothing when it is null) and gives up the one held before.
    template <class Handler>
    void hold_error_handler(const MX_Smart_Pointer<Handler>& handler) noexcept {
        replace_error_handler(handler.get());
    }
    bool has_error_handler() const noexcept { return m_error_handler != nullptr; }

private:
    void replace_error_handler(MX_Counted* handler) noexcept;

    MX_Plotter_Options m_plotter_options;
    MX_Plotter_Definition* m_own_definition = nullptr;
    MX_Counted* m_error_handler = nullptr;
    MX_Region m_true_bounds, m_viewport_bounds;
};

// A colour cube: red, green and blue levels written into consecutive palette entries, red
// changing slowest and blue fastest; level i of n has the component value i * 255 / (n - 1).
// validate checks the levels (each 2 to 256, factor above 0); install needs a successful
// validate since the last set_levels, and all entries inside the 256 of the palette.
class MARLO_API MX_Color_Cube {
public:
    // `factor` and `mode` are kept for the host's renderer; the entries do not depend on them.
    MX_Color_Cube(MX_Int_RGB levels, float factor, int mode) noexcept;

    void set_levels(MX_Int_RGB levels) noexcept;
    bool validate() noexcept;
    void set_first_index(int index) noexcept { m_first_index = index; }

    // Writes the cube from the first index on (all entries opaque). Answers false and writes
    // nothing when the cube is not validated or does not fit.
    bool install(MX_Palette& palette) const;

    const MX_Int_RGB& levels() const noexcept { return m_levels; }
    float factor() const noexcept { return m_factor; }
    int mode() const noexcept { return m_mode; }
    int first_index() const noexcept { return m_first_index; }
    bool is_valid() const noexcept { return m_valid; }
    // Entries the cube takes (red x green x blue levels); meaningful once validated.
    int entry_count() const noexcept { return m_levels.red * m_levels.green * m_levels.blue; }

private:
    MX_Int_RGB m_levels;
    float m_factor;
    int m_mode;
    int m_first_index = 0;
    bool m_valid = false;
};
