// Converts a drawing (docs/drawing-format.md) into PostScript of one page of the given pixel size
// at the given resolution, drawn as the device draws it: points rounded to device points, a dot as
// the device's block, lines as the strips around their segments, polygons filled even-odd. For
// comparing a plot with a general renderer (bench/run.sh runs Ghostscript on it).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "drawing.h"

namespace {

using korva_plot::Command;
using korva_plot::Command_Kind;
using korva_plot::Point_mm;

long device(double mm, int dpi) { return std::lround(mm * dpi / 25.4); }

void put_points(const Point_mm* points, std::size_t count, int dpi) {
    for (std::size_t i = 0; i < count; ++i) std::printf("%ld %ld ", device(points[i].x, dpi), device(points[i].y, dpi));
}

void put_strip(const Point_mm* points, std::size_t count, int dpi) {
    for (std::size_t i = 0; i + 2 < count; ++i) {
        put_points(points + i, 3, dpi);
        std::printf("t\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kpd_to_ps DRAWING WIDTH_PX HEIGHT_PX DPI > page.ps\n");
        return 2;
    }
    const long width = std::atol(argv[2]), height = std::atol(argv[3]);
    const int dpi = std::atoi(argv[4]);
    if (width <= 0 || height <= 0 || dpi <= 0) return 2;
    try {
        const korva_plot::Drawing drawing = korva_plot::read_drawing(argv[1]);
        const double block = dpi > 600 ? 4 : 2;
        std::printf("%%!PS-Adobe-3.0\n%%%%Pages: 1\n%%%%EndComments\n");
        std::printf("<< /PageSize [%.4f %.4f] >> setpagedevice\n", width * 72.0 / dpi, height * 72.0 / dpi);
        std::printf("72 %d div dup scale\n", dpi);  // device points from here on
        std::printf("/t { moveto lineto lineto closepath fill } bind def\n");
        std::printf("/d { exch %g sub exch %g sub %g %g rectfill } bind def\n", block / 2 - 1, block / 2 - 1, block,
                    block);
        std::printf("/p { moveto } bind def /l { lineto } bind def /f { closepath eofill } bind def\n");
        std::printf("0 0 0 setrgbcolor\n");
        unsigned char rgb[3] = {0, 0, 0};
        for (const Command& command : drawing.commands) {
            const auto& pts = command.points;
            switch (command.kind) {
                case Command_Kind::clear:
                    std::printf("gsave 1 1 1 setrgbcolor 0 0 %ld %ld rectfill grestore\n", width, height);
                    break;
                case Command_Kind::color:
                    for (int i = 0; i < 3; ++i) rgb[i] = command.rgb[i];
                    std::printf("%.4f %.4f %.4f setrgbcolor\n", rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
                    break;
                case Command_Kind::weight: break;
                case Command_Kind::dot:
                    put_points(pts.data(), 1, dpi);
                    std::printf("d\n");
                    break;
                case Command_Kind::strip: put_strip(pts.data(), pts.size(), dpi); break;
                case Command_Kind::polygon:
                    for (std::size_t i = 0; i < pts.size(); ++i) {
                        put_points(&pts[i], 1, dpi);
                        std::printf(i == 0 ? "p\n" : "l\n");
                    }
                    std::printf("f\n");
                    break;
                case Command_Kind::line: {
                    const double dx = pts[1].x - pts[0].x, dy = pts[1].y - pts[0].y;
                    const double length = std::hypot(dx, dy);
                    if (length == 0) break;
                    const double nx = -dy / length * command.value / 2, ny = dx / length * command.value / 2;
                    const Point_mm quad[4] = {{pts[0].x + nx, pts[0].y + ny},
                                              {pts[0].x - nx, pts[0].y - ny},
                                              {pts[1].x + nx, pts[1].y + ny},
                                              {pts[1].x - nx, pts[1].y - ny}};
                    put_strip(quad, 4, dpi);
                    break;
                }
            }
        }
        std::printf("showpage\n%%%%EOF\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kpd_to_ps: %s\n", error.what());
        return 1;
    }
}
