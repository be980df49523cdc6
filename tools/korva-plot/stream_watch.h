// What the plot file holds, followed as the output channel writes it: the job start, the raster rows,
// the page end and the job end of the command stream (docs/command-stream.md). So korva-plot
// reports only a plot that the stream really holds, also when the target is a device that cannot
// be read back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korva_plot {

class Stream_Watch {
public:
    // The rows of every copy's page, as korva-plot knows them before the job: the first copy's
    // page end names only the rows that went out, so without this a cut first copy looks whole.
    void expect_page_height(std::int64_t rows) noexcept { m_expected_height = rows; }
    void feed(const std::uint8_t* data, std::size_t count);

    std::uint64_t bytes() const noexcept { return m_bytes; }
    bool job_started() const noexcept { return m_jobs > 0; }
    // The jobs started: one per copy.
    long jobs() const noexcept { return m_jobs; }
    // The raster rows of the first job (copy).
    long rows() const noexcept { return m_first_rows; }
    // The jobs (copies) that ended with every row of their page: the rows expected, and those that
    // their page end names. A further copy cut by a cancel or a failed read still ends with a page
    // end and a job end, those of the first copy, which name the whole page; a cut first copy ends
    // with a page end of the rows sent, which only the rows expected tell.
    long whole_jobs() const noexcept { return m_whole; }
    // Whether the last job started is whole.
    bool last_job_whole() const noexcept { return m_last_whole; }
    // The rows of the last job started, whole ones only.
    long last_job_rows() const noexcept { return m_job_rows; }
    // The height of the last job's page: the rows expected, else what its page end names, or
    // before that the first job's (every copy is the same job); -1 when neither is known.
    std::int64_t page_height() const noexcept {
        return std::max(m_expected_height, m_page_ended ? m_page_height : m_jobs > 1 ? m_first_height : -1);
    }
    bool page_ended() const noexcept { return m_page_ended; }
    bool job_ended() const noexcept { return m_job_ended; }
    // Bytes that are not commands, a job started inside another, or anything but the next job
    // after a job end.
    bool broken() const noexcept { return m_broken; }
    // Whole jobs (one per copy) and nothing else: nothing broken, nothing cut off.
    bool complete() const noexcept {
        return m_jobs > 0 && m_whole == m_jobs && !m_broken && m_state == State::escape;
    }

private:
    enum class State { escape, command, parameter_head, payload, row_head, row_data };

    void command_done();
    void row_done();

    State m_state = State::escape;
    std::uint8_t m_head[5] = {};
    std::size_t m_head_bytes = 0;
    std::uint8_t m_letter = 0;
    std::uint64_t m_left = 0;  // payload or row data still to come
    // The start of a payload: the page end's width and height.
    std::uint8_t m_payload[8] = {};
    std::size_t m_payload_bytes = 0;

    std::uint64_t m_bytes = 0;
    bool m_page_ended = false, m_job_ended = false, m_broken = false;
    long m_jobs = 0, m_whole = 0;
    bool m_last_whole = false;
    long m_job_rows = 0, m_first_rows = 0;
    std::int64_t m_page_height = -1, m_first_height = -1;
    std::int64_t m_expected_height = -1;
};

// What the stream holds in copies: "2 whole copies", "1 whole copy and a cut one (3,516 of
// 34,392 rows)", "0 whole copies and a cut one (7,114 of 11,836 rows)"; without the page's
// height, only "and a cut one".
std::string copies_held(const Stream_Watch& watch);

}  // namespace korva_plot
