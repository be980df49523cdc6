// The page image: one raster image of the host imaging library with the write access through
// which every pixel is set (one library call per pixel).
#pragma once

#include <kvimaging.h>

#include <cstdint>

// Image kinds: the colour model code, also the value kept in the device's image format.
enum Raster_Kind : int { RASTER_KIND_BITONAL = 0, RASTER_KIND_INDEX8 = 1, RASTER_KIND_RGB32 = 3 };

class Raster_Buffer {
public:
    static constexpr int palette_size = 256;

    Raster_Buffer() = default;
    virtual ~Raster_Buffer();
    Raster_Buffer(const Raster_Buffer&) = delete;
    Raster_Buffer& operator=(const Raster_Buffer&) = delete;

    // Releases what the buffer holds and makes a cleared image of the kind with its write access,
    // which it answers; null (buffer empty) for another kind or when the library has no memory.
    KviWriteAccess* allocate(int width, int height, int kind, int flag);
    // The same for an 8-bit image whose colour space is the 256-entry palette (red lowest byte).
    KviWriteAccess* allocate_palettized(int width, int height, const std::uint32_t* palette);
    // Destroys the write access, then the image; safe when empty and when repeated.
    void release();

    KviImage* image() const noexcept { return m_image; }
    KviWriteAccess* write_access() const noexcept { return m_write_access; }
    bool is_valid() const noexcept { return m_image && kvi_image_valid(m_image); }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

    void set_bitonal_pixel(int x, int y, int bit) { kvi_set_pixel1(m_write_access, x, y, bit); }
    void set_index8_pixel(int x, int y, std::uint8_t index) { kvi_set_pixel8(m_write_access, x, y, index); }
    void set_rgb32_pixel(int x, int y, std::uint32_t value) { kvi_set_pixel32(m_write_access, x, y, value); }
    void set_index8_pixels(int x, int y, int count, const std::uint8_t* indexes);
    void set_rgb32_pixels(int x, int y, int count, const std::uint32_t* values);
    void put_bitonal_row(int x, int y, int count, const std::uint8_t* bits) {
        kvi_put_bitonal_row(m_write_access, y, x, count, bits);
    }

    void clear();
    bool paste(const KviRegion* region, int x, int y, int flag);
    KviRegion* region(int width, int height, int x, int y);

private:
    KviWriteAccess* make_image(int width, int height);
    void destroy_color_space() noexcept;

    int m_width = 0;
    int m_height = 0;
    KviColorSpace* m_color_space = nullptr;
    KviImage* m_image = nullptr;
    KviWriteAccess* m_write_access = nullptr;
};
