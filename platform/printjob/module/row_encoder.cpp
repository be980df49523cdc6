// Raster-row encoding of the module's command stream.
#include "row_encoder.h"

#include <cstring>

#include <command_stream_format.h>

namespace korva_job {

namespace {

uint32_t pixel_at(const uint8_t* pixels, std::size_t i) {
    const uint8_t* p = pixels + i * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

}  // namespace

std::size_t pack_pixels(const uint8_t* pixels, std::size_t count, uint8_t* out) {
    using korva_stream::max_literal;
    using korva_stream::max_run;
    uint8_t* const start = out;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        const uint32_t first = pixel_at(pixels, i);
        while (i + run < count && run < max_run && pixel_at(pixels, i + run) == first) ++run;
        if (run >= 2) {
            *out++ = uint8_t(257 - run);
            std::memcpy(out, pixels + i * 3, 3);
            out += 3;
            i += run;
            continue;
        }
        // Literal pixels up to the next pair of equal ones.
        std::size_t end = i + 1;
        while (end < count && end - i < max_literal &&
               !(end + 1 < count && pixel_at(pixels, end) == pixel_at(pixels, end + 1)))
            ++end;
        *out++ = uint8_t(end - i - 1);
        std::memcpy(out, pixels + i * 3, (end - i) * 3);
        out += (end - i) * 3;
        i = end;
    }
    return std::size_t(out - start);
}

Row_Encoder::Row_Encoder(std::size_t width)
    : m_width(width),
      m_current(width * 3),
      m_previous(width * 3),
      m_packed(width * 3 + width / korva_stream::max_literal + 1) {}

void Row_Encoder::encode(const uint8_t* row, Stream_Output& out) {
    for (std::size_t i = 0; i < m_width; ++i) std::memcpy(&m_current[i * 3], row + i * 4, 3);

    const uint8_t head[2] = {korva_stream::esc, korva_stream::raster_row};
    out.put(head, 2);
    if (m_has_previous && m_current == m_previous) {
        out.put_u8(korva_stream::row_repeat);
        out.put_u32(0);
        return;
    }
    const std::size_t packed = pack_pixels(m_current.data(), m_width, m_packed.data());
    if (packed < m_current.size()) {
        out.put_u8(korva_stream::row_packbits);
        out.put_u32(uint32_t(packed));
        out.put(m_packed.data(), packed);
    } else {
        out.put_u8(korva_stream::row_raw);
        out.put_u32(uint32_t(m_current.size()));
        out.put(m_current.data(), m_current.size());
    }
    m_previous.swap(m_current);
    m_has_previous = true;
}

}  // namespace korva_job
