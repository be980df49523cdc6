// The progress window of a job: a modeless dialog of the resource module that shows the rows sent
// and, for several copies, the copies, with its dialog procedure and the bars' stepping.
#pragma once

#include <windows.h>

#include <cstdint>

// The caption of a job of several copies, filled with their number.
constexpr const wchar_t spool_status_copies_caption[] = L"Print Spool Status (%d Copies)";

// Which of the three windows a job shows: to a printer, to a file, or nowhere (no drawing action
// registered a device for the output).
int spool_status_template(bool file_name_given, bool output_registered);

// The window of one job; it is ended at the latest when the object goes.
class Spool_Progress {
public:
    Spool_Progress() = default;
    ~Spool_Progress() { end(); }
    Spool_Progress(const Spool_Progress&) = delete;
    Spool_Progress& operator=(const Spool_Progress&) = delete;

    // Creates the window for `copies` copies of `raster_height` rows; with two or more copies the
    // caption names them and the copies bar takes its first step.
    void open(std::int32_t copies, std::int32_t raster_height, bool file_name_given, bool output_registered);
    // One row of the job, or one chunk of a replayed copy: the rows bar steps, and every
    // threshold's worth of them the copies bar.
    void advance();
    // A replayed copy begins: the rows bar counts its `chunks` chunks afresh.
    void start_copy(std::int32_t chunks);
    // Every copy went out: the copies bar shows it.
    void all_copies_sent();
    // Ends the window, once.
    void end();

private:
    std::int32_t m_copies = 0;
    float m_counter = 0;
    float m_threshold = 0;
};

INT_PTR CALLBACK spool_status_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
