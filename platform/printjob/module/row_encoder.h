// Turns the band rows the module receives (four bytes a pixel: red, green, blue, 0) into raster-row
// commands: the previous row repeated, the pixels packed in runs, or the pixels as they are,
// whichever is shortest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stream_output.h"

namespace korva_job {

class Row_Encoder {
public:
    explicit Row_Encoder(std::size_t width);

    // Writes the ESC . command of one row of `width` four-byte pixels.
    void encode(const uint8_t* row, Stream_Output& out);

private:
    std::size_t m_width;
    std::vector<uint32_t> m_current;   // the row's pixels: red, green and blue in the low bytes
    std::vector<uint32_t> m_previous;  // the row before it on the page
    std::vector<uint8_t> m_bytes;      // the row as red, green, blue
    std::vector<uint8_t> m_packed;
    bool m_has_previous = false;
};

// Packs `count` pixels, each a word with red, green and blue in its three low bytes (red lowest),
// as three bytes a pixel: a byte n of 0 to 127 is followed by n + 1 pixels as they are; a byte n of
// 129 to 255 by one pixel that stands for 257 - n equal pixels. Returns the bytes written into
// `out`, which has room for count * 3 + count / 128 + 1 bytes.
std::size_t pack_pixels(const uint32_t* pixels, std::size_t count, uint8_t* out);

}  // namespace korva_job
