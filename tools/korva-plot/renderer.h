// Renders a drawing through a device's drawing actions as the host's renderer does: each entry's
// routine is called through mx_action_cast with the entry's owner, and filled polygons go through
// the host's MQ_Fill_2DI_Polygon.
#pragma once

#include <marlo9_render.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "drawing.h"

namespace korva_plot {

struct Render_Settings {
    double dpi = 360;      // device points per inch, in both directions
    int color_system = MX_Color_RGB;
    MX_Palette palette;    // the device's palette: the colour index of a colour is chosen in it
    double page_width_mm = 0, page_height_mm = 0;  // the printable area; 0: not known
};

// Millimetres on the paper to a device point: the nearest point, halves away from zero.
MX_DCI_Point to_device(const Point_mm& point, double dpi);
// The host colour of red, green and blue: blue in the lowest byte, then green and red.
std::uint32_t host_color(unsigned char red, unsigned char green, unsigned char blue);
// The palette entry nearest to the colour: the smallest squared distance over red, green and
// blue, the lowest index on a tie.
int nearest_palette_index(const MX_Palette& palette, unsigned char red, unsigned char green,
                          unsigned char blue);

// Called after each command with the commands done and the commands in all.
using Render_Progress = std::function<void(std::size_t done, std::size_t total)>;

// Draws every command of the drawing into the device. The rendition starts black, weight 1.
void render_drawing(MX_Renderer_Data& device, const Drawing& drawing, const Render_Settings& settings,
                    const Render_Progress& progress = {});

}  // namespace korva_plot
