// The small file operations of the advanced definitions: open, size, read and write a file
// whole, close, a holder that closes, and the replacement of a file by a whole new content. A
// failed open gives INVALID_HANDLE_VALUE.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

// An existing file for reading; others may read it at the same time, and a replacement may take
// its place meanwhile. A pipe or device is refused as a file that cannot be opened.
HANDLE open_for_read(const wchar_t* path);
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

// A whole new content for the file at a path. It is written to a new file of its own beside the
// old one (".NAME.PROCESS-N.new"), which takes the old file's place, with its permissions, only
// once complete: a reader sees the old content or the new one, never a part. Whatever fails
// leaves the old file as it was (or no file where none stood), and the new file is removed.
class File_Replacement {
public:
    explicit File_Replacement(const wchar_t* path);
    ~File_Replacement();
    File_Replacement(const File_Replacement&) = delete;
    File_Replacement& operator=(const File_Replacement&) = delete;

    bool created() const { return !m_path.empty(); }
    // The new file, open for writing until close() or commit().
    HANDLE file() const { return m_file; }
    const wchar_t* path() const { return m_path.c_str(); }
    void close();
    // Closes the new file and puts it in the old one's place; false when it could not.
    bool commit();

private:
    std::wstring m_target;
    std::wstring m_path;  // the new file while it is ours
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// The file at `path` replaced by count bytes of data, or by a copy of the file `source`; true when
// the new content took its place. An empty path names no file: false.
bool replace_file_contents(const wchar_t* path, const void* data, DWORD count);
bool replace_file_with_copy(const wchar_t* path, const wchar_t* source);
