// Files: _wfopen, CreateFileW with ReadFile/WriteFile/SetFilePointer/GetFileSize/CloseHandle,
// GetFileType, GetFileInformationByHandle, DeleteFileW, CopyFileW, GetFileAttributesW, GetCurrentDirectoryW,
// MoveFileExW and ReplaceFileW.
// Every path is mapped to Linux first; CreateFileW keeps the share modes of the opens (share_modes.cpp).
#include <win32_platform.h>

#include "held_new_files.h"
#include "share_modes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "file_faults.h"

namespace {

// A file handle is the address of one of these; the table tells live handles from stale ones.
struct file_object {
    int fd;
    int share_fd;  // carries the open's share mode when fd cannot, or -1
    ~file_object() {
        if (share_fd >= 0) ::close(share_fd);
        ::close(fd);
    }
};

struct handle_table {
    std::mutex lock;
    std::unordered_map<HANDLE, std::unique_ptr<file_object>> files;
};

handle_table& handles() {
    static handle_table* table = new handle_table;
    return *table;
}

int file_descriptor(HANDLE handle) {
    handle_table& t = handles();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.files.find(handle);
    return it == t.files.end() ? -1 : it->second->fd;
}

DWORD error_from_errno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Windows tells a missing folder (ERROR_PATH_NOT_FOUND) from a missing file in an existing one.
DWORD missing_error(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
    struct stat st;
    const std::string folder = path.substr(0, slash);
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                 : ERROR_PATH_NOT_FOUND;
}

void set_error_from_errno(int error, const std::string& path) {
    SetLastError(error == ENOENT ? missing_error(path) : error_from_errno(error));
}

// Devices and pipes have nothing to cut; a file opened only for reading is cut by its path.
bool cut_to_empty(int fd, const std::string& path) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;
    const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
    return (mode == O_RDONLY ? ::truncate(path.c_str(), 0) : ::ftruncate(fd, 0)) == 0;
}

// The status of an open file, or false with the error set. The 64-bit call: a 32-bit build's
// fstat fails on files of 2 GiB and more, and cuts 64-bit file serial numbers.
bool stat_of(HANDLE handle, struct stat64& st) {
    const int fd = file_descriptor(handle);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (fstat64(fd, &st) != 0) {
        SetLastError(error_from_errno(errno));
        return false;
    }
    return true;
}

