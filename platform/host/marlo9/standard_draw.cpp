// The host's standard helpers for filled shapes: exact scan conversion of polygons and triangle
// strips into calls of the device's dot action, one for each covered pixel or, where the device's
// dots are squares of several pixels, for the covered pixels whose squares the shape needs.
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
        // The device tests its contour per pixel of a dot's square, the host per dot: with a
        // contour only every covered pixel's own dot gives the same pixels.
        m_extent = m_clip ? 1 : device->dot_extent();
        if (device->has_dot_page()) {
            const MX_Region& page = device->dot_page();
            const Window box{page.low.x, page.low.y, page.high.x, page.high.y};
            if (!device->dots_moved_onto_page()) {
                m_window = Window{std::max(m_window.x0, box.x0), std::max(m_window.y0, box.y0),
                                  std::min(m_window.x1, box.x1), std::min(m_window.y1, box.y1)};
            } else if (!m_clip && !box.empty()) {
                // Dots beyond the box land as the dots at its edge; the contour would be tested
                // at the dots' own points, so with one they all go.
                m_box = box;
                m_moved = true;
            }
        }
    }
    // The box onto which dots beyond it are moved, or null.
    const Window* moved_box() const noexcept { return m_moved ? &m_box : nullptr; }
    bool can_draw() const noexcept { return m_routine && !m_window.empty(); }
    const Window& window() const noexcept { return m_window; }
    std::int64_t extent() const noexcept { return m_extent; }

    void send(std::int64_t x, std::int64_t y, int z) const {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (m_clip && !m_clip->point_inside(MX_Point{float(ix), float(iy), float(z)})) return;
        m_routine(m_owner, m_rendition, MX_DCI_Point{ix, iy, z}, nullptr);
    }

    // Dots of the covered run from..to whose squares together cover what all of the run's cover:
    // every extent-th one and the last. The device may move a square that would leave its page,
    // but only by shifting it inwards; consecutive squares still touch, so the union is the same.
    void send_run(std::int64_t from, std::int64_t to, std::int64_t y, int z) const {
        if (from > to) return;
        for (std::int64_t x = from; x < to; x += m_extent) send(x, y, z);
        send(to, y, z);
    }

private:
    const MX_Rendition& m_rendition;
    MX_DCI_Dot_Action* m_routine = nullptr;
    MX_Renderer_Data* m_owner = nullptr;
    MX_Smart_Pointer<MX_Contour_Set_Data> m_clip;
    Window m_window;
    std::int64_t m_extent = 1;
    Window m_box;
    bool m_moved = false;
};

// A run of columns, both ends included.
struct Span {
    std::int64_t from, to;
};
using Spans = std::vector<Span>;

// The columns that the squares of a row's dots cover, as runs: each dot x covers x..x+extent-1
// (the device's own offset of its square is the same for every dot, so it drops out).
void squares_of(const Spans& dots, std::int64_t extent, Spans& out) {
    out.clear();
    for (const Span& run : dots) {
        const Span covered{run.from, run.to + extent - 1};
        if (!out.empty() && covered.from <= out.back().to + 1)
            out.back().to = std::max(out.back().to, covered.to);
        else
            out.push_back(covered);
    }
}

void intersect(const Spans& a, const Spans& b, Spans& out) {
    out.clear();
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::int64_t from = std::max(a[i].from, b[j].from), to = std::min(a[i].to, b[j].to);
        if (from <= to) out.push_back({from, to});
        (a[i].to < b[j].to ? i : j)++;
    }
}

// Runs of `a` outside `b`.
void subtract(const Spans& a, const Spans& b, Spans& out) {
    out.clear();
    std::size_t j = 0;
    for (Span run : a) {
        while (j < b.size() && b[j].to < run.from) ++j;
        for (std::size_t k = j; k < b.size() && b[k].from <= run.to; ++k) {
            if (b[k].from > run.from) out.push_back({run.from, b[k].from - 1});
            run.from = std::max(run.from, b[k].to + 1);
        }
        if (run.from <= run.to) out.push_back(run);
    }
}

// Scratch storage reused over the shapes of one call.
struct Scan_Scratch {
    std::vector<Edge> edges;
    std::vector<std::int64_t> crossings;
    std::vector<Spans> rows;  // covered runs of the rows between two fully sent ones
    Spans low, high, both, squares, missing, reach, one;
};

