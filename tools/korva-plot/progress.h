// The progress and cancel object that korva-plot hands the device through the application
// shoebox: it counts the device's cancel queries (one per row while the job runs), notes a failed
// write, answers "cancelled" once a SIGINT or SIGTERM came or the user cancels, and on a terminal
// shows what the plot is doing.
#pragma once

#include <devmodel9.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace korva_plot {

class Plot_Progress : public MX_Progress {
public:
    // With a display, every phase and, at most ten times a second, the count are shown on it.
    explicit Plot_Progress(std::ostream* display = nullptr);
    ~Plot_Progress() override;

    int query(int request) override;

    // Starts a phase ("drawing", "job", ...): its cancel queries are counted from 0.
    void start_phase(const std::string& name);
    // The drawing's commands done so far.
    void commands_done(std::size_t done, std::size_t total);
    // Ends the display's line.
    void finish();
    // Asked at each cancel query until it answers true.
    void set_user_cancels(std::function<bool()> user_cancels) { m_user_cancels = std::move(user_cancels); }
    // Whether a cancel query was answered "cancelled".
    bool cancelled() const noexcept { return m_cancelled; }

    long phase_cancel_queries() const noexcept { return m_queries; }
    // The rows the job has converted: the device asks once before the job and once per row.
    long rows_sent() const noexcept { return m_queries > 0 ? m_queries - 1 : 0; }
    bool write_failed() const noexcept { return m_write_failed; }
    double elapsed_seconds() const;

private:
    void show(bool force);

    std::ostream* m_display;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last_shown{};
    std::string m_phase;
    bool m_job = false;  // the job's phase: one query per row
    long m_queries = 0;
    std::size_t m_done = 0, m_total = 0;
    bool m_write_failed = false;
    bool m_shown = false;
    std::function<bool()> m_user_cancels;
    bool m_cancelled = false;
};

}  // namespace korva_plot
