// Colour spaces and the two-step pixel format.
#include "imaging_internal.h"

#include <new>

namespace {

// Bits per pixel of a known format value, 0 for an unknown one.
std::uint32_t bits_of(std::uint32_t format) {
    // Only four format values are known, and a palette exists only at 8 bits.
    switch (format) {
        case kvi::format_value(0, 1, false): return 1;
        case kvi::format_value(1, 8, false):
        case kvi::format_value(1, 8, true): return 8;
        case kvi::format_value(3, 32, false): return 32;
        default: return 0;
    }
}

}  // namespace

extern "C" {

KVI_API std::size_t kvi_sizeof_color_space(void) { return sizeof(KviColorSpace); }

KVI_API KviColorSpace* kvi_color_space_construct(void* storage, int flag, int model,
                                                 int bits_per_pixel) {
    if (!kvi::fits<KviColorSpace>(storage)) return nullptr;
    const bool known = (model == 0 && bits_per_pixel == 1) || (model == 1 && bits_per_pixel == 8) ||
                       (model == 3 && bits_per_pixel == 32);
    if (!known) return nullptr;
    // The {} gives an all-zero palette; the flag is stored and used nowhere else here.
    return new (storage) KviColorSpace{flag, model, bits_per_pixel, false, {}};
}

KVI_API KviColorSpace* kvi_palette_color_space_construct(void* storage, int entry_count,
                                                         const std::uint32_t* entries) {
    if (!kvi::fits<KviColorSpace>(storage) || !entries || entry_count < 1 ||
        entry_count > kvi::palette_size)
        return nullptr;
    // Model 1 at 8 bits with a palette; entries past entry_count stay zero from {}.
    auto* space = new (storage) KviColorSpace{0, 1, 8, true, {}};
    for (int i = 0; i < entry_count; ++i) space->palette[i] = entries[i];
    return space;
}

KVI_API void kvi_color_space_destroy(KviColorSpace* space) {
    if (space) space->~KviColorSpace();
}

KVI_API std::uint32_t kvi_color_space_format(const KviColorSpace* space) {
    return space ? kvi::format_value(space->model, space->bits, space->palettised) : 0;
}

KVI_API KviPixelFormat kvi_pixel_format_from(std::uint32_t format_value) {
    // Step one leaves row_alignment at 0; an unknown value gets 0 bits, which step two refuses to
    // complete.
    return KviPixelFormat{format_value, bits_of(format_value), 0, 1};
}

KVI_API KviPixelFormat kvi_pixel_format_complete(KviPixelFormat format) {
    // Only a stage-1 format with known bits advances, so a second call, or a call on an unknown
    // format, returns the value unchanged.
    if (format.stage == 1 && format.bits_per_pixel != 0) {
        format.row_alignment = KVI_ROW_ALIGNMENT;
        format.stage = 2;
    }
    return format;
}

}  // extern "C"
