// The renderer of korva-plot: drawing commands become calls of the device's drawing actions.
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korva_plot {

namespace {

// Calls the routine at an action index with the entry's owner (the device itself when the entry
// names none); an entry without a routine, or not enabled, draws nothing.
template <class Routine, class... Args>
void call_action(MX_Renderer_Data& device, int index, Args&&... args) {
    const MX_Drawing_Action& entry = device.action(index);
    if (!entry.routine || !entry.enabled) return;
    MX_Renderer_Data* owner = entry.owner ? entry.owner : &device;
    mx_action_cast<Routine>(entry.routine)(owner, std::forward<Args>(args)...);
}

class Renderer {
public:
    Renderer(MX_Renderer_Data& device, const Render_Settings& settings) : m_device(device), m_settings(settings) {
        set_color(0, 0, 0);
        m_rendition.set_weight(1.0f);
    }

    void run(const Command& command) {
        switch (command.kind) {
        case Command_Kind::clear:
            call_action<MX_Clear_Action>(m_device, mx_action::clear);
            break;
        case Command_Kind::color:
            set_color(command.rgb[0], command.rgb[1], command.rgb[2]);
            break;
        case Command_Kind::weight:
            m_rendition.set_weight(static_cast<float>(command.value));
            break;
        case Command_Kind::dot: {
            const MX_DCI_Point point = to_device(command.points[0], m_settings.dpi);
            const std::uint32_t* rendition_color = nullptr;
            call_action<MX_DCI_Dot_Action>(m_device, mx_action::dci_dot, m_rendition, point, rendition_color);
            break;
        }
        case Command_Kind::strip:
            strip(device_points(command.points));
            break;
        case Command_Kind::polygon:
            polygon(device_points(command.points));
            break;
        case Command_Kind::line:
            line(command.points[0], command.points[1], command.value);
            break;
        }
    }

private:
    void set_color(unsigned char red, unsigned char green, unsigned char blue) {
        m_rendition.set_color(host_color(red, green, blue));
        m_rendition.set_color_index(nearest_palette_index(m_settings.palette, red, green, blue));
    }

    std::vector<MX_DCI_Point> device_points(const std::vector<Point_mm>& points) const {
        std::vector<MX_DCI_Point> result;
        result.reserve(points.size());
        for (const Point_mm& p : points) result.push_back(to_device(p, m_settings.dpi));
        return result;
    }

    void strip(const std::vector<MX_DCI_Point>& points) {
        call_action<MX_Polytriangle_Action>(m_device, mx_action::polytriangle, m_rendition,
                                            static_cast<int>(points.size()), points.data());
    }

    void polygon(const std::vector<MX_DCI_Point>& points) {
        int x_min = points[0].x, x_max = x_min, y_min = points[0].y, y_max = y_min;
        for (const MX_DCI_Point& p : points) {
            x_min = std::min(x_min, p.x);
            x_max = std::max(x_max, p.x);
            y_min = std::min(y_min, p.y);
            y_max = std::max(y_max, p.y);
        }
        // As the host's renderer passes them: the outline weight in device points (a tenth of an
        // inch per unit of weight) and whether the shape is wider than high.
        const int edge_weight =
            std::max(1, static_cast<int>(m_settings.dpi * 0.1 * std::max(m_rendition.weight(), 0.0f)));
        MQ_Fill_2DI_Polygon(&m_device, m_rendition, static_cast<int>(points.size()), points.data(), 1,
                            edge_weight, x_max - x_min > y_max - y_min, false);
    }

    // A quadrilateral of the width around the segment, as a strip of two triangles. A segment of
    // no length has no direction and draws nothing.
    void line(const Point_mm& from, const Point_mm& to, double width) {
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        if (length == 0) return;
        const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
        strip(device_points({{from.x + nx, from.y + ny},
                             {from.x - nx, from.y - ny},
                             {to.x + nx, to.y + ny},
                             {to.x - nx, to.y - ny}}));
    }

    MX_Renderer_Data& m_device;
    const Render_Settings& m_settings;
    MX_Rendition m_rendition;
};

}  // namespace

MX_DCI_Point to_device(const Point_mm& point, double dpi) {
    MX_DCI_Point result;
    result.x = static_cast<int>(std::lround(point.x * dpi / 25.4));
    result.y = static_cast<int>(std::lround(point.y * dpi / 25.4));
    return result;
}

std::uint32_t host_color(unsigned char red, unsigned char green, unsigned char blue) {
    return (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
}

int nearest_palette_index(const MX_Palette& palette, unsigned char red, unsigned char green,
                          unsigned char blue) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < MX_Palette::size; ++i) {
        const MX_Palette_Color& entry = palette.entry(i);
        const long dr = long(entry.red) - red, dg = long(entry.green) - green, db = long(entry.blue) - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

void render_drawing(MX_Renderer_Data& device, const Drawing& drawing, const Render_Settings& settings,
                    const Render_Progress& progress) {
    // What the host knows of the device: above 600 dpi its dots are squares of 4 x 4 pixels
    // (docs/drawing-format.md), so the fillers need not send a dot for every covered pixel; its
    // page is the printable area from device point 0, beyond which it moves a square dot onto the
    // page and drops a one-pixel dot. The box is a few points wider than the page whatever the
    // device's rounding, so the fillers send nothing that could land beyond it.
    device.set_dot_extent(settings.dpi > 600 ? 4 : 1);
    if (settings.page_width_mm > 0 && settings.page_height_mm > 0) {
        constexpr int margin = 16;
        const MX_DCI_Point far = to_device({settings.page_width_mm, settings.page_height_mm}, settings.dpi);
        const MX_Region box{{-margin, -margin, 0}, {far.x + margin, far.y + margin, 0}};
        device.set_dot_page(box, settings.dpi > 400);
    }
    Renderer renderer(device, settings);
    const std::size_t total = drawing.commands.size();
    for (std::size_t i = 0; i < total; ++i) {
        renderer.run(drawing.commands[i]);
        if (progress) progress(i + 1, total);
    }
}

}  // namespace korva_plot
