// How the page image stores colours: pure black and pure white are exchanged, so that a cleared
// (all zero) image prints white. Every conversion into and out of the page storage goes through
// here.
#pragma once

#include <cstdint>

// Three colour bytes in place: (255, 255, 255) becomes (0, 0, 0) and (0, 0, 0) becomes
// (255, 255, 255); any other colour stays.
inline void exchange_black_white(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    if (red == 255 && green == 255 && blue == 255) {
        red = green = blue = 0;
    } else if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 255;
    }
}

// The same on a packed 32-bit pixel (colour in the three low bytes); the top byte stays.
inline std::uint32_t exchange_black_white(std::uint32_t pixel) {
    const std::uint32_t colour = pixel & 0x00FFFFFFu;
    if (colour == 0) return pixel | 0x00FFFFFFu;
    if (colour == 0x00FFFFFFu) return pixel & 0xFF000000u;
    return pixel;
}

// The grey a colour prints as in a grey job: (30 red + 59 green + 11 blue) / 100, truncated.
inline std::uint8_t grey_of(int red, int green, int blue) {
    const int grey = (30 * red + 59 * green + 11 * blue) / 100;
    return static_cast<std::uint8_t>(grey < 0 ? 0 : (grey > 255 ? 255 : grey));
}
