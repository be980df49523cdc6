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

    // Zeroed storage of the given size in `rows` rows, none marked (no marks when `rows` is 0);
    // false when it cannot be had. `map` maps it whatever its size.
    bool allocate(std::uint64_t bytes, std::size_t rows, bool map = false);
    // Zero again, no row marked. A mapping gives its pages back, so untouched pages stay
    // untouched.
    void zero();
    std::uint8_t* data() const { return m_data; }
    // One byte per row, non-zero when the row may hold a pixel other than zero.
    std::uint8_t* row_marks() const { return m_marks; }
    bool mapped() const { return m_mapped; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::uint8_t* m_marks = nullptr;
    std::size_t m_rows = 0;
    bool m_mapped = false;
};

// A large 32-bit image holds its pixels as 8-bit indexes into a table of the values written while
// there are no more than 256 of them: a plot has a few colours, and a quarter of the memory is a
// quarter of the first touch. The first value beyond the table's room moves the image into its
// full storage, which is reserved (mapped, untouched) from the start, so the move cannot fail.
class CompactPixels {
public:
    static constexpr int capacity = 256;

    bool allocate(int width, int height);
    bool active() const { return m_active; }
    std::uint8_t* row(long long y) const { return m_indexes.data() + static_cast<std::size_t>(y) * m_stride; }
    std::uint32_t value(std::uint8_t index) const { return m_values[index]; }
    // The index of a value, added to the table when it is new; false when the table is full.
    bool index_of(std::uint32_t value, std::uint8_t& index) {
        if (value == m_last_value) {
            index = m_last_index;
            return true;
        }
        return look_up(value, index);
    }
    // Writes the marked rows into the full storage and leaves the compact form for good (until
    // the next clear).
    void expand(PixelStorage& full, std::size_t full_stride, int width, int height, const std::uint8_t* marks);
    // Every pixel zero again, in the compact form.
    void reset();

private:
    bool look_up(std::uint32_t value, std::uint8_t& index);
    static constexpr int slot_count = 1024;  // open addressing, at most a quarter full

    PixelStorage m_indexes;
    std::size_t m_stride = 0;
    bool m_active = false;
    std::uint32_t m_values[capacity] = {};
    int m_count = 1;  // value 0, the pixels never written, is index 0
    std::uint32_t m_last_value = 0;
    std::uint8_t m_last_index = 0;
    std::uint16_t m_slots[slot_count] = {};  // index + 1 of the value hashed there; 0: free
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
    kvi::CompactPixels compact;  // in use (active) for large 32-bit images while it can be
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
