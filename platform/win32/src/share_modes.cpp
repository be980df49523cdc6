// Share modes kept with advisory locks of the open file description (OFD locks): they hold
// across processes, belong to one open rather than to the process, and go only when that open's
// last descriptor closes, where per-process POSIX locks would go with any descriptor of the file.
// Each open marks a byte for what it reads or writes and a byte for what it denies others, then
// looks for the marks of other opens that conflict with its own and, on a conflict, withdraws.
// An exclusive flock of the file (the gate) keeps two opens from checking at once, so that of two
// conflicting opens exactly one wins. Another program may hold a lock on the file for as long as
// it likes: the gate is waited for only a moment, and without it two opens that meet at the same
// instant may both withdraw, but never both stay. Locks that other programs hold are no marks.
#include "share_modes.h"

#include <bounded_wait.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32_platform {

namespace {

enum Mark { reads, writes, denies_read, denies_write, mark_count };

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

// A mark held by another open: it would block an exclusive lock of its byte. A lock reaching
// beyond the marks is another program's (a lock of the whole file, say), not a share mode; the
// marks of one open may have merged into one lock.
bool marked_elsewhere(int fd, Mark mark) {
    struct flock probe = mark_lock(mark, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return false;
    return probe.l_type == F_RDLCK && probe.l_start >= mark_base && probe.l_len > 0 &&
           probe.l_start + probe.l_len <= mark_base + mark_count;
}

void set_mark(int fd, Mark mark, short type) {
    struct flock lock = mark_lock(mark, type);
    fcntl(fd, F_OFD_SETLK, &lock);
}

// Our own opens hold the gate for a few calls; anything longer is another program's lock.
constexpr std::chrono::seconds gate_wait{1};

bool take_gate(int fd) {
    bool had = false;
    try_until(std::chrono::steady_clock::now() + gate_wait, [&] {
        had = flock(fd, LOCK_EX | LOCK_NB) == 0;
        return had || (errno != EWOULDBLOCK && errno != EINTR);
    });
    return had;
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
    const bool gated = take_gate(marker);
    const bool deny_read = !(share & FILE_SHARE_READ), deny_write = !(share & FILE_SHARE_WRITE);
    // Marked before the look, so that an open checking at the same instant without the gate sees
    // this one (a file system without these locks keeps no share modes).
    auto mark_all = [&](short type) {
        if (read) set_mark(marker, reads, type);
        if (write) set_mark(marker, writes, type);
        if (deny_read) set_mark(marker, denies_read, type);
        if (deny_write) set_mark(marker, denies_write, type);
    };
    mark_all(F_RDLCK);
    const bool conflict = (read && marked_elsewhere(marker, denies_read)) ||
                          (write && marked_elsewhere(marker, denies_write)) ||
                          (deny_read && marked_elsewhere(marker, reads)) ||
                          (deny_write && marked_elsewhere(marker, writes));
    if (conflict) mark_all(F_UNLCK);
    if (gated) flock(marker, LOCK_UN);
    if (conflict && lock_fd >= 0) {
        ::close(lock_fd);
        lock_fd = -1;
    }
    return !conflict;
}

}  // namespace win32_platform
