// Checks of the files a plot reads and writes, with the system's reason.
#include "file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace korva_plot {

std::string why_unreadable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    // A folder opens for reading, but holds no file's text.
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    // Opening a FIFO for reading would wait for a writer: its permission says enough.
    if (!S_ISREG(st.st_mode)) return ::access(path.c_str(), R_OK) == 0 ? std::string() : std::strerror(errno);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return std::string();
}

std::string with_read_reason(const std::string& message, const std::string& path) {
    const std::string why = why_unreadable(path);
    return why.empty() ? message : message + ": " + why;
}

std::string why_unwritable(const std::string& path, Write_Way way) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        if (!S_ISREG(st.st_mode) || way == Write_Way::in_place)
            return ::access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    const std::string folder = folder_of(path);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot create a file in " + folder + ": " + std::strerror(errno);
    return std::string();
}

std::string why_not_in_sticky_folder(const std::string& path) {
    struct stat file {}, folder {};
    const uid_t user = ::geteuid();
    if (::lstat(path.c_str(), &file) != 0 || file.st_uid == user) return std::string();
    const std::string where = folder_of(path);
    // Such a folder is shared: what others put there is theirs, also to root and to its owner.
    if (::stat(where.c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH))
        return std::string();
    return "it is another user's file (uid " + std::to_string(file.st_uid) + ") in the world-writable sticky folder " +
           where + ", where it is not replaced";
}

std::string folder_of(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace korva_plot
