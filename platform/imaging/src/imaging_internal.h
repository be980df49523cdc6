// The imaging library's objects: colour space, pixel storage, image with its region, write
// access and row descriptor.
#pragma once

#include "kvimaging.h"

#include <cstddef>
#include <cstdint>

namespace kvi {

constexpr std::uint32_t palettised_bit = 0x10000;
constexpr int palette_size = 256;

// Format value of a colour model and depth.
constexpr std::uint32_t format_value(int model, int bits, bool palettised) {
    return (palettised ? palettised_bit : 0u) | (static_cast<std::uint32_t>(model) << 8) |
           static_cast<std::uint32_t>(bits);
}

// True when storage can hold an object of type T (non-null and aligned for it).
template <typename T>
bool fits(const void* storage) {
    return storage && reinterpret_cast<std::uintptr_t>(storage) % alignof(T) == 0;
}

// Bytes of one row of an image: every row starts on a 32-bit boundary.
std::uint64_t row_stride(int width, int bits);

// The pixels of an image. Small images come zeroed from the heap; large ones are an anonymous
// mapping with huge pages, zero on first touch, so that a new page image costs nothing until
// it is drawn into. A mark per row says whether anything may have written it: rows never written
// are read as zero without touching their memory, which reading would also make the kernel give.
class PixelStorage {
public:
    PixelStorage() = default;
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;
    ~PixelStorage();

    // Zeroed storage of the given size in `rows` rows, none marked; false when it cannot be had.
    bool allocate(std::uint64_t bytes, std::size_t rows);
    // Zero again, no row marked. A mapping gives its pages back, so untouched pages stay
    // untouched.
    void zero();
    std::uint8_t* data() const { return m_data; }
    // One byte per row, non-zero when the row may hold a pixel other than zero.
    std::uint8_t* row_marks() const { return m_marks; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::uint8_t* m_marks = nullptr;
    std::size_t m_rows = 0;
    bool m_mapped = false;
};

}  // namespace kvi

struct KviColorSpace {
    int flag;
    int model;
    int bits;
    bool palettised;
    std::uint32_t palette[kvi::palette_size];
};

struct KviRegion {
    KviImage* image;
    int x, y, width, height;
    int next_row;  // the row that the next read copies, counted from the region's top
};

struct KviImage {
    int width;
    int height;
    int bits;
    int model;
    std::size_t stride;
    kvi::PixelStorage pixels;
    KviPixelFormat format;
    bool palettised;
    std::uint32_t palette[kvi::palette_size];
    // Whether the pixels may differ from zero: set when a write access opens or a paste lands,
    // so that clearing a fresh image touches no page.
    bool written;
    int open_accesses;
    KviRegion region;
};

// Everything a pixel write needs, copied from the image so that a write is index arithmetic
// and one bounds check. Only the width of the image's own depth is non-zero, so the bounds
// check also refuses a write of another depth.
struct KviWriteAccess {
    std::uint8_t* pixels;
    std::uint8_t* row_marks;
    std::size_t stride;
    std::uint32_t width1;
    std::uint32_t width8;
    std::uint32_t width32;
    std::uint32_t height;
    KviImage* image;
};

struct KviRowDescriptor {
    std::uint8_t* bytes;
    std::size_t capacity;
    std::size_t length;
};
