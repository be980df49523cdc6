// Regions at work: paste into another image, and the row reader with its row descriptor.
#include "imaging_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

inline const std::uint8_t* row_of(const KviImage& image, long long y) {
    return image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
}

inline std::uint8_t* row_of(KviImage& image, long long y) {
    return image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
}

inline bool get_bit(const std::uint8_t* row, long long x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void put_bit(std::uint8_t* row, long long x, bool set) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
    if (set)
        row[x >> 3] |= mask;
    else
        row[x >> 3] &= static_cast<std::uint8_t>(~mask);
}

// Bytes of a row of `width` pixels as the row reader delivers it.
std::size_t row_bytes(int width, int bits) {
    const auto w = static_cast<std::size_t>(width);
    switch (bits) {
        case 1: return (w + 31) / 32 * 4;
        case 8: return w;
        default: return w * 4;
    }
}

// The values of n pixels of a 32-bit image's row y from column x.
void read_values(const KviImage& image, long long y, long long x, long long n, std::uint32_t* out) {
    if (!image.pixels.row_marks()[y]) {
        std::fill(out, out + n, 0u);
    } else if (image.compact.active()) {
        const std::uint8_t* in = image.compact.row(y) + x;
        long long k = 0;
        // Most of a plot's page is never drawn: eight pixels of index 0 at a time.
        for (std::uint64_t eight; k + 8 <= n; k += 8) {
            std::memcpy(&eight, in + k, 8);
            if (eight == 0) {  // index 0 is value 0
                std::fill(out + k, out + k + 8, 0u);
            } else {
                for (long long i = k; i < k + 8; ++i) out[i] = image.compact.value(in[i]);
            }
        }
        for (; k < n; ++k) out[k] = image.compact.value(in[k]);
    } else {
        std::memcpy(out, row_of(image, y) + x * 4, static_cast<std::size_t>(n) * 4);
    }
}

// Writes n values into a 32-bit image's row y from column x.
void write_values(KviImage& image, long long y, long long x, long long n, const std::uint32_t* values) {
    image.pixels.row_marks()[y] = 1;
    if (image.compact.active()) {
        std::uint8_t* out = image.compact.row(y) + x;
        long long k = 0;
        for (std::uint8_t index; k < n && image.compact.index_of(values[k], index); ++k) out[k] = index;
        if (k == n) return;
        image.compact.expand(image.pixels, image.stride, image.width, image.height, image.pixels.row_marks());
    }
    std::memcpy(row_of(image, y) + x * 4, values, static_cast<std::size_t>(n) * 4);
}

struct FreeValues {
    void operator()(std::uint32_t* p) const { std::free(p); }
};

}  // namespace

extern "C" {

KVI_API bool kvi_paste(KviImage* destination, const KviRegion* source, int x, int y, int flag) {
    if (!destination || !source || source->image == destination ||
        source->image->bits != destination->bits)
        return false;
    const KviImage& from = *source->image;
    // Region columns c0..c1-1 and rows r0..r1-1 land inside the destination.
    const long long c0 = std::max<long long>(0, -static_cast<long long>(x));
    const long long c1 =
        std::min<long long>(source->width, static_cast<long long>(destination->width) - x);
    const long long r0 = std::max<long long>(0, -static_cast<long long>(y));
    const long long r1 =
        std::min<long long>(source->height, static_cast<long long>(destination->height) - y);
    if (c0 >= c1 || r0 >= r1) return true;
    // A compact image on either side goes through values of a row.
    std::unique_ptr<std::uint32_t, FreeValues> values;
    if (from.bits == 32 && (from.compact.active() || destination->compact.active())) {
        values.reset(static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(c1 - c0) * 4)));
        if (!values) return false;
    }
    destination->written = true;
    const bool keyed = flag != 0 && from.palettised;
    for (long long r = r0; r < r1; ++r) {
        const std::uint8_t* in = row_of(from, source->y + r);
        std::uint8_t* out = row_of(*destination, y + r);
        destination->pixels.row_marks()[y + r] = 1;
        const long long sx = source->x + c0;
        const long long dx = x + c0;
        const long long n = c1 - c0;
        if (values) {
            read_values(from, source->y + r, sx, n, values.get());
            write_values(*destination, y + r, dx, n, values.get());
        } else if (from.bits == 32) {
            std::memcpy(out + dx * 4, in + sx * 4, static_cast<std::size_t>(n) * 4);
        } else if (from.bits == 8 && !keyed) {
            std::memcpy(out + dx, in + sx, static_cast<std::size_t>(n));
        } else if (from.bits == 8) {
            for (long long c = 0; c < n; ++c) {
                const std::uint8_t index = in[sx + c];
                if (from.palette[index] >> 24) out[dx + c] = index;
            }
        } else {
            for (long long c = 0; c < n; ++c) put_bit(out, dx + c, get_bit(in, sx + c));
        }
    }
    return true;
}

KVI_API int kvi_region_row_length(const KviRegion* region) { return region ? region->width : 0; }

KVI_API bool kvi_region_has_row(const KviRegion* region) {
    return region && region->next_row < region->height;
}

KVI_API bool kvi_region_read_row(KviRegion* region, KviRowDescriptor* descriptor) {
    if (!kvi_region_has_row(region) || !descriptor) return false;
    const KviImage& image = *region->image;
    const std::size_t length = row_bytes(region->width, image.bits);
    if (length > descriptor->capacity) return false;
    const long long y = region->y + region->next_row;
    const std::uint8_t* in = row_of(image, y);
    std::uint8_t* out = descriptor->bytes;
    if (!image.pixels.row_marks()[y]) {
        std::memset(out, 0, length);
    } else if (image.bits == 32) {
        auto* values = reinterpret_cast<std::uint32_t*>(out);  // the descriptor's bytes come from malloc
        read_values(image, y, region->x, region->width, values);
    } else if (image.bits == 8) {
        std::memcpy(out, in + region->x, length);
    } else {
        std::memset(out, 0, length);
        const int width = region->width;
        if (region->x % 8 == 0) {
            // Byte-aligned start (the page's rows): copy whole bytes, then clear the bits
            // beyond the row's end in its last byte.
            const std::size_t whole = static_cast<std::size_t>(width + 7) / 8;
            std::memcpy(out, in + region->x / 8, whole);
            if (width % 8) out[whole - 1] &= static_cast<std::uint8_t>(0xFF00u >> (width % 8));
        } else {
            for (int c = 0; c < width; ++c) put_bit(out, c, get_bit(in, region->x + c));
        }
    }
    descriptor->length = length;
    ++region->next_row;
    return true;
}

KVI_API std::size_t kvi_sizeof_row_descriptor(void) { return sizeof(KviRowDescriptor); }

KVI_API KviRowDescriptor* kvi_row_descriptor_construct(void* storage, std::size_t capacity) {
    if (!kvi::fits<KviRowDescriptor>(storage) || capacity == 0) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(capacity));
    if (!bytes) return nullptr;
    return new (storage) KviRowDescriptor{bytes, capacity, 0};
}

KVI_API void kvi_row_descriptor_destroy(KviRowDescriptor* descriptor) {
    if (!descriptor) return;
    std::free(descriptor->bytes);
    descriptor->~KviRowDescriptor();
}

KVI_API const std::uint8_t* kvi_row_descriptor_bytes(const KviRowDescriptor* descriptor) {
    return descriptor ? descriptor->bytes : nullptr;
}

KVI_API std::size_t kvi_row_descriptor_length(const KviRowDescriptor* descriptor) {
    return descriptor ? descriptor->length : 0;
}

}  // extern "C"
