// The progress and cancel object of korva-plot and its terminal display.
#include "progress.h"

#include <cstdio>

#include "cancel.h"

namespace korva_plot {

Plot_Progress::Plot_Progress(std::ostream* display) : m_display(display) {}

Plot_Progress::~Plot_Progress() { finish(); }

int Plot_Progress::query(int request) {
    // The base class would keep every query; a plot asks millions of times, so only count.
    if (request == Query_Failure) {
        m_write_failed = true;
        return 0;
    }
    if (request != Query_Cancelled) return 0;
    ++m_queries;
    // Reading the clock once per row is cheap; during drawing the device asks once per pixel.
    if (m_display && (m_job || (m_queries & 0xFFFF) == 0)) show(false);
    if (!m_cancelled && (cancel_signal() != 0 || (m_user_cancels && m_user_cancels()))) m_cancelled = true;
    return m_cancelled ? 1 : 0;
}

void Plot_Progress::start_phase(const std::string& name) {
    m_phase = name;
    m_job = name == "job";
    m_queries = 0;
    m_done = m_total = 0;
    show(true);
}

void Plot_Progress::commands_done(std::size_t done, std::size_t total) {
    m_done = done;
    m_total = total;
    show(false);
}

void Plot_Progress::finish() {
    if (m_display && m_shown) {
        show(true);
        *m_display << '\n' << std::flush;
        m_shown = false;
    }
}

double Plot_Progress::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Plot_Progress::show(bool force) {
    if (!m_display) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_last_shown < std::chrono::milliseconds(100)) return;
    m_last_shown = now;
    char line[160];
    if (m_job)
        std::snprintf(line, sizeof line, "korva-plot: job, %ld rows sent, %.1f s", rows_sent(), elapsed_seconds());
    else if (m_phase == "drawing" && m_total > 0)
        std::snprintf(line, sizeof line, "korva-plot: drawing, %zu of %zu commands, %.1f s", m_done, m_total,
                      elapsed_seconds());
    else
        std::snprintf(line, sizeof line, "korva-plot: %s, %.1f s", m_phase.c_str(), elapsed_seconds());
    // Carriage return and a cleared rest of the line: the display stays on one line.
    *m_display << '\r' << line << "\x1b[K" << std::flush;
    m_shown = true;
}

}  // namespace korva_plot
