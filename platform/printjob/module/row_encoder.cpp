// Raster-row encoding of the module's command stream.
#include "row_encoder.h"

#include <cstring>

#include <command_stream_format.h>

namespace korva_job {

namespace {

uint8_t* put_pixel(uint8_t* out, uint32_t pixel) {
    out[0] = uint8_t(pixel);
    out[1] = uint8_t(pixel >> 8);
    out[2] = uint8_t(pixel >> 16);
    return out + 3;
}

}  // namespace

std::size_t pack_pixels(const uint32_t* pixels, std::size_t count, uint8_t* out) {
    using korva_stream::max_literal;
    using korva_stream::max_run;
    uint8_t* const start = out;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        const uint32_t first = pixels[i];
        const std::size_t limit = count - i < max_run ? count - i : max_run;
        // Long runs are the rule on a plot: test eight pixels at a time first.
        for (; run + 8 <= limit; run += 8) {
            uint32_t differ = 0;
            for (std::size_t k = 0; k < 8; ++k) differ |= pixels[i + run + k] ^ first;
            if (differ) break;
        }
        while (run < limit && pixels[i + run] == first) ++run;
        if (run >= 2) {
            *out++ = uint8_t(257 - run);
            out = put_pixel(out, first);
            i += run;
            continue;
        }
        // Literal pixels up to the next pair of equal ones.
        std::size_t end = i + 1;
        while (end < count && end - i < max_literal && !(end + 1 < count && pixels[end] == pixels[end + 1])) ++end;
        *out++ = uint8_t(end - i - 1);
        for (std::size_t k = i; k < end; ++k) out = put_pixel(out, pixels[k]);
        i = end;
    }
    return std::size_t(out - start);
}

Row_Encoder::Row_Encoder(std::size_t width)
    : m_width(width),
      m_current(width),
      m_previous(width),
      m_packed(width * 3 + width / korva_stream::max_literal + 1) {}

void Row_Encoder::encode(const uint8_t* row, Stream_Output& out) {
    // The band's pixels as little-endian words, red lowest; the fourth byte is no colour.
    std::memcpy(m_current.data(), row, m_width * 4);
    for (uint32_t& pixel : m_current) pixel &= 0x00FFFFFFu;

    const uint8_t head[2] = {korva_stream::esc, korva_stream::raster_row};
    out.put(head, 2);
    if (m_has_previous && std::memcmp(m_current.data(), m_previous.data(), m_width * 4) == 0) {
        out.put_u8(korva_stream::row_repeat);
        out.put_u32(0);
        return;
    }
    const std::size_t packed = pack_pixels(m_current.data(), m_width, m_packed.data());
    if (packed < m_width * 3) {
        out.put_u8(korva_stream::row_packbits);
        out.put_u32(uint32_t(packed));
        out.put(m_packed.data(), packed);
    } else {
        m_bytes.resize(m_width * 3);
        for (std::size_t i = 0; i < m_width; ++i) put_pixel(&m_bytes[i * 3], m_current[i]);
        out.put_u8(korva_stream::row_raw);
        out.put_u32(uint32_t(m_bytes.size()));
        out.put(m_bytes.data(), m_bytes.size());
    }
    m_previous.swap(m_current);
    m_has_previous = true;
}

}  // namespace korva_job
