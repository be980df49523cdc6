// The progress and cancel object that korva-plot hands the device through the application
// shoebox: it counts the device's cancel queries, notes a failed write, answers "cancelled" once a
// SIGINT or SIGTERM came or the user cancels, and on a terminal shows what the plot is doing;
// during the job it shows what the driver's own progress window shows (its caption and bars, each
// named for what it counts) and the copy being sent, as a user of the host would follow it.
#pragma once

#include <devmodel9.h>
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace korva_plot {

class Stream_Watch;

// What the driver's progress window shows.
struct Spool_Window_View {
    bool seen = false;
    std::wstring caption;
    bool copies_bar = false;
    int copies_position = 0, copies_range = 0;
    int rows_position = 0, rows_range = 0;
};

class Plot_Progress : public MX_Progress {
public:
    // With a display, every phase and, at most ten times a second, the progress are shown on it.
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
    // Whether a signal came or the user cancels, as a cancel query finds out; for work of
    // korva-plot's own (the preview) that the device does not query for.
    bool cancel_asked();
    // The stream that the output channel writes, and the copies asked for: the display names the
    // copy whose bytes are being sent.
    void follow_stream(const Stream_Watch* watch, int copies) {
        m_watch = watch;
        m_copies = copies;
    }

    long phase_cancel_queries() const noexcept { return m_queries; }
    bool write_failed() const noexcept { return m_write_failed; }
    double elapsed_seconds() const;
    // The driver's progress window as it last showed, to its end.
    const Spool_Window_View& window_view() const noexcept { return m_view; }

private:
    static LRESULT CALLBACK window_hook(int code, WPARAM wParam, LPARAM lParam);
    void watch_window(bool on);
    void look_at_window();
    void read_window(HWND window);
    void show(bool force);
    // The copy whose bytes the output channel is writing: the one after the last whole job, so a
    // cut copy stays the copy shown.
    long copy_being_sent() const;

    std::ostream* m_display;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last_shown{};
    std::string m_phase;
    bool m_job = false;  // the job's phase: one query per row, then per replayed chunk
    long m_queries = 0;
    const Stream_Watch* m_watch = nullptr;
    int m_copies = 1;
    long m_copy_shown = 0;  // the copy that the display last named
    std::size_t m_done = 0, m_total = 0;
    bool m_write_failed = false;
    bool m_shown = false;
    HWND m_window = nullptr;
    HHOOK m_hook = nullptr;
    Spool_Window_View m_view;
    std::function<bool()> m_user_cancels;
    bool m_cancelled = false;
};

}  // namespace korva_plot
