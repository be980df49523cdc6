// The command stream followed byte by byte: commands are told apart by their heads, payloads and
// row data are skipped by their lengths.
#include "stream_watch.h"

#include <command_stream_format.h>

#include <algorithm>

namespace korva_plot {

void Stream_Watch::feed(const std::uint8_t* data, std::size_t count) {
    m_bytes += count;
    std::size_t i = 0;
    while (i < count && !m_broken) {
        switch (m_state) {
        case State::escape:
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
                if (m_job_started && !m_job_ended) m_broken = true;
                if (m_job_ended) ++m_jobs;
                m_job_started = true;
                m_page_ended = m_job_ended = false;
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
            if (m_head_bytes < 3) break;
            m_letter = m_head[0];
            m_left = m_head[1] | std::uint64_t(m_head[2]) << 8;
            m_state = State::payload;
            if (m_left == 0) command_done();
            break;
        case State::row_head:
            // The mode and the data's length.
            m_head[m_head_bytes++] = data[i++];
            if (m_head_bytes < 5) break;
            if (m_jobs == 0) ++m_rows;
            m_left = m_head[1] | std::uint64_t(m_head[2]) << 8 | std::uint64_t(m_head[3]) << 16 |
                     std::uint64_t(m_head[4]) << 24;
            m_state = m_left == 0 ? State::escape : State::row_data;
            break;
        case State::payload:
        case State::row_data: {
            const std::uint64_t skip = std::min<std::uint64_t>(m_left, count - i);
            i += static_cast<std::size_t>(skip);
            m_left -= skip;
            if (m_left > 0) break;
            if (m_state == State::payload)
                command_done();
            else
                m_state = State::escape;
            break;
        }
        }
    }
}

void Stream_Watch::command_done() {
    if (m_letter == korva_stream::cmd_page_end) m_page_ended = true;
    if (m_letter == korva_stream::cmd_job_end) m_job_ended = true;
    m_state = State::escape;
}

}  // namespace korva_plot
