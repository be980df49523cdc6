// The in-use mark of a new file: an exclusive lock of the open file description on one byte far
// beyond any data (locks are advisory: reads and writes never meet it), apart from the bytes that
// the share modes mark. A sweep takes the same byte before it removes a file, so that a writer
// whose mark has not yet taken hold finds its file gone and creates it again, never writes into
// a removed one. A folder of a writer's own is marked the same way, by a file in it.
#include <new_file_marks.h>

#include <bounded_wait.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in the folder `dir` (AT_FDCWD: a path) still names the file open at fd.
bool names_at(int dir, const std::string& name, int fd) {
    struct stat named, opened;
    return fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
           same_file(named, opened);
}

bool names(const std::string& path, int fd) { return names_at(AT_FDCWD, path, fd); }

// Takes the mark of `name` in the folder `dir` (AT_FDCWD: a path) when it is a regular file of this
// user that no writer marks: the descriptor that holds it until closed, else -1.
int lock_if_abandoned(int dir, const std::string& name) {
    struct stat seen;
    if (fstatat(dir, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != geteuid())
        return -1;
    // A file that this user may only write is opened for writing, which takes the lock all the same.
    const int open_flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    short type = F_RDLCK;
    int fd = ::openat(dir, name.c_str(), O_RDONLY | open_flags);
    if (fd < 0 && errno == EACCES) {
        type = F_WRLCK;
        fd = ::openat(dir, name.c_str(), O_WRONLY | open_flags);
    }
    if (fd < 0) return -1;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && same_file(opened, seen) && try_lock(fd, type) == Lock_Result::had &&
        names_at(dir, name, fd))
        return fd;
    ::close(fd);
    return -1;
}

// The folder at `path` opened, when it is a folder of this user and no link; else -1.
int open_own_folder(const std::string& path) {
    struct stat seen, opened;
    if (lstat(path.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != geteuid()) return -1;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0 && (fstat(dir, &opened) != 0 || !same_file(opened, seen))) {
        ::close(dir);
        return -1;
    }
    return dir;
}

// Removes the folder open at `dir` while the path still names it, when empty.
bool remove_if_empty(const std::string& path, int dir) {
    struct stat named, opened;
    return lstat(path.c_str(), &named) == 0 && fstat(dir, &opened) == 0 && same_file(named, opened) &&
           ::rmdir(path.c_str()) == 0;
}

// Removes the entries of the folder open at `dir` (a folder in it only when empty), its mark last,
// then the folder.
// Names are taken by the library's listing (readdir of a 32-bit build gives up on the large entry
// offsets of many file systems) and removed relative to `dir`, so no link on the way is followed.
bool empty_and_remove(const std::string& path, int dir, const std::string& mark) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    for (const std::string& name : names) {
        struct stat st;
        // A folder in it goes only when empty.
        if (name != mark && fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            unlinkat(dir, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
    }
    unlinkat(dir, mark.c_str(), 0);
    return remove_if_empty(path, dir);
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
    const int fd = lock_if_abandoned(AT_FDCWD, path);
    if (fd < 0) return false;
    const bool removed = ::unlink(path.c_str()) == 0;
    // The lock goes with the close, after the removal: a writer that marks the file meanwhile finds
    // it gone.
    ::close(fd);
    return removed;
}

int create_folder_in_use(const std::string& pattern, const std::string& mark, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            path.clear();
            return -1;
        }
        path = name.data();
        const int fd = create_in_use(path + "/" + mark, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) return fd;
        const int error = errno;
        ::rmdir(path.c_str());
        path.clear();
        // Swept before its mark was made: another folder will do.
        if (error != ENOENT) {
            errno = error;
            return -1;
        }
    }
    errno = EBUSY;
    return -1;
}

bool remove_folder_if_abandoned(const std::string& path, const std::string& mark) {
    const int dir = open_own_folder(path);
    if (dir < 0) return false;
    bool removed = false;
    struct stat st;
    if (fstatat(dir, mark.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        removed = remove_if_empty(path, dir);
    } else if (const int held = lock_if_abandoned(dir, mark); held >= 0) {
        // The mark is held until the folder is gone: a writer that marks it meanwhile finds it gone.
        removed = empty_and_remove(path, dir, mark);
        ::close(held);
    }
    ::close(dir);
    return removed;
}

bool remove_held_folder(const std::string& path, const std::string& mark, int mark_fd) {
    bool removed = false;
    const int dir = open_own_folder(path);
    if (dir >= 0) {
        removed = empty_and_remove(path, dir, mark);
        ::close(dir);
    }
    if (mark_fd >= 0) ::close(mark_fd);
    return removed;
}

}  // namespace win32_platform
