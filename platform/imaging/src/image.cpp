// Images: creation in the caller's storage, format, clearing, queries and the image's region.
#include "imaging_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A pixel format that one of the two library steps could have made for this format value.
bool well_formed(const KviPixelFormat& format) {
    // Refuses hand-built formats: bits must match what step one derives, and stage 1 requires
    // alignment 0 while stage 2 requires KVI_ROW_ALIGNMENT.
    const KviPixelFormat first = kvi_pixel_format_from(format.format);
    if (first.bits_per_pixel == 0 || format.bits_per_pixel != first.bits_per_pixel) return false;
    if (format.stage == 1) return format.row_alignment == 0;
    return format.stage == 2 && format.row_alignment == KVI_ROW_ALIGNMENT;
}

std::uint32_t format_of(const KviImage& image) {
    return kvi::format_value(image.model, image.bits, image.palettised);
}

}  // namespace

extern "C" {

KVI_API std::size_t kvi_sizeof_image(void) { return sizeof(KviImage); }

KVI_API KviImage* kvi_image_construct(void* storage, int width, int height,
                                      const KviColorSpace* space, KviPixelFormat format, int mode) {
    // The format must also come from this very colour space, so a 32-bit format with a bitonal
    // space fails.
    if (!kvi::fits<KviImage>(storage) || !space || width <= 0 || height <= 0 ||
        mode != KVI_IMAGE_MODE || !well_formed(format) ||
        format.format != kvi_color_space_format(space))
        return nullptr;
    // Value-initialised, so every field not set below starts at zero.
    auto* image = new (storage) KviImage{};
    image->width = width;
    image->height = height;
    image->bits = space->bits;
    image->model = space->model;
    image->format = format;
    image->palettised = space->palettised;
    std::memcpy(image->palette, space->palette, sizeof image->palette);
    const std::uint64_t stride = kvi::row_stride(width, space->bits);
    image->stride = static_cast<std::size_t>(stride);
    // The row stride fits in 64 bits for any int width, and so does stride x height.
    if (!image->pixels.allocate(stride * static_cast<std::uint64_t>(height), static_cast<std::size_t>(height))) {
        image->~KviImage();
        return nullptr;
    }
    // Without room for the compact form the image simply starts in its full storage.
    if (image->bits == 32 && image->pixels.mapped()) image->compact.allocate(width, height);
    return image;
}

KVI_API void kvi_image_destroy(KviImage* image) {
    if (image) image->~KviImage();
}

KVI_API bool kvi_image_set_format(KviImage* image, KviPixelFormat format) {
    if (!image || !well_formed(format) || format.format != format_of(*image)) return false;
    image->format = format;
    return true;
}

KVI_API void kvi_image_clear(KviImage* image) {
    // An image never written to is already zero and is skipped; the written flag stays set while
    // any write access is open.
    if (!image || !image->written) return;
    image->pixels.zero();
    image->compact.reset();
    image->written = image->open_accesses > 0;
}

KVI_API bool kvi_image_valid(const KviImage* image) {
    // A stage-1 image exists but is not valid, so no write access can be opened on it.
    return image && image->pixels.data() && image->format.stage == 2;
}

KVI_API int kvi_image_width(const KviImage* image) { return image ? image->width : 0; }
KVI_API int kvi_image_height(const KviImage* image) { return image ? image->height : 0; }
KVI_API int kvi_image_bits_per_pixel(const KviImage* image) { return image ? image->bits : 0; }
KVI_API bool kvi_image_has_palette(const KviImage* image) { return image && image->palettised; }

KVI_API std::uint32_t kvi_image_palette_entry(const KviImage* image, int index) {
    if (!image || !image->palettised || index < 0 || index >= kvi::palette_size) return 0;
    return image->palette[index];
}

KVI_API KviRegion* kvi_image_region(KviImage* image, int width, int height, int x, int y,
                                    int alignment) {
    if (!image || alignment != KVI_ROW_ALIGNMENT || width <= 0 || height <= 0) return nullptr;
    // Clip in 64 bits: x + width may exceed an int.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    // Example: in a 100 x 50 image, 30 x 30 at (80, -10) clips to left 80, top 0, right 100,
    // bottom 20, a 20 x 20 region at (80, 0).
    const long long right = std::min<long long>(static_cast<long long>(x) + width, image->width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, image->height);
    if (left >= right || top >= bottom) return nullptr;
    // Overwritten in place: an earlier pointer from this call now sees the new bounds, and the
    // final 0 restarts row reading.
    image->region = KviRegion{image,
                              static_cast<int>(left),
                              static_cast<int>(top),
                              static_cast<int>(right - left),
                              static_cast<int>(bottom - top),
                              0};
    return &image->region;
}

}  // extern "C"
