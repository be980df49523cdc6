// Benchmark of the imaging library: makes a page-sized image as the driver does and fills it pixel
// by pixel through the library's write calls, in each depth; prints pixels per second and the
// process's peak memory.
#include "kvimaging.h"

#include "bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    int width = 23386;  // A0 at 720 dpi
    int height = 33110;
    std::vector<int> depths;
};

void usage() {
    std::fprintf(stderr,
                 "usage: imaging_bench [--width N] [--height N] [--depth 1|8|32]...\n"
                 "  default: an A0 page at 720 dpi (23386 x 33110), depths 1, 8 and 32\n");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const int value = std::atoi(argv[++i]);
        if (arg == "--width" && value > 0)
            options.width = value;
        else if (arg == "--height" && value > 0)
            options.height = value;
        else if (arg == "--depth" && (value == 1 || value == 8 || value == 32))
            options.depths.push_back(value);
        else
            return false;
    }
    if (options.depths.empty()) options.depths = {1, 8, 32};
    return true;
}


struct Free {
    void operator()(void* p) const { std::free(p); }
};
using Storage = std::unique_ptr<void, Free>;

// Runs one depth; false when the image or its write access could not be made.
bool run(int width, int height, int bits) {
    const int model = bits == 1 ? 0 : bits == 8 ? 1 : 3;
    auto start = std::chrono::steady_clock::now();
    Storage space_storage(std::malloc(kvi_sizeof_color_space()));
    KviColorSpace* space = kvi_color_space_construct(space_storage.get(), 1, model, bits);
    const KviPixelFormat format =
        kvi_pixel_format_complete(kvi_pixel_format_from(kvi_color_space_format(space)));
    Storage image_storage(std::malloc(kvi_sizeof_image()));
    KviImage* image =
        kvi_image_construct(image_storage.get(), width, height, space, format, KVI_IMAGE_MODE);
    kvi_color_space_destroy(space);
    if (!image) {
        std::printf("%2d bit: the library made no image of %d x %d\n", bits, width, height);
        return false;
    }
    kvi_image_set_format(image, format);
    kvi_image_clear(image);
    KviWriteAccess* access = kvi_write_access_open(image, KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT);
    const double create = seconds_since(start);
    if (!access) {
        std::printf("%2d bit: no write access\n", bits);
        kvi_image_destroy(image);
        return false;
    }

    start = std::chrono::steady_clock::now();
    for (int y = 0; y < height; ++y) {
        if (bits == 1)
            for (int x = 0; x < width; ++x) kvi_set_pixel1(access, x, y, (x ^ y) & 1);
        else if (bits == 8)
            for (int x = 0; x < width; ++x)
                kvi_set_pixel8(access, x, y, static_cast<std::uint8_t>(x + y));
        else
            for (int x = 0; x < width; ++x)
                kvi_set_pixel32(
                    access, x, y,
                    static_cast<std::uint32_t>(x) ^ (static_cast<std::uint32_t>(y) << 8));
    }
    const double fill = seconds_since(start);

    // Spot checks that the writes landed.
    const int x = width - 1, y = height - 1;
    const std::uint32_t expected =
        bits == 1   ? static_cast<std::uint32_t>((x ^ y) & 1)
        : bits == 8 ? static_cast<std::uint8_t>(x + y)
                    : static_cast<std::uint32_t>(x) ^ (static_cast<std::uint32_t>(y) << 8);
    const bool landed = kvi_get_pixel(access, x, y) == expected;
    // How much of the image the kernel gave as huge pages (large images ask for them).
    const double huge = proc_mib("/proc/self/smaps_rollup", "AnonHugePages");

    start = std::chrono::steady_clock::now();
    kvi_image_clear(image);
    const double clear = seconds_since(start);
    const bool cleared = kvi_get_pixel(access, x, y) == 0;

    const double pixels = static_cast<double>(width) * height;
    std::printf(
        "%2d bit: create %.3f s, fill %.3f s (%.1f Mpixel/s, %.2f ns/pixel), clear %.3f s, "
        "peak memory %.0f MiB, huge pages %.0f MiB, check %s\n",
        bits, create, fill, pixels / fill / 1e6, fill * 1e9 / pixels, clear,
        proc_mib("/proc/self/status", "VmHWM"), huge, landed && cleared ? "ok" : "FAILED");
    kvi_write_access_destroy(access);
    std::free(access);
    kvi_image_destroy(image);
    return landed && cleared;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    std::printf("image %d x %d (%.1f Mpixel)\n", options.width, options.height,
                static_cast<double>(options.width) * options.height / 1e6);
    bool ok = true;
    for (int bits : options.depths) ok = run(options.width, options.height, bits) && ok;
    return ok ? 0 : 1;
}
