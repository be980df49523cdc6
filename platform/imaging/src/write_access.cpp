// Write access: per-pixel writes and reads, and packed bitonal rows.
#include "imaging_internal.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

inline std::uint8_t* row_of(const KviWriteAccess* access, int y) {
    return access->pixels + static_cast<std::size_t>(y) * access->stride;
}

inline void put_bit(std::uint8_t* row, std::uint32_t x, bool set) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
    if (set)
        row[x >> 3] |= mask;
    else
        row[x >> 3] &= static_cast<std::uint8_t>(~mask);
}

}  // namespace

extern "C" {

KVI_API KviWriteAccess* kvi_write_access_open(KviImage* image, int mode, int alignment) {
    if (!kvi_image_valid(image) || mode != KVI_ACCESS_WRITE || alignment != KVI_ROW_ALIGNMENT)
        return nullptr;
    void* storage = std::malloc(sizeof(KviWriteAccess));
    if (!storage) return nullptr;
    const auto width = static_cast<std::uint32_t>(image->width);
    auto* access = new (storage) KviWriteAccess{image->pixels.data(),
                                                image->pixels.row_marks(),
                                                image->stride,
                                                image->bits == 1 ? width : 0,
                                                image->bits == 8 ? width : 0,
                                                image->bits == 32 ? width : 0,
                                                static_cast<std::uint32_t>(image->height),
                                                image};
    ++image->open_accesses;
    // From here on pixels may change without the image seeing each write.
    image->written = true;
    return access;
}

KVI_API void kvi_write_access_destroy(KviWriteAccess* access) {
    if (!access) return;
    --access->image->open_accesses;
    access->~KviWriteAccess();
}

// The unsigned comparisons refuse negative coordinates as well.
KVI_API void kvi_set_pixel1(KviWriteAccess* access, int x, int y, int bit) {
    if (access && static_cast<std::uint32_t>(x) < access->width1 &&
        static_cast<std::uint32_t>(y) < access->height)
    {
        access->row_marks[y] = 1;
        put_bit(row_of(access, y), static_cast<std::uint32_t>(x), bit != 0);
    }
}

KVI_API void kvi_set_pixel8(KviWriteAccess* access, int x, int y, std::uint8_t index) {
    if (access && static_cast<std::uint32_t>(x) < access->width8 &&
        static_cast<std::uint32_t>(y) < access->height)
    {
        access->row_marks[y] = 1;
        row_of(access, y)[x] = index;
    }
}

KVI_API void kvi_set_pixel32(KviWriteAccess* access, int x, int y, std::uint32_t value) {
    if (!access || static_cast<std::uint32_t>(x) >= access->width32 ||
        static_cast<std::uint32_t>(y) >= access->height)
        return;
    access->row_marks[y] = 1;
    KviImage& image = *access->image;
    if (image.compact.active()) {
        std::uint8_t index;
        if (image.compact.index_of(value, index)) {
            image.compact.row(y)[x] = index;
            return;
        }
        image.compact.expand(image.pixels, image.stride, image.width, image.height, image.pixels.row_marks());
    }
    reinterpret_cast<std::uint32_t*>(row_of(access, y))[x] = value;
}

KVI_API void kvi_put_bitonal_row(KviWriteAccess* access, int y, int x, int count,
                                 const std::uint8_t* bits) {
    if (!access || !bits || count <= 0 || static_cast<std::uint32_t>(y) >= access->height ||
        access->width1 == 0)
        return;
    // Pixels first..end-1 of the source land inside the image.
    const long long first = std::max<long long>(0, -static_cast<long long>(x));
    const long long end = std::min<long long>(count, static_cast<long long>(access->width1) - x);
    if (first >= end) return;
    access->row_marks[y] = 1;
    std::uint8_t* row = row_of(access, y);
    long long i = first;
    if ((x & 7) == 0) {
        // Source and destination bytes line up: whole bytes are copied as they are.
        std::uint8_t* out = row + (x + i) / 8;
        for (; i + 8 <= end; i += 8) *out++ = bits[i / 8];
    }
    for (; i < end; ++i)
        put_bit(row, static_cast<std::uint32_t>(x + i), (bits[i / 8] >> (7 - i % 8)) & 1);
}

KVI_API std::uint32_t kvi_get_pixel(const KviWriteAccess* access, int x, int y) {
    if (!access || static_cast<std::uint32_t>(y) >= access->height || !access->row_marks[y]) return 0;
    const auto ux = static_cast<std::uint32_t>(x);
    const std::uint8_t* row = row_of(access, y);
    if (ux < access->width1) return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    if (ux < access->width8) return row[ux];
    if (ux < access->width32) {
        const kvi::CompactPixels& compact = access->image->compact;
        if (compact.active()) return compact.value(compact.row(y)[ux]);
        return reinterpret_cast<const std::uint32_t*>(row)[ux];
    }
    return 0;
}

}  // extern "C"
