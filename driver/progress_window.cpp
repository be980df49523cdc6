// The progress window of a job and its two bars.
#include "progress_window.h"

#include <commctrl.h>

#include <cwchar>

#include "app.h"
#include "device_state.h"
#include "resource_module_ids.h"

namespace {

constexpr int bar_x = 15, bar_width = 300, bar_height = 20;
constexpr int first_bar_y = 25, second_bar_y = 75;

HWND create_bar(HWND window, int y, std::int32_t range) {
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, bar_x, y, bar_width,
                               bar_height, window, nullptr, device_state::progress_module, nullptr);
    if (!bar) return nullptr;
    // The range message carries 16-bit bounds.
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(range)));
    SendMessageW(bar, PBM_SETSTEP, 1, 0);
    return bar;
}

// A full bar stays full: past its end a bar would start over, as if nothing had been sent.
void step(HWND bar) {
    if (!bar) return;
    if (SendMessageW(bar, PBM_GETPOS, 0, 0) < SendMessageW(bar, PBM_GETRANGE, FALSE, 0))
        SendMessageW(bar, PBM_STEPIT, 0, 0);
}

}  // namespace

int spool_status_template(bool file_name_given, bool output_registered) {
    if (!output_registered) return IDD_SPOOL_STATUS_NO_OUTPUT;
    return file_name_given ? IDD_SPOOL_STATUS_FILE : IDD_SPOOL_STATUS_PRINTER;
}

INT_PTR CALLBACK spool_status_dialog_proc(HWND window, UINT message, WPARAM, LPARAM) {
    device_state::progress_window = window;
    if (message != WM_INITDIALOG) return FALSE;
    if (device_state::copies_bar_range != 0) {
        device_state::copies_bar = create_bar(window, first_bar_y, device_state::copies_bar_range);
        device_state::rows_bar = create_bar(window, second_bar_y, device_state::rows_bar_range);
    } else {
        device_state::copies_bar = nullptr;
        device_state::rows_bar = create_bar(window, first_bar_y, device_state::rows_bar_range);
    }
    return TRUE;
}

void Spool_Progress::open(std::int32_t copies, std::int32_t raster_height, bool file_name_given,
                          bool output_registered) {
    end();
    device_state::progress_module = get_resource_module();
    HWND parent = GetActiveWindow();
    device_state::rows_bar_range = raster_height;
    device_state::copies_bar_range = copies >= 2 ? 100 : 0;
    m_copies = copies;
    m_threshold = static_cast<float>(raster_height) * static_cast<float>(copies) / 100.0f;
    m_counter = 0;
    const int id = spool_status_template(file_name_given, output_registered);
    HWND window = CreateDialogParamW(device_state::progress_module, MAKEINTRESOURCEW(id), parent,
                                     spool_status_dialog_proc, 0);
    if (!window) return;  // a job without its window still prints
    device_state::progress_window = window;
    if (copies >= 2) {
        wchar_t caption[64];
        std::swprintf(caption, 64, spool_status_copies_caption, static_cast<int>(copies));
        SetWindowTextW(window, caption);
    } else {
        SetDlgItemTextW(window, IDC_COPIES_TEXT, L"Current Page");
        SetDlgItemTextW(window, IDC_PAGE_TEXT, L"");
    }
    step(device_state::copies_bar);
}

void Spool_Progress::advance() {
    step(device_state::rows_bar);
    m_counter += 1.0f;
    if (m_counter >= m_threshold) {
        m_counter = 0;
        if (m_copies >= 2) step(device_state::copies_bar);
    }
}

void Spool_Progress::start_copy(std::int32_t chunks) {
    if (HWND bar = device_state::rows_bar) {
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(chunks)));
        SendMessageW(bar, PBM_SETSTEP, 1, 0);
        SendMessageW(bar, PBM_SETPOS, 0, 0);
    }
    m_counter = 0;
}

void Spool_Progress::all_copies_sent() {
    if (HWND bar = device_state::copies_bar) SendMessageW(bar, PBM_SETPOS, SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 0);
}

void Spool_Progress::end() {
    HWND window = device_state::progress_window;
    if (!window) return;
    EndDialog(window, 0);
    // A modeless dialog is only hidden by its end; each job would leave one behind.
    DestroyWindow(window);
    device_state::progress_window = nullptr;
    device_state::copies_bar = nullptr;
    device_state::rows_bar = nullptr;
}
