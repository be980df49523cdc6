// Rules shared by the drawing actions: the device behind an action, registration and cancel
// test, the pixel value of a colour in the device's colour system, and writes that stay inside
// the page image.
#pragma once

#include <cstdint>

#include "color_storage.h"
#include "raster_driver.h"

namespace drawing {

inline RASTER_Driver& device_of(MX_Renderer_Data* owner) { return *static_cast<RASTER_Driver*>(owner); }

// Registers the device for the output callback; with the cancel test, a cancelled picture loses
// its page image and the action draws nothing (false).
inline bool begin_action(RASTER_Driver& device, bool cancel_test) {
    device.make_current_driver(&device);
    if (cancel_test && device.is_cancelled()) {
        device.page_image.release();
        return false;
    }
    return true;
}

// A host colour (blue in the lowest byte) as the 32-bit page pixel: red in the lowest byte, the
// fourth byte kept, pure black and pure white exchanged.
inline std::uint32_t page_rgb32(std::uint32_t host_color) {
    return exchange_black_white((host_color & 0xFF00FF00u) | ((host_color & 0xFFu) << 16) | ((host_color >> 16) & 0xFFu));
}

// The bitonal bit: set when exactly one of colour and background is not black.
inline int bitonal_bit(std::uint32_t color, std::uint32_t background) {
    return ((color & 0xFFFFFFu) != 0) != ((background & 0xFFFFFFu) != 0) ? 1 : 0;
}

// One pixel value of the device's colour system, written by write_pixel.
struct Pixel {
    int system;
    std::uint32_t value;
};

// The value of colour c (null: the rendition's colour index in system 0, its colour otherwise);
// false for a colour system the device does not have.
bool pixel_value(const RASTER_Driver& device, const MX_Rendition& rendition, const std::uint32_t* color, Pixel& pixel);

// Writes one pixel of the page image; pixels outside it are skipped.
inline void write_pixel(RASTER_Driver& device, long long column, long long row, const Pixel& pixel) {
    if (column < 0 || row < 0 || column > device.raster_width || row > device.raster_height) return;
    const int x = static_cast<int>(column), y = static_cast<int>(row);
    switch (pixel.system) {
        case MX_Color_Indexed: device.page_image.set_index8_pixel(x, y, static_cast<std::uint8_t>(pixel.value)); break;
        case MX_Color_RGB: device.page_image.set_rgb32_pixel(x, y, pixel.value); break;
        default: device.page_image.set_bitonal_pixel(x, y, static_cast<int>(pixel.value)); break;
    }
}

// Writes the size x size block of pixels from (column, row), column by column, when all of it
// lies inside the page image (true); false and nothing written otherwise. One colour-system choice
// for the block, then one library call per pixel.
inline bool write_block(RASTER_Driver& device, long long column, long long row, int size, const Pixel& pixel) {
    if (column < 0 || row < 0 || column + size - 1 > device.raster_width || row + size - 1 > device.raster_height)
        return false;
    Raster_Buffer& page = device.page_image;
    const int x0 = static_cast<int>(column), y0 = static_cast<int>(row);
    switch (pixel.system) {
        case MX_Color_Indexed:
            for (int x = x0; x < x0 + size; ++x)
                for (int y = y0; y < y0 + size; ++y) page.set_index8_pixel(x, y, static_cast<std::uint8_t>(pixel.value));
            break;
        case MX_Color_RGB:
            for (int x = x0; x < x0 + size; ++x)
                for (int y = y0; y < y0 + size; ++y) page.set_rgb32_pixel(x, y, pixel.value);
            break;
        default:
            for (int x = x0; x < x0 + size; ++x)
                for (int y = y0; y < y0 + size; ++y) page.set_bitonal_pixel(x, y, static_cast<int>(pixel.value));
            break;
    }
    return true;
}

}  // namespace drawing
