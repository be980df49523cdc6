// Benchmark of the page image: fills a page at 720 dpi pixel by pixel through the driver's page
// image, in each colour system, and prints pixels per second and the process's peak memory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "raster_buffer.h"

namespace {

struct System {
    const char* name;
    int kind;  // image kind; -1: palettised 8-bit
};

}  // namespace

int main(int argc, char** argv) {
    // The page image of an A0 roll page at 720 dpi: the raster plus one in each direction.
    int width = 23386, height = 33110;
    if (argc == 3) {
        width = std::atoi(argv[1]);
        height = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: page_fill_bench [WIDTH HEIGHT]   (default: A0 at 720 dpi)\n");
        return 2;
    }
    const System systems[] = {{"indexed", -1}, {"RGB", RASTER_KIND_RGB32}, {"bitonal", RASTER_KIND_BITONAL}};
    std::uint32_t palette[Raster_Buffer::palette_size] = {};
    std::printf("page %d x %d pixels\n", width, height);
    for (const System& system : systems) {
        Raster_Buffer page;
        auto start = std::chrono::steady_clock::now();
        KviWriteAccess* access = system.kind < 0 ? page.allocate_palettized(width, height, palette)
                                                 : page.allocate(width, height, system.kind, 1);
        if (!access) {
            std::printf("%-8s  no page image of that size\n", system.name);
            continue;
        }
        const double create = seconds_since(start);
        start = std::chrono::steady_clock::now();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (system.kind < 0)
                    page.set_index8_pixel(x, y, static_cast<std::uint8_t>(x ^ y));
                else if (system.kind == RASTER_KIND_RGB32)
                    page.set_rgb32_pixel(x, y, static_cast<std::uint32_t>(x * 2654435761u ^ y));
                else
                    page.set_bitonal_pixel(x, y, (x ^ y) & 1);
            }
        const double fill = seconds_since(start);
        const double pixels = static_cast<double>(width) * height;
        std::printf("%-8s  create %.3f s  fill %.2f s  %.1f Mpixel/s  peak %.0f MiB\n", system.name, create, fill,
                    pixels / fill / 1e6, proc_mib("/proc/self/status", "VmHWM"));
    }
    return 0;
}
