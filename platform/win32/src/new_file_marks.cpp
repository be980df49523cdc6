// The in-use mark of a new file: an exclusive lock of the open file description on one byte far
// beyond any data (locks are advisory: reads and writes never meet it), apart from the bytes that
// the share modes mark. A sweep takes the same byte before it removes a file, so that a writer
// whose mark has not yet taken hold finds its file gone and creates it again, never writes into
// a removed one.
#include <new_file_marks.h>

#include <bounded_wait.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace win32_platform {

namespace {

constexpr off_t in_use_byte = 0x7FFE0000;

struct flock in_use_lock(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = in_use_byte;
    lock.l_len = 1;
    return lock;
}

enum class Lock_Result { had, held_elsewhere, unsupported };

Lock_Result try_lock(int fd, short type) {
    struct flock lock = in_use_lock(type);
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EACCES ? Lock_Result::held_elsewhere : Lock_Result::unsupported;
    }
    return Lock_Result::had;
}

// Only a sweep looking at the file can hold it, and only for a moment; the bound keeps a writer
// from waiting for ever on a lock that something else keeps.
Lock_Result mark(int fd) {
    Lock_Result result = Lock_Result::held_elsewhere;
    try_until(std::chrono::steady_clock::now() + std::chrono::seconds(10), [&] {
        result = try_lock(fd, F_WRLCK);
        return result != Lock_Result::held_elsewhere;
    });
    return result;
}

// Whether the path still names the file open at fd.
bool names(const std::string& path, int fd) {
    struct stat named, opened;
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

}  // namespace

int create_in_use(const std::string& path, int flags, unsigned mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode_t(mode));
        if (fd < 0) return -1;
        const Lock_Result result = mark(fd);
        if (result == Lock_Result::unsupported || (result == Lock_Result::had && names(path, fd))) return fd;
        if (result == Lock_Result::held_elsewhere) {
            // Kept from its own file: it is no use to this writer.
            if (names(path, fd)) ::unlink(path.c_str());
            ::close(fd);
            errno = EBUSY;
            return -1;
        }
        // Removed by a sweep before the mark took hold: the name is still this writer's to use.
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}

bool remove_if_abandoned(const std::string& path) {
    struct stat seen;
    if (lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != geteuid()) return false;
    // A file that this user may only write is opened for writing, which takes the lock all the same.
    const int open_flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    short type = F_RDLCK;
    int fd = ::open(path.c_str(), O_RDONLY | open_flags);
    if (fd < 0 && errno == EACCES) {
        type = F_WRLCK;
        fd = ::open(path.c_str(), O_WRONLY | open_flags);
    }
    if (fd < 0) return false;
    struct stat opened;
    bool removed = false;
    if (fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
        try_lock(fd, type) == Lock_Result::had && names(path, fd))
        removed = ::unlink(path.c_str()) == 0;
    // The lock goes with the close, after the removal: a writer that marks the file meanwhile finds
    // it gone.
    ::close(fd);
    return removed;
}

}  // namespace win32_platform
