// Contour sets of the host's renderer: clip regions of polygons with the even-odd inside test.
#include "marlo9_render.h"

MX_Contour_Set_Data::~MX_Contour_Set_Data() = default;

bool MX_Contour_Set_Data::add_contour(const MX_Point* points, int count) {
    if (!points || count < 1 || m_coverage != Coverage::contours) return false;
    m_points.insert(m_points.end(), points, points + count);
    m_contour_ends.push_back(static_cast<int>(m_points.size()));
    return true;
}

int MX_Contour_Set_Data::contour_size(int contour) const noexcept {
    if (contour < 0 || contour >= contour_count()) return 0;
    const int begin = contour == 0 ? 0 : m_contour_ends[static_cast<std::size_t>(contour) - 1];
    return m_contour_ends[static_cast<std::size_t>(contour)] - begin;
}

// Counts the edges crossing the horizontal through the point at or to the left of it. An edge
// holds its lower end and not its upper one, and a crossing exactly at the point counts, which
// puts positions on left and bottom edges inside and those on right and top edges outside.
bool MX_Contour_Set_Data::point_inside(const MX_Point& point) const noexcept {
    if (m_coverage == Coverage::everything) return true;
    if (m_coverage == Coverage::nothing) return false;
    const double px = point.x, py = point.y;
    bool inside = false;
    std::size_t begin = 0;
    for (int end : m_contour_ends) {
        const std::size_t stop = static_cast<std::size_t>(end);
        for (std::size_t i = begin; i < stop; ++i) {
            const MX_Point& a = m_points[i];
            const MX_Point& b = m_points[i + 1 < stop ? i + 1 : begin];
            if (a.y == b.y) continue;
            const MX_Point& low = a.y < b.y ? a : b;
            const MX_Point& high = a.y < b.y ? b : a;
            if (py < low.y || py >= high.y) continue;
            const double cross = low.x + (py - low.y) * (double(high.x) - low.x) / (double(high.y) - low.y);
            if (cross <= px) inside = !inside;
        }
        begin = stop;
    }
    return inside;
}
