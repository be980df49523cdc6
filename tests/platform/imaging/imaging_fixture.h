// Test images made in the order the driver makes its page image: colour space, two-step pixel
// format, image, format, clear, colour space gone, write access. Owns and frees everything.
#pragma once

#include "kvimaging.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace imaging_test {

struct FreeStorage {
    void operator()(void* p) const { std::free(p); }
};
using Storage = std::unique_ptr<void, FreeStorage>;

inline Storage allocate(std::size_t bytes) { return Storage(std::malloc(bytes)); }

// Colour model of each depth, as the driver's image kinds give them.
inline int model_of(int bits) { return bits == 1 ? 0 : bits == 8 ? 1 : 3; }

// A colour space in its own storage, destroyed and freed at the end of scope.
class ColorSpace {
public:
    explicit ColorSpace(int bits) : m_storage(allocate(kvi_sizeof_color_space())) {
        m_space = kvi_color_space_construct(m_storage.get(), 1, model_of(bits), bits);
    }
    explicit ColorSpace(const std::array<std::uint32_t, 256>& palette)
        : m_storage(allocate(kvi_sizeof_color_space())) {
        m_space = kvi_palette_color_space_construct(m_storage.get(), 256, palette.data());
    }
    ~ColorSpace() { kvi_color_space_destroy(m_space); }
    ColorSpace(const ColorSpace&) = delete;
    ColorSpace& operator=(const ColorSpace&) = delete;

    KviColorSpace* get() const { return m_space; }
    KviPixelFormat format() const {
        return kvi_pixel_format_complete(kvi_pixel_format_from(kvi_color_space_format(m_space)));
    }

private:
    Storage m_storage;
    KviColorSpace* m_space = nullptr;
};

// An image with its write access; image() is null when the library refused to make it.
class TestImage {
public:
    TestImage(int width, int height, int bits) { make(width, height, ColorSpace(bits)); }
    TestImage(int width, int height, const std::array<std::uint32_t, 256>& palette) {
        make(width, height, ColorSpace(palette));
    }
    ~TestImage() {
        if (m_access) {
            kvi_write_access_destroy(m_access);
            std::free(m_access);
        }
        kvi_image_destroy(m_image);
    }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    KviImage* image() const { return m_image; }
    KviWriteAccess* access() const { return m_access; }
    int width() const { return kvi_image_width(m_image); }
    int height() const { return kvi_image_height(m_image); }
    std::uint32_t get(int x, int y) const { return kvi_get_pixel(m_access, x, y); }
    // Sets a pixel of the image's depth.
    void set(int x, int y, std::uint32_t value) {
        switch (kvi_image_bits_per_pixel(m_image)) {
            case 1: kvi_set_pixel1(m_access, x, y, static_cast<int>(value)); break;
            case 8: kvi_set_pixel8(m_access, x, y, static_cast<std::uint8_t>(value)); break;
            default: kvi_set_pixel32(m_access, x, y, value); break;
        }
    }

private:
    void make(int width, int height, const ColorSpace& space) {
        m_storage = allocate(kvi_sizeof_image());
        m_image = kvi_image_construct(m_storage.get(), width, height, space.get(), space.format(),
                                      KVI_IMAGE_MODE);
        if (!m_image) return;
        kvi_image_set_format(m_image, space.format());
        kvi_image_clear(m_image);
        m_access = kvi_write_access_open(m_image, KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT);
    }

    Storage m_storage;
    KviImage* m_image = nullptr;
    KviWriteAccess* m_access = nullptr;
};

// A pixel value of the depth that differs between neighbouring pixels and rows.
inline std::uint32_t pattern(int bits, int x, int y) {
    const auto v = static_cast<std::uint32_t>(x * 7 + y * 13 + 1);
    if (bits == 1) return (x + 2 * y) % 3 == 0;
    if (bits == 8) return v & 0xFF;
    return v * 0x01010101u ^ 0x80402010u;
}

inline void fill_with_pattern(TestImage& image, int bits) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.set(x, y, pattern(bits, x, y));
}

// Resident memory of this process in bytes.
inline long long resident_bytes() {
    long long size = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace imaging_test
