// The plotter output channel: writes a plot to a file through the Windows file functions.
#include "internal.h"

#include <cerrno>
#include <cstring>
#include <mutex>

using namespace devmodel9_internal;

namespace {
// Writes plot bytes to a file. open picks the path from, in order, the explicit output path, the
// shoebox's plot file name and a process-wide default port. Failures are stored in m_os_error and
// reported to the error handler. Test switches can make open fail or make one write come up short.
// A process-wide watcher sees the bytes that reach the file, and port_lock guards both the watcher
// and the default port.
std::mutex port_lock;
std::wstring& default_port() {
    static std::wstring port;
    return port;
}

// A plot-file name without a file name (a folder, or a name that is all extension) is not a file
// to plot into: the host plots to the printer and keeps only its files in that folder.
bool names_a_file(const MX_String& name) {
    const std::wstring& text = name.str();
    const std::size_t separator = text.find_last_of(L"\\/:");
    const std::wstring file = separator == std::wstring::npos ? text : text.substr(separator + 1);
    const std::size_t dot = file.rfind(L'.');
    // Tests the part after the last \, / or : up to its last dot. "C:\plots\" and "C:\plots\.plt"
    // give an empty stem and false, while "out.plt" gives 3 and true.
    return (dot == std::wstring::npos ? file.size() : dot) > 0;
}

struct Watch {
    MX_Plotter_IO::Write_Watcher watcher = nullptr;
    void* context = nullptr;
};
Watch& watch() {
    static Watch instance;
    return instance;
}
}  // namespace

void MX_Plotter_IO::set_write_watcher(Write_Watcher watcher, void* context) {
    std::lock_guard<std::mutex> guard(port_lock);
    // The watcher and its context are replaced together, and a null watcher turns watching off.
    watch() = Watch{watcher, context};
}

void MX_Plotter_IO::note_failure(int error, const MX_String& path) {
    m_os_error = error;
    if (!m_handler) return;
    // The C library's texts are ASCII.
    const char* text = std::strerror(error);
    const std::wstring reason(text, text + std::strlen(text));
    // Reported with severity 2, the error number as message number, the path as first text and the
    // C library's text as second.
    m_handler->report(2, error, path, reason.c_str());
}

MX_Plotter_IO::MX_Plotter_IO(MX_Smart_Pointer<MX_Error_Handler> handler) : m_handler(handler) {}

MX_Plotter_IO::~MX_Plotter_IO() {
    if (m_file) CloseHandle(m_file);
}

void MX_Plotter_IO::set_plotter_definition_io(MX_Plotter_Definition* definition) {
    m_definition = definition;
}

void MX_Plotter_IO::set_document_info(const wchar_t* text) { m_document_info = MX_String(text); }

void MX_Plotter_IO::set_default_port(const wchar_t* path) {
    std::lock_guard<std::mutex> guard(port_lock);
    default_port() = path ? path : L"";
}

bool MX_Plotter_IO::open() {
    // A channel that is already open is left as it is; close it first to reopen.
    if (m_file) return false;
    MX_String path = m_output_path;
    if (path.empty() && m_definition) {
        MX_Smart_Pointer<MX_Shoebox> shoebox = m_definition->get_shoebox();
        MX_Smart_Pointer<MX_Planvex_Shoebox> planvex =
            shoebox ? shoebox->get_planvex_shoebox() : MX_Smart_Pointer<MX_Planvex_Shoebox>();
        if (planvex && names_a_file(planvex->get_plot_file_name())) path = planvex->get_plot_file_name();
    }
    if (path.empty()) {
        std::lock_guard<std::mutex> guard(port_lock);
        path = MX_String(default_port());
    }
    if (path.empty()) return false;
    if (io_open_fails()) {
        note_failure(EIO, path);
        return false;
    }
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        note_failure(errno, path);
        return false;
    }
    m_file = file;
    m_opened_path = path;
    ++m_opens;
    return true;
}

DWORD MX_Plotter_IO::write(const void* data, DWORD count) {
    if (!m_file) return 0;
    const bool cut_short = io_write_short();
    // On the armed short write only half the bytes are written, for example 7 gives 3, and the
    // write is reported with ENOSPC. Half of 1 is 0, which skips WriteFile.
    DWORD to_write = cut_short ? count / 2 : count;
    DWORD written = 0;
    const bool failed = to_write > 0 && !WriteFile(m_file, data, to_write, &written, nullptr);
    const int error = failed ? errno : ENOSPC;
    Watch watching;
    {
        std::lock_guard<std::mutex> guard(port_lock);
        // The watcher is copied under the lock and called outside it, so a watcher can call
        // set_write_watcher without deadlocking on port_lock.
        watching = watch();
    }
    if (watching.watcher && written > 0) watching.watcher(watching.context, data, written);
    m_bytes += written;
    if (failed || cut_short) note_failure(error, m_opened_path);
    // A failed write answers 0, although any bytes it wrote are still counted in m_bytes and shown
    // to the watcher.
    return failed ? 0 : written;
}

void MX_Plotter_IO::close() {
    ++m_closes;
    if (!m_file) return;
    CloseHandle(m_file);
    // Clearing the handle keeps a second close, and the destructor, from closing it again.
    m_file = nullptr;
}