// The covered runs of row y (pixel centres inside the polygon, even-odd), inside the window.
void row_spans(const std::vector<Edge>& edges, std::int64_t y, const Window& window, std::vector<std::int64_t>& crossings,
               Spans& out) {
    out.clear();
    crossings.clear();
    for (const Edge& edge : edges)
        if (edge.y0 <= y && y < edge.y1) crossings.push_back(crossing_column(edge, y));
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const std::int64_t from = std::max(crossings[k], window.x0);
        const std::int64_t to = std::min(crossings[k + 1] - 1, window.x1);
        if (from <= to) out.push_back({from, to});
    }
}

// Covers the pixels whose centres lie inside the closed polygon (even-odd), inside the window.
// With dots of extent e > 1 not every covered pixel needs its own dot: in each row every e-th dot
// of a run covers the run's columns, and of the e - 1 rows between two such rows (whose squares
// together cover their rows) only the dots are sent whose squares reach columns that the squares
// of both neighbouring rows do not cover.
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
    if (first_row > last_row) return;
    const int z = points[0].z;
    const std::int64_t extent = target.extent();
    // With dots moved onto the page, the rows and columns beyond the box land on its edges: each
    // edge row takes the runs of the rows beyond it, each run is cut or shrunk to the box.
    const Window* box = target.moved_box();
    const std::int64_t row_lo = box ? std::clamp(first_row, box->y0, box->y1) : first_row;
    const std::int64_t row_hi = box ? std::clamp(last_row, box->y0, box->y1) : last_row;
    auto runs_of = [&](std::int64_t y, Spans& out) {
        if (!box) {
            row_spans(edges, y, window, scratch.crossings, out);
            return;
        }
        const std::int64_t from = std::max(y == box->y0 ? std::min(first_row, y) : y, first_row);
        const std::int64_t to = std::min(y == box->y1 ? std::max(last_row, y) : y, last_row);
        out.clear();
        for (std::int64_t row = from; row <= to; ++row) {
            row_spans(edges, row, window, scratch.crossings, scratch.one);
            for (const Span& run : scratch.one)
                out.push_back({std::clamp(run.from, box->x0, box->x1), std::clamp(run.to, box->x0, box->x1)});
        }
        std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        std::size_t kept = 0;
        for (const Span& run : out) {
            if (kept > 0 && run.from <= out[kept - 1].to + 1)
                out[kept - 1].to = std::max(out[kept - 1].to, run.to);
            else
                out[kept++] = run;
        }
        out.resize(kept);
    };
    std::vector<Spans>& rows = scratch.rows;
    rows.resize(static_cast<std::size_t>(extent) + 1);

    auto send_row = [&](const Spans& spans, std::int64_t y) {
        for (const Span& run : spans) target.send_run(run.from, run.to, y, z);
    };
    runs_of(row_lo, rows[0]);
    send_row(rows[0], row_lo);
    for (std::int64_t top = row_lo; top < row_hi;) {
        const std::int64_t next = std::min(top + extent, row_hi);
        const std::size_t between = static_cast<std::size_t>(next - top);
        for (std::size_t k = 1; k <= between; ++k) runs_of(top + static_cast<std::int64_t>(k), rows[k]);
        send_row(rows[between], next);
        squares_of(rows[0], extent, scratch.low);
        squares_of(rows[between], extent, scratch.high);
        intersect(scratch.low, scratch.high, scratch.both);
        for (std::size_t k = 1; k < between; ++k) {
            squares_of(rows[k], extent, scratch.squares);
            subtract(scratch.squares, scratch.both, scratch.missing);
            // The row's dots whose squares reach a missing column, thinned as runs of their own.
            scratch.reach.clear();
            for (const Span& gap : scratch.missing) {
                const Span reach{gap.from - extent + 1, gap.to};
                if (!scratch.reach.empty() && reach.from <= scratch.reach.back().to + 1)
                    scratch.reach.back().to = reach.to;
                else
                    scratch.reach.push_back(reach);
            }
            intersect(rows[k], scratch.reach, scratch.squares);
            for (const Span& run : scratch.squares) target.send_run(run.from, run.to, top + static_cast<std::int64_t>(k), z);
        }
        rows[0].swap(rows[between]);
        top = next;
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
