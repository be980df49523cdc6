// The command stream followed byte by byte: commands are told apart by their heads, payloads and
// row data are skipped by their lengths.
#include "stream_watch.h"

#include <command_stream_format.h>

#include <algorithm>
#include <cstring>

#include "text.h"

namespace korva_plot {

// feed keeps its state between calls, so a head, payload or row split across two writes resumes
// where the last call stopped. Every byte is counted in m_bytes, but once the stream is broken the
// loop stops reading and later calls only add to that count.
void Stream_Watch::feed(const std::uint8_t* data, std::size_t count) {
    m_bytes += count;
    std::size_t i = 0;
    while (i < count && !m_broken) {
        switch (m_state) {
        case State::escape:
            // Every command starts with the escape byte. Any other byte marks the stream broken,
            // and the loop then ends.
            if (data[i++] != korva_stream::esc) m_broken = true;
            m_state = State::command;
            break;
        case State::command: {
            const std::uint8_t kind = data[i++];
            m_head_bytes = 0;
            // After a job end only the next copy's job may start.
            if (m_job_ended && kind != korva_stream::job_start) {
                m_broken = true;
            } else if (kind == korva_stream::job_start) {
                // A job start while a job is open (started, not yet ended) is a job inside
                // another. Per-job state is reset, so page_height() falls back to the first job's
                // height until this job's own page end comes.
                if (m_jobs > 0 && !m_job_ended) m_broken = true;
                ++m_jobs;
                m_page_ended = m_job_ended = m_last_whole = false;
                m_job_rows = 0;
                m_page_height = -1;
                // A job start has no head or payload, so the next byte must be an escape.
                m_state = State::escape;
            } else if (kind == korva_stream::parameter) {
                m_state = State::parameter_head;
            } else if (kind == korva_stream::raster_row) {
                m_state = State::row_head;
            } else {
                m_broken = true;
            }
            break;
        }
        case State::parameter_head:
            // The letter and the payload's length.
            m_head[m_head_bytes++] = data[i++];
            // A parameter head is three bytes: the letter, then a 16-bit little-endian length. For
            // example, 'x', 0x10, 0x01 gives 0x0110 = 272 payload bytes.
            if (m_head_bytes < 3) break;
            m_letter = m_head[0];
            m_left = m_head[1] | std::uint64_t(m_head[2]) << 8;
            m_payload_bytes = 0;
            m_state = State::payload;
            // With no payload, the command ends here, so the state is back to escape even when
            // this byte is the last one fed. complete() needs that state.
            if (m_left == 0) command_done();
            break;
        case State::row_head:
            // The mode and the data's length.
            m_head[m_head_bytes++] = data[i++];
            // A row head is five bytes: a mode byte that is not read, then a 32-bit little-endian
            // length of the row data.
            if (m_head_bytes < 5) break;
            m_left = m_head[1] | std::uint64_t(m_head[2]) << 8 | std::uint64_t(m_head[3]) << 16 |
                     std::uint64_t(m_head[4]) << 24;
            m_state = State::row_data;
            if (m_left == 0) row_done();
            break;
        case State::payload:
        case State::row_data: {
            // The payload or row data may run past this chunk, so only what both this chunk holds
            // and the command still needs is taken.
            const std::uint64_t skip = std::min<std::uint64_t>(m_left, count - i);
            // Only a payload's first eight bytes are kept, which is enough for the page end's
            // width and height. The rest is skipped like row data.
            if (m_state == State::payload && m_payload_bytes < sizeof m_payload) {
                const std::size_t kept = std::min<std::size_t>(sizeof m_payload - m_payload_bytes, skip);
                std::memcpy(m_payload + m_payload_bytes, data + i, kept);
                m_payload_bytes += kept;
            }
            i += static_cast<std::size_t>(skip);
            m_left -= skip;
            if (m_left > 0) break;
            if (m_state == State::payload)
                command_done();
            else
                row_done();
            break;
        }
        }
    }
}

// While the first job runs, its row count is copied on every row, so rows() keeps the first copy's
// count after later jobs start.
void Stream_Watch::row_done() {
    ++m_job_rows;
    if (m_jobs == 1) m_first_rows = m_job_rows;
    m_state = State::escape;
}

void Stream_Watch::command_done() {
    if (m_letter == korva_stream::cmd_page_end) {
        m_page_ended = true;
        // The height is read only from a payload of at least eight bytes, as bytes 4 to 7
        // little-endian. Otherwise it stays -1 from the job start.
        if (m_payload_bytes == sizeof m_payload)
            m_page_height = m_payload[4] | std::int64_t(m_payload[5]) << 8 |
                            std::int64_t(m_payload[6]) << 16 | std::int64_t(m_payload[7]) << 24;
        if (m_jobs == 1) m_first_height = m_page_height;
    }
    if (m_letter == korva_stream::cmd_job_end) {
        m_job_ended = true;
        // Without a height, expected or named by the page end, a cut cannot be told.
        m_last_whole = m_page_ended && m_job_rows >= std::max(m_expected_height, m_page_height);
        if (m_last_whole) ++m_whole;
    }
    m_state = State::escape;
}

// A complete stream gives only the count. Otherwise a cut copy is added, with its rows only when
// the height is known, since a row count is never below -1. Example: "1 whole copy and a cut one
// (3,516 of 34,392 rows)".
std::string copies_held(const Stream_Watch& watch) {
    const long whole = watch.whole_jobs();
    const std::string copies = with_thousands(whole) + " whole cop" + (whole == 1 ? "y" : "ies");
    if (watch.complete()) return copies;
    // The rows of a copy that its page end names whole, but that did not all come.
    std::string rows;
    if (!watch.last_job_whole() && watch.last_job_rows() < watch.page_height())
        rows = with_thousands(watch.last_job_rows()) + " of " + with_thousands(watch.page_height()) +
               (watch.page_height() == 1 ? " row" : " rows");
    return copies + " and a cut one" + (rows.empty() ? "" : " (" + rows + ")");
}

}  // namespace korva_plot
