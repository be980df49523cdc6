// The small file operations of the advanced definitions: open, create, size, read and write a
// file whole, close, and a holder that closes. A failed open gives INVALID_HANDLE_VALUE.
#pragma once

#include <cstdint>

#include <windows.h>

// An existing file for reading; others may read it at the same time.
HANDLE open_for_read(const wchar_t* path);
// A new or truncated file for reading and writing; others may read and write it at the same time.
HANDLE create_for_write(const wchar_t* path);
void close_file(HANDLE file);

// The size in bytes, all 64 bits of it; file_size_unknown when the handle cannot say.
inline constexpr std::uint64_t file_size_unknown = UINT64_MAX;
std::uint64_t file_size(HANDLE file);

// count when exactly count bytes were read or written, else 0.
DWORD read_exact(HANDLE file, void* buffer, DWORD count);
DWORD write_exact(HANDLE file, const void* buffer, DWORD count);

// Closes the file it holds when it goes, on every way out.
class Open_File {
public:
    explicit Open_File(HANDLE file) : m_file(file) {}
    Open_File(const Open_File&) = delete;
    Open_File& operator=(const Open_File&) = delete;
    ~Open_File() {
        if (is_open()) close_file(m_file);
    }
    HANDLE get() const { return m_file; }
    bool is_open() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_file;
};
