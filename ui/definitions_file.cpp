// The small file operations of the advanced definitions, on the Windows file functions.
#include "definitions_file.h"

HANDLE open_for_read(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A pipe or a device has no whole content to read: it is as unreadable as a locked file.
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        close_file(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

void close_file(HANDLE file) { CloseHandle(file); }

std::uint64_t file_size(HANDLE file) {
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return file_size_unknown;
    return std::uint64_t(high) << 32 | low;
}

DWORD read_exact(HANDLE file, void* buffer, DWORD count) {
    DWORD read = 0;
    return ReadFile(file, buffer, count, &read, nullptr) && read == count ? count : 0;
}

DWORD write_exact(HANDLE file, const void* buffer, DWORD count) {
    DWORD written = 0;
    return WriteFile(file, buffer, count, &written, nullptr) && written == count ? count : 0;
}

namespace {

// In the target's folder, so that the new file replaces the old one in one step.
std::wstring name_beside(const std::wstring& target, unsigned serial) {
    const std::size_t separator = target.find_last_of(L"\\/");
    const std::size_t name = separator == std::wstring::npos ? 0 : separator + 1;
    return target.substr(0, name) + L"." + target.substr(name) + L"." +
           std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial) + L".new";
}

}  // namespace

File_Replacement::File_Replacement(const wchar_t* path) : m_target(path) {
    static unsigned serial = 0;
    if (m_target.empty()) return;
    // A name that another process of the same number left behind is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = name_beside(m_target, serial++);
        HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_path = name;
            m_file = file;
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return;
    }
}

void File_Replacement::close() {
    if (m_file != INVALID_HANDLE_VALUE) close_file(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

File_Replacement::~File_Replacement() {
    close();
    if (created()) DeleteFileW(m_path.c_str());
}

bool File_Replacement::commit() {
    close();
    if (!created()) return false;
    // ReplaceFileW keeps the old file's permissions; where no file stood, the new one just moves in.
    if (!ReplaceFileW(m_target.c_str(), m_path.c_str(), nullptr, 0, nullptr, nullptr) &&
        !(GetLastError() == ERROR_FILE_NOT_FOUND && MoveFileExW(m_path.c_str(), m_target.c_str(), 0)))
        return false;
    m_path.clear();
    return true;
}

bool replace_file_contents(const wchar_t* path, const void* data, DWORD count) {
    File_Replacement replacement(path);
    return replacement.created() && write_exact(replacement.file(), data, count) == count &&
           replacement.commit();
}

bool replace_file_with_copy(const wchar_t* path, const wchar_t* source) {
    File_Replacement replacement(path);
    if (!replacement.created()) return false;
    replacement.close();
    return CopyFileW(source, replacement.path(), FALSE) && replacement.commit();
}
