// Share modes kept with advisory locks of the open file description (OFD locks): they hold
// across processes, belong to one open rather than to the process, and go only when that open's
// last descriptor closes, where per-process POSIX locks would go with any descriptor of the file.
// Each open marks a byte for what it reads or writes and a byte for what it denies others; a new
// open looks for the marks that would conflict with it, under an exclusive flock of the file so
// that two opens never check at once.
#include "share_modes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32_platform {

namespace {

enum Mark { reads, writes, denies_read, denies_write };

// Far beyond the data of any file this stand-in handles, and within a 32-bit offset: the locks
// are advisory and never meet a read or a write.
constexpr off_t mark_base = 0x7FFF0000;

struct flock mark_lock(Mark mark, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = mark_base + mark;
    lock.l_len = 1;
    return lock;
}

// A mark held by another open: it would block an exclusive lock of its byte.
bool marked_elsewhere(int fd, Mark mark) {
    struct flock probe = mark_lock(mark, F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool set_mark(int fd, Mark mark) {
    struct flock lock = mark_lock(mark, F_RDLCK);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool lock_gate(int fd, int operation) {
    while (flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

// A descriptor of the same file that can take the shared marks (they need one open for reading).
int reading_descriptor(int fd, const std::string& path, const struct stat& file) {
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (reader >= 0 && fstat(reader, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
        return reader;
    if (reader >= 0) ::close(reader);
    return -1;
}

}  // namespace

bool take_share_mode(int fd, const std::string& path, DWORD access, DWORD share, int& lock_fd) {
    lock_fd = -1;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    // As on Windows, an open for neither reading nor writing is not checked and checks nobody.
    if (!read && !write) return true;
    // Devices and pipes have no share modes here.
    struct stat file;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return true;
    int marker = fd;
    if (!read) {
        // A file this process may not read keeps no share mode.
        marker = lock_fd = reading_descriptor(fd, path, file);
        if (marker < 0) return true;
    }
    // A file system without these locks keeps no share modes.
    if (!lock_gate(marker, LOCK_EX)) return true;
    const bool deny_read = !(share & FILE_SHARE_READ), deny_write = !(share & FILE_SHARE_WRITE);
    const bool conflict = (read && marked_elsewhere(marker, denies_read)) ||
                          (write && marked_elsewhere(marker, denies_write)) ||
                          (deny_read && marked_elsewhere(marker, reads)) ||
                          (deny_write && marked_elsewhere(marker, writes));
    if (!conflict) {
        if (read) set_mark(marker, reads);
        if (write) set_mark(marker, writes);
        if (deny_read) set_mark(marker, denies_read);
        if (deny_write) set_mark(marker, denies_write);
    }
    lock_gate(marker, LOCK_UN);
    if (conflict && lock_fd >= 0) {
        ::close(lock_fd);
        lock_fd = -1;
    }
    return !conflict;
}

}  // namespace win32_platform
