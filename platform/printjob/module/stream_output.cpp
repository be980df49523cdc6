// The module's chunked output through the caller's callback.
#include "stream_output.h"

#include <algorithm>
#include <cstring>

#include <command_stream_format.h>

namespace korva_job {

Stream_Output::Stream_Output(Output_Callback callback, int32_t handle)
    : m_callback(callback), m_handle(handle) {
    m_chunk.reserve(chunk_size);
}

void Stream_Output::put(const void* bytes, std::size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (count > 0 && !m_failed) {
        const std::size_t part = std::min(count, chunk_size - m_chunk.size());
        m_chunk.insert(m_chunk.end(), p, p + part);
        p += part;
        count -= part;
        if (m_chunk.size() == chunk_size) deliver();
    }
}

void Stream_Output::put_u16(uint16_t value) {
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    put(bytes, 2);
}

void Stream_Output::put_u32(uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    put(bytes, 4);
}

void Stream_Output::parameter(uint8_t letter, const int32_t* values, std::size_t count) {
    const uint8_t head[3] = {korva_stream::esc, korva_stream::parameter, letter};
    put(head, 3);
    put_u16(uint16_t(count * 4));
    for (std::size_t i = 0; i < count; ++i) put_u32(uint32_t(values[i]));
}

bool Stream_Output::finish() {
    deliver();
    return !m_failed;
}

void Stream_Output::deliver() {
    if (m_chunk.empty() || m_failed) {
        m_chunk.clear();
        return;
    }
    if (m_callback(m_handle, m_chunk.data(), int32_t(m_chunk.size())) != 1) m_failed = true;
    m_chunk.clear();
}

}  // namespace korva_job
