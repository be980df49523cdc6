// What the plot file holds, followed as the output channel writes it: the job start, the raster rows,
// the page end and the job end of the command stream (docs/command-stream.md). So korva-plot
// reports only a plot that the stream really holds, also when the target is a device that cannot
// be read back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korva_plot {

class Stream_Watch {
public:
    void feed(const std::uint8_t* data, std::size_t count);

    std::uint64_t bytes() const noexcept { return m_bytes; }
    bool job_started() const noexcept { return m_job_started; }
    // The raster rows of the first job (copy).
    long rows() const noexcept { return m_rows; }
    // The jobs that ended before the last one started: one per further copy.
    long jobs_before_last() const noexcept { return m_jobs; }
    // The jobs whose job end has come.
    long jobs_ended() const noexcept { return m_jobs + (m_job_ended ? 1 : 0); }
    bool page_ended() const noexcept { return m_page_ended; }
    bool job_ended() const noexcept { return m_job_ended; }
    // Bytes that are not commands, a job started inside another, or anything but the next job
    // after a job end.
    bool broken() const noexcept { return m_broken; }
    // Whole jobs (one per copy): the last started, its page ended and the job ended, nothing
    // broken, nothing cut off.
    bool complete() const noexcept {
        return m_job_started && m_page_ended && m_job_ended && !m_broken && m_state == State::escape;
    }

private:
    enum class State { escape, command, parameter_head, payload, row_head, row_data };

    void command_done();

    State m_state = State::escape;
    std::uint8_t m_head[5] = {};
    std::size_t m_head_bytes = 0;
    std::uint8_t m_letter = 0;
    std::uint64_t m_left = 0;  // payload or row data still to come

    std::uint64_t m_bytes = 0;
    bool m_job_started = false, m_page_ended = false, m_job_ended = false, m_broken = false;
    long m_rows = 0;
    long m_jobs = 0;
};

}  // namespace korva_plot
