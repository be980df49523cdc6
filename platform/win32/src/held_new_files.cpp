// The process-wide table of the new files that CreateFileW created and still holds marked.
#include "held_new_files.h"

#include <new_file_marks.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace win32_platform {

namespace {

struct held_file {
    std::string path;  // absolute, so that a change of folder does not lose it
    dev_t device;
    ino_t inode;
    int fd;
};

struct held_table {
    std::mutex lock;
    std::vector<held_file> files;
};

held_table& held_files() {
    static held_table* table = new held_table;
    return *table;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool still_there(const held_file& file) {
    struct stat named;
    return lstat(file.path.c_str(), &named) == 0 && named.st_dev == file.device && named.st_ino == file.inode;
}

}  // namespace

int create_new_file(const std::string& path, int flags, int& held) {
    held = create_in_use(path, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (held < 0) return -1;
    struct stat created {};
    fstat(held, &created);
    // The handle's own open needs the owner's permissions, which the umask may have left out;
    // the creator had them.
    const mode_t mode = created.st_mode & 07777;
    const bool widened =
        (mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) && fchmod(held, mode | S_IRUSR | S_IWUSR) == 0;
    int fd = ::open(path.c_str(), (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW);
    int error = errno;
    if (widened) fchmod(held, mode);
    struct stat opened {};
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !same_file(opened, created))) {
        // Another file took the name meanwhile: as if it had stood there.
        ::close(fd);
        fd = -1;
        error = EEXIST;
    }
    if (fd < 0) {
        struct stat named;
        if (lstat(path.c_str(), &named) == 0 && same_file(named, created)) ::unlink(path.c_str());
        ::close(held);
        held = -1;
        errno = error;
    }
    return fd;
}

void hold_new_file(const std::string& path, int held) {
    held_file file{path, 0, 0, held};
    struct stat st {};
    fstat(held, &st);
    file.device = st.st_dev;
    file.inode = st.st_ino;
    if (path.empty() || path[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder)) file.path = std::string(folder) + "/" + path;
    }
    held_table& table = held_files();
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto it = table.files.begin(); it != table.files.end();) {
        if (still_there(*it)) {
            ++it;
        } else {
            ::close(it->fd);
            it = table.files.erase(it);
        }
    }
    table.files.push_back(file);
}

void release_new_file(const struct stat& file) {
    held_table& table = held_files();
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto it = table.files.begin(); it != table.files.end(); ++it)
        if (it->device == file.st_dev && it->inode == file.st_ino) {
            ::close(it->fd);
            table.files.erase(it);
            return;
        }
}

}  // namespace win32_platform
