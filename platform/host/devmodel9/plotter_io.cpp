// The plotter output channel: writes a plot to a file through the Windows file functions.
#include "internal.h"

#include <mutex>

using namespace devmodel9_internal;

namespace {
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
    return (dot == std::wstring::npos ? file.size() : dot) > 0;
}
}  // namespace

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
    if (m_file || io_open_fails()) return false;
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
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    m_file = file;
    m_opened_path = path;
    ++m_opens;
    return true;
}

DWORD MX_Plotter_IO::write(const void* data, DWORD count) {
    if (!m_file) return 0;
    DWORD to_write = io_write_short() ? count / 2 : count;
    DWORD written = 0;
    if (to_write > 0 && !WriteFile(m_file, data, to_write, &written, nullptr)) return 0;
    m_bytes += written;
    return written;
}

void MX_Plotter_IO::close() {
    ++m_closes;
    if (!m_file) return;
    CloseHandle(m_file);
    m_file = nullptr;
}
