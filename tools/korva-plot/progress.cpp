// The progress and cancel object of korva-plot and its terminal display.
#include "progress.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "cancel.h"
#include "stream_watch.h"
#include "text.h"

namespace korva_plot {

namespace {
// The plot whose job runs on this thread, for the window hook.
thread_local Plot_Progress* watching = nullptr;

bool has_class(HWND window, const wchar_t* name) {
    wchar_t found[32] = {};
    return GetClassNameW(window, found, 32) > 0 && std::wcscmp(found, name) == 0;
}

std::vector<HWND> bars_of(HWND window) {
    std::vector<HWND> bars;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (has_class(child, PROGRESS_CLASSW)) bars.push_back(child);
    return bars;
}
}  // namespace

Plot_Progress::Plot_Progress(std::ostream* display) : m_display(display) {}

Plot_Progress::~Plot_Progress() {
    finish();
    watch_window(false);
}

int Plot_Progress::query(int request) {
    // The base class would keep every query; a plot asks millions of times, so only count.
    if (request == Query_Failure) {
        m_write_failed = true;
        return 0;
    }
    if (request != Query_Cancelled) return 0;
    ++m_queries;
    if (m_job) look_at_window();
    // Each copy is shown as it starts. Reading the clock once per row is cheap; during drawing
    // the device asks once per pixel.
    if (m_display && m_job && m_view.copies_bar && copy_being_sent() != m_copy_shown)
        show(true);
    else if (m_display && (m_job || (m_queries & 0xFFFF) == 0))
        show(false);
    return cancel_asked() ? 1 : 0;
}

bool Plot_Progress::cancel_asked() {
    if (!m_cancelled && (cancel_signal() != 0 || (m_user_cancels && m_user_cancels()))) m_cancelled = true;
    return m_cancelled;
}

void Plot_Progress::start_phase(const std::string& name) {
    m_phase = name;
    m_job = name == "job";
    m_queries = 0;
    m_done = m_total = 0;
    watch_window(m_job);
    show(true);
}

void Plot_Progress::commands_done(std::size_t done, std::size_t total) {
    m_done = done;
    m_total = total;
    show(false);
}

void Plot_Progress::finish() {
    watch_window(false);
    if (m_display && m_shown) {
        show(true);
        *m_display << '\n' << std::flush;
        m_shown = false;
    }
}

double Plot_Progress::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

LRESULT CALLBACK Plot_Progress::window_hook(int code, WPARAM wParam, LPARAM lParam) {
    // The window's last look, just before it goes.
    Plot_Progress* plot = watching;
    if (!plot) return 0;
    if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == plot->m_window) {
        plot->read_window(plot->m_window);
        plot->m_window = nullptr;
        plot->show(true);
    }
    return CallNextHookEx(plot->m_hook, code, wParam, lParam);
}

void Plot_Progress::watch_window(bool on) {
    if (on && !m_hook) {
        m_hook = SetWindowsHookExW(WH_CBT, window_hook, nullptr, GetCurrentThreadId());
        watching = this;
        m_window = nullptr;
        m_view = Spool_Window_View();
        m_copy_shown = 0;
    } else if (!on && m_hook) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
        if (watching == this) watching = nullptr;
    }
}

void Plot_Progress::look_at_window() {
    if (!m_window || !IsWindow(m_window)) {
        // The driver's window comes to the foreground when it opens.
        HWND window = GetForegroundWindow();
        m_window = window && has_class(window, WC_DIALOG) && !bars_of(window).empty() ? window : nullptr;
    }
    if (m_window) read_window(m_window);
}

void Plot_Progress::read_window(HWND window) {
    const std::vector<HWND> bars = bars_of(window);
    if (bars.empty()) return;
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    m_view.seen = true;
    m_view.caption = caption;
    // With two bars the copies bar is the first.
    m_view.copies_bar = bars.size() > 1;
    if (m_view.copies_bar) {
        m_view.copies_position = static_cast<int>(SendMessageW(bars[0], PBM_GETPOS, 0, 0));
        m_view.copies_range = static_cast<int>(SendMessageW(bars[0], PBM_GETRANGE, FALSE, 0));
    }
    m_view.rows_position = static_cast<int>(SendMessageW(bars.back(), PBM_GETPOS, 0, 0));
    m_view.rows_range = static_cast<int>(SendMessageW(bars.back(), PBM_GETRANGE, FALSE, 0));
}

long Plot_Progress::copy_being_sent() const {
    return m_watch ? std::min<long>(m_watch->whole_jobs() + 1, m_copies) : 1;
}

void Plot_Progress::show(bool force) {
    if (!m_display) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_last_shown < std::chrono::milliseconds(100)) return;
    m_last_shown = now;
    char line[256];
    if (m_job && m_view.seen && m_view.copies_bar) {
        // The driver's copies bar steps through hundredths of all the copies; its rows bar counts
        // the rows of the first copy, then the chunks of the copies file that each further copy
        // is sent from.
        const long copy = copy_being_sent();
        m_copy_shown = copy;
        const int all = m_view.copies_range > 0 ? m_view.copies_position * 100 / m_view.copies_range : 0;
        std::snprintf(line, sizeof line, "korva-plot: %s: copy %s of %s%s %s of %s, all copies %d%%, %.1f s",
                      narrow(m_view.caption).c_str(), with_thousands(copy).c_str(), with_thousands(m_copies).c_str(),
                      copy > 1 ? " from the copies file: chunks" : ": rows",
                      with_thousands(m_view.rows_position).c_str(), with_thousands(m_view.rows_range).c_str(), all,
                      elapsed_seconds());
    } else if (m_job && m_view.seen) {
        std::snprintf(line, sizeof line, "korva-plot: %s: rows %s of %s, %.1f s", narrow(m_view.caption).c_str(),
                      with_thousands(m_view.rows_position).c_str(), with_thousands(m_view.rows_range).c_str(),
                      elapsed_seconds());
    } else if (m_phase == "drawing" && m_total > 0) {
        std::snprintf(line, sizeof line, "korva-plot: drawing, %s of %s commands, %.1f s",
                      with_thousands(std::int64_t(m_done)).c_str(), with_thousands(std::int64_t(m_total)).c_str(),
                      elapsed_seconds());
    } else {
        std::snprintf(line, sizeof line, "korva-plot: %s, %.1f s", m_phase.c_str(), elapsed_seconds());
    }
    // Carriage return and a cleared rest of the line: the display stays on one line.
    *m_display << '\r' << line << "\x1b[K" << std::flush;
    m_shown = true;
}

}  // namespace korva_plot
