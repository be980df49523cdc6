// The module's output: the command stream gathered into chunks of a fixed size and handed to the
// caller's output callback, as the print-job module spools its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "job_records.h"

namespace korva_job {

class Stream_Output {
public:
    static constexpr std::size_t chunk_size = 8192;

    Stream_Output(Output_Callback callback, int32_t handle);

    void put(const void* bytes, std::size_t count);
    void put_u8(uint8_t value) { put(&value, 1); }
    void put_u16(uint16_t value);
    void put_u32(uint32_t value);
    // ESC ( <letter> <length> and the values as little-endian 32-bit numbers.
    void parameter(uint8_t letter, const int32_t* values, std::size_t count);

    // Hands over what is gathered; false once a delivery has failed (the stream is then broken and
    // the rest of the job's output is dropped).
    bool finish();
    bool failed() const noexcept { return m_failed; }

private:
    void deliver();

    Output_Callback m_callback;
    int32_t m_handle;
    std::vector<uint8_t> m_chunk;
    bool m_failed = false;
};

}  // namespace korva_job
