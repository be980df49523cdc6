// The page image. Colour spaces and images live in storage of ours that the library constructs
// into; the write access is the library's. All of it comes from the C heap, as the library
// expects.
#include "raster_buffer.h"

#include <cstdlib>

namespace {
constexpr int image_mode = 5;
constexpr int access_mode = 1;
constexpr int row_alignment = 4;
}  // namespace

Raster_Buffer::~Raster_Buffer() { release(); }

void Raster_Buffer::release() {
    if (m_write_access) {
        kvi_write_access_destroy(m_write_access);
        std::free(m_write_access);
        m_write_access = nullptr;
    }
    if (m_image) {
        kvi_image_destroy(m_image);
        std::free(m_image);
        m_image = nullptr;
    }
}

void Raster_Buffer::destroy_color_space() noexcept {
    if (!m_color_space) return;
    kvi_color_space_destroy(m_color_space);
    std::free(m_color_space);
    m_color_space = nullptr;
}

KviWriteAccess* Raster_Buffer::allocate(int width, int height, int kind, int flag) {
    release();
    int bits;
    switch (kind) {
        case RASTER_KIND_BITONAL: bits = 1; break;
        case RASTER_KIND_INDEX8: bits = 8; break;
        case RASTER_KIND_RGB32: bits = 32; break;
        default: return nullptr;
    }
    void* storage = std::malloc(kvi_sizeof_color_space());
    if (!storage) return nullptr;
    m_color_space = kvi_color_space_construct(storage, flag, kind, bits);
    if (!m_color_space) {
        std::free(storage);
        return nullptr;
    }
    return make_image(width, height);
}

KviWriteAccess* Raster_Buffer::allocate_palettized(int width, int height, const std::uint32_t* palette) {
    release();
    void* storage = std::malloc(kvi_sizeof_color_space());
    if (!storage) return nullptr;
    m_color_space = kvi_palette_color_space_construct(storage, palette_size, palette);
    if (!m_color_space) {
        std::free(storage);
        return nullptr;
    }
    return make_image(width, height);
}

KviWriteAccess* Raster_Buffer::make_image(int width, int height) {
    m_width = width;
    m_height = height;
    KviPixelFormat format = kvi_pixel_format_complete(kvi_pixel_format_from(kvi_color_space_format(m_color_space)));
    void* storage = std::malloc(kvi_sizeof_image());
    if (storage) {
        m_image = kvi_image_construct(storage, m_width, m_height, m_color_space, format, image_mode);
        if (!m_image) std::free(storage);
    }
    if (m_image) {
        kvi_image_set_format(m_image, format);
        kvi_image_clear(m_image);
    }
    destroy_color_space();
    if (!m_image) return nullptr;
    m_write_access = kvi_write_access_open(m_image, access_mode, row_alignment);
    return m_write_access;
}

void Raster_Buffer::set_index8_pixels(int x, int y, int count, const std::uint8_t* indexes) {
    for (int i = 0; i < count; ++i) set_index8_pixel(x + i, y, indexes[i]);
}

void Raster_Buffer::set_rgb32_pixels(int x, int y, int count, const std::uint32_t* values) {
    for (int i = 0; i < count; ++i) set_rgb32_pixel(x + i, y, values[i]);
}

void Raster_Buffer::clear() {
    if (m_image) kvi_image_clear(m_image);
}

bool Raster_Buffer::paste(const KviRegion* region, int x, int y, int flag) {
    return m_image && kvi_paste(m_image, region, x, y, flag);
}

KviRegion* Raster_Buffer::region(int width, int height, int x, int y) {
    return m_image ? kvi_image_region(m_image, width, height, x, y, row_alignment) : nullptr;
}