// The attributes Windows would give: a folder, or an archived file, read-only without write
// permission for its owner.
DWORD attributes_of(mode_t mode) {
    if (S_ISDIR(mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (mode & S_IWUSR) ? FILE_ATTRIBUTE_ARCHIVE : (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

// 100-nanosecond intervals since 1601-01-01; a time before that is none (zero).
FILETIME file_time(const struct timespec& time) {
    constexpr int64_t seconds_1601_to_1970 = 11644473600;
    const int64_t seconds = int64_t(time.tv_sec) + seconds_1601_to_1970;
    const uint64_t intervals = seconds < 0 ? 0 : uint64_t(seconds) * 10000000u + uint64_t(time.tv_nsec) / 100u;
    return FILETIME{DWORD(intervals & 0xFFFFFFFFu), DWORD(intervals >> 32)};
}

}  // namespace

extern "C" {

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // Text mode ('t') and the Windows-only flags have no meaning here; ",ccs=" is not supported.
    std::string narrow_mode;
    for (const wchar_t* m = mode; *m && *m != L','; ++m)
        if (std::wcschr(L"rwa+bx", *m)) narrow_mode += static_cast<char>(*m);
    return std::fopen(win32_platform::map_path(path).c_str(), narrow_mode.c_str());
}

HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    file_faults::observe_open(path, access, disposition);
    const std::string file = win32_platform::map_path(path);
    int open_flags = O_CLOEXEC;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    open_flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        open_flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        open_flags |= O_CREAT;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        open_flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    const bool existed = stat(file.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EISDIR;
        return INVALID_HANDLE_VALUE;
    }
    // A FIFO opened for reading would wait for a writer; Windows opens a pipe at once.
    const bool read_only = (open_flags & O_ACCMODE) == O_RDONLY;
    // A new file stays marked as this writer's beyond its handle (held_new_files.h).
    int held = -1;
    const int fd = disposition == CREATE_NEW
                       ? win32_platform::create_new_file(file, open_flags | (read_only ? O_NONBLOCK : 0), held)
                       : ::open(file.c_str(), open_flags | (read_only ? O_NONBLOCK : 0), 0666);
    if (fd >= 0 && read_only) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < 0) {
        // errno stays the system's reason for whoever reports it.
        const int error = errno;
        set_error_from_errno(error, file);
        errno = error;
        return INVALID_HANDLE_VALUE;
    }
    // A refused open leaves the file as it was: it is cut only once the sharing allows it.
    int share_fd = -1;
    if (!win32_platform::take_share_mode(fd, file, access, share, share_fd)) {
        ::close(fd);
        if (held >= 0) ::close(held);
        SetLastError(ERROR_SHARING_VIOLATION);
        errno = EBUSY;
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<file_object> object(new file_object{fd, share_fd});
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && !cut_to_empty(fd, file)) {
        const int error = errno;
        object.reset();
        SetLastError(error_from_errno(error));
        errno = error;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = object.get();
    {
        handle_table& t = handles();
        std::lock_guard<std::mutex> guard(t.lock);
        t.files.emplace(handle, std::move(object));
    }
    if (held >= 0) win32_platform::hold_new_file(file, held);
    // Opening an existing file where it might have been created says so, as on Windows.
    const bool may_create = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(may_create && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read,
                     LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    const int fd = file_descriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < to_read) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, to_read - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(error_from_errno(errno));
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written,
                      LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    const int fd = file_descriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const file_faults::write_plan plan = file_faults::plan_write(to_write);
    const DWORD storing = static_cast<DWORD>(plan.bytes);
    DWORD done = 0;
    while (done < storing) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, storing - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            if (written) *written = done;
            SetLastError(error_from_errno(error));
            errno = error;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    if (plan.disk_full) {
        SetLastError(ERROR_DISK_FULL);
        errno = ENOSPC;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
    const int fd = file_descriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high part the distance is a signed 32-bit number; with it, a signed 64-bit one.
    const int64_t offset =
        distance_high ? int64_t(uint64_t(uint32_t(*distance_high)) << 32 | uint32_t(distance))
                      : int64_t(distance);
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t current = ::lseek(fd, 0, SEEK_CUR);
    const int64_t end = whence == SEEK_END ? ::lseek(fd, 0, SEEK_END) : 0;
    const int64_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : end;
    if (origin + offset < 0) {
        ::lseek(fd, current, SEEK_SET);
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t position = ::lseek(fd, origin + offset, SEEK_SET);
    if (position < 0) {
        SetLastError(error_from_errno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distance_high) *distance_high = LONG(uint64_t(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(position) & 0xFFFFFFFFu);
}

// The low 32 bits of the size; the high ones go to size_high when given. Without size_high a
// size of 4 GiB or more cannot be told apart, as on Windows.
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
    struct stat64 st;
    if (!stat_of(file, st)) return INVALID_FILE_SIZE;
    const uint64_t size = uint64_t(st.st_size);
    if (size_high) *size_high = DWORD(size >> 32);
    // A low part that equals INVALID_FILE_SIZE is a size only when the error says so.
    SetLastError(ERROR_SUCCESS);
    return DWORD(size & 0xFFFFFFFFu);
}

DWORD WINAPI GetFileType(HANDLE file) {
    struct stat64 st;
    if (!stat_of(file, st)) return FILE_TYPE_UNKNOWN;
    SetLastError(ERROR_SUCCESS);
    if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    struct stat64 st;
    if (!stat_of(file, st)) return FALSE;
    if (!information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    const uint64_t device = uint64_t(st.st_dev), index = uint64_t(st.st_ino), size = uint64_t(st.st_size);
    information->dwFileAttributes = attributes_of(st.st_mode);
    information->ftCreationTime = FILETIME{0, 0};
    information->ftLastAccessTime = file_time(st.st_atim);
    information->ftLastWriteTime = file_time(st.st_mtim);
    // The device number folded into 32 bits keeps every bit of its major and minor numbers in play.
    information->dwVolumeSerialNumber = DWORD((device ^ (device >> 32)) & 0xFFFFFFFFu);
    information->nFileSizeHigh = DWORD(size >> 32);
    information->nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
    information->nNumberOfLinks = DWORD(st.st_nlink);
    information->nFileIndexHigh = DWORD(index >> 32);
    information->nFileIndexLow = DWORD(index & 0xFFFFFFFFu);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    std::unique_ptr<file_object> closing;
    {
        handle_table& t = handles();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.files.find(object);
        if (it != t.files.end()) {
            closing = std::move(it->second);
            t.files.erase(it);
        }
    }
    if (!closing) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR path) {
    const std::string file = win32_platform::map_path(path);
    struct stat st;
    const bool seen = lstat(file.c_str(), &st) == 0;
    if (seen && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(file.c_str()) != 0) {
        set_error_from_errno(errno, file);
        return FALSE;
    }
    if (seen) win32_platform::release_new_file(st);
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
    const std::string source = win32_platform::map_path(from);
    const std::string target = win32_platform::map_path(to);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        set_error_from_errno(errno, source);
        return FALSE;
    }
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
    struct stat st;
    fstat(in, &st);
    const int out =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC),
               st.st_mode & 0777);
    if (out < 0) {
        set_error_from_errno(errno, target);
        ::close(in);
        return FALSE;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const file_faults::write_plan plan = file_faults::plan_write(size_t(n - done));
            const ssize_t w = plan.bytes > 0 ? ::write(out, buffer + done, plan.bytes) : 0;
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                ok = false;
            else
                done += w;
            if (plan.disk_full) {
                ok = false;
                errno = ENOSPC;
            }
        }
        if (!ok) break;
    }
    const int error = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) {
        SetLastError(error_from_errno(error));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
    const std::string file = win32_platform::map_path(path);
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        set_error_from_errno(errno, file);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes_of(st.st_mode);
}

// Fits: the path and its zero are copied and its length is returned. Too small: the size that
// the buffer needs, with the zero.
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        SetLastError(error_from_errno(errno));
        return 0;
    }
    const std::wstring path = win32_platform::from_utf8(cwd);
    if (!buffer || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
    std::wmemcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

}  // extern "C"

namespace {

// Read-only as GetFileAttributesW reports it.
bool read_only(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

}  // namespace

extern "C" {

BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string source = win32_platform::map_path(from);
    const std::string target = win32_platform::map_path(to);
    struct stat moving;
    const bool seen = lstat(source.c_str(), &moving) == 0;
    struct stat st;
    if (lstat(target.c_str(), &st) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(st.st_mode) || read_only(st)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        // A link and an unlink, so that a file that appears meanwhile is never replaced.
        if (::link(source.c_str(), target.c_str()) != 0) {
            const int error = errno;
            SetLastError(error == EEXIST ? ERROR_ALREADY_EXISTS : error_from_errno(error));
            return FALSE;
        }
        ::unlink(source.c_str());
        if (seen) win32_platform::release_new_file(moving);
        return TRUE;
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        set_error_from_errno(errno, source);
        return FALSE;
    }
    if (seen) win32_platform::release_new_file(moving);
    return TRUE;
}

BOOL WINAPI ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                         LPVOID reserved) {
    if (!replaced || !replacement || backup) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string target = win32_platform::map_path(replaced);
    const std::string source = win32_platform::map_path(replacement);
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
        set_error_from_errno(errno, target);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode) || read_only(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Through a symbolic link the file it names is replaced, and the link keeps pointing at it; a
    // link to a device or FIFO is itself replaced, never the device it names.
    char* named = S_ISREG(st.st_mode) ? ::realpath(target.c_str(), nullptr) : nullptr;
    if (named) {
        target = named;
        std::free(named);
    }
    struct stat replacing;
    const bool seen = lstat(source.c_str(), &replacing) == 0;
    if (::chmod(source.c_str(), st.st_mode & 07777) != 0 || ::rename(source.c_str(), target.c_str()) != 0) {
        set_error_from_errno(errno, source);
        return FALSE;
    }
    if (seen) win32_platform::release_new_file(replacing);
    return TRUE;
}

}  // extern "C"
