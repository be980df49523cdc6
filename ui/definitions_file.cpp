// The small file operations of the advanced definitions, on the Windows file functions.
#include "definitions_file.h"

HANDLE open_for_read(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

HANDLE create_for_write(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
