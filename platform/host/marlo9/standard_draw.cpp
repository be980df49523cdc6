// The host's standard helpers for filled shapes: exact scan conversion of polygons and triangle
// strips, each covered pixel sent through the device's dot action.
#include "marlo9_render.h"
#include "render_colors.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Device rows and columns the renderer draws into, both ends included.
struct Window {
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const noexcept { return x1 < x0 || y1 < y0; }
};

Window window_of(MX_Renderer_Data* device) {
    Window window;
    const MX_Renderer_Options* options = device->renderer_options();
    if (!options || options->window_width() <= 0 || options->window_height() <= 0) return window;
    window.x0 = options->window_origin_x();
    window.y0 = options->window_origin_y();
    window.x1 = window.x0 + options->window_width() - 1;
    window.y1 = window.y0 + options->window_height() - 1;
    return window;
}

// An edge with its lower end first (y0 < y1).
struct Edge {
    std::int64_t x0, y0, x1, y1;
};

// The smallest column whose centre lies at or right of the edge's crossing with row y
// (y0 <= y < y1): the ceiling of x0 + (y - y0) * dx / dy, exact for any int coordinates. dx / dy
// is split into a whole part q and a remainder r in [0, dy), so (y - y0) * r stays below dy
// squared, which fits 64 unsigned bits.
std::int64_t crossing_column(const Edge& edge, std::int64_t y) noexcept {
    const std::int64_t dy = edge.y1 - edge.y0;
    const std::int64_t dx = edge.x1 - edge.x0;
    const std::int64_t t = y - edge.y0;
    std::int64_t q = dx / dy;
    std::int64_t r = dx % dy;
    if (r < 0) {
        r += dy;
        --q;
    }
    const std::uint64_t part = static_cast<std::uint64_t>(t) * static_cast<std::uint64_t>(r);
    const std::uint64_t divisor = static_cast<std::uint64_t>(dy);
    std::int64_t column = edge.x0 + t * q + static_cast<std::int64_t>(part / divisor);
    if (part % divisor != 0) ++column;
    return column;
}

// Where covered pixels go: the device's dot action, behind the rendition's contour set.
class Dot_Target {
public:
    Dot_Target(MX_Renderer_Data* device, const MX_Rendition& rendition) : m_rendition(rendition) {
        const MX_Drawing_Action& entry = device->action(mx_action::dci_dot);
        if (entry.routine && entry.enabled) {
            m_routine = mx_action_cast<MX_DCI_Dot_Action>(entry.routine);
            m_owner = entry.owner ? entry.owner : device;
        }
        m_clip = rendition.contour_set();  // held while drawing
        m_window = window_of(device);
    }
    bool can_draw() const noexcept { return m_routine && !m_window.empty(); }
    const Window& window() const noexcept { return m_window; }

    void send(std::int64_t x, std::int64_t y, int z) const {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (m_clip && !m_clip->point_inside(MX_Point{float(ix), float(iy), float(z)})) return;
        m_routine(m_owner, m_rendition, MX_DCI_Point{ix, iy, z}, nullptr);
    }

private:
    const MX_Rendition& m_rendition;
    MX_DCI_Dot_Action* m_routine = nullptr;
    MX_Renderer_Data* m_owner = nullptr;
    MX_Smart_Pointer<MX_Contour_Set_Data> m_clip;
    Window m_window;
};

// Scratch storage reused over the shapes of one call.
struct Scan_Scratch {
    std::vector<Edge> edges;
    std::vector<std::int64_t> crossings;
};

// Covers the pixels whose centres lie inside the closed polygon (even-odd), inside the window.
void fill_polygon(const Dot_Target& target, const MX_DCI_Point* points, int count, Scan_Scratch& scratch) {
    std::vector<Edge>& edges = scratch.edges;
    edges.clear();
    std::int64_t low = 0, high = 0;
    for (int i = 0; i < count; ++i) {
        const MX_DCI_Point& a = points[i];
        const MX_DCI_Point& b = points[i + 1 < count ? i + 1 : 0];
        if (a.y == b.y) continue;  // a horizontal edge crosses no row: its neighbours bound the rows
        const Edge edge = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
        if (edges.empty() || edge.y0 < low) low = edge.y0;
        if (edges.empty() || edge.y1 > high) high = edge.y1;
        edges.push_back(edge);
    }
    if (edges.empty()) return;
    const Window& window = target.window();
    const std::int64_t first_row = std::max(low, window.y0);
    const std::int64_t last_row = std::min(high - 1, window.y1);
    const int z = points[0].z;
    std::vector<std::int64_t>& crossings = scratch.crossings;
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        crossings.clear();
        for (const Edge& edge : edges)
            if (edge.y0 <= y && y < edge.y1) crossings.push_back(crossing_column(edge, y));
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const std::int64_t from = std::max(crossings[k], window.x0);
            const std::int64_t to = std::min(crossings[k + 1] - 1, window.x1);
            for (std::int64_t x = from; x <= to; ++x) target.send(x, y, z);
        }
    }
}

}  // namespace

void MQ_Fill_2DI_Polygon(MX_Renderer_Data* device, const MX_Rendition& rendition, int count,
                         const MX_DCI_Point* points, int style, int edge_weight, bool x_major, bool last_flag) {
    if (mx_render::recording_calls()) {
        mx_test::Helper_Call call;
        call.helper = mx_test::Helper::fill_polygon;
        call.device = device;
        call.rendition = &rendition;
        if (points && count > 0) call.points.assign(points, points + count);
        call.style = style;
        call.edge_weight = edge_weight;
        call.x_major = x_major;
        call.last_flag = last_flag;
        mx_render::record_call(std::move(call));
    }
    if (!device || !points || count < 3) return;
    const Dot_Target target(device, rendition);
    if (!target.can_draw()) return;
    Scan_Scratch scratch;
    fill_polygon(target, points, count, scratch);
}

void MQ_Standard_Draw_DCI_Polytriangle(MX_Renderer_Data* device, const MX_Rendition& rendition, int count,
                                       const MX_DCI_Point* points) {
    if (mx_render::recording_calls()) {
        mx_test::Helper_Call call;
        call.helper = mx_test::Helper::polytriangle;
        call.device = device;
        call.rendition = &rendition;
        if (points && count > 0) call.points.assign(points, points + count);
        mx_render::record_call(std::move(call));
    }
    if (!device || !points || count < 3) return;
    const Dot_Target target(device, rendition);
    if (!target.can_draw()) return;
    Scan_Scratch scratch;
    for (int i = 0; i + 2 < count; ++i) fill_polygon(target, points + i, 3, scratch);
}
