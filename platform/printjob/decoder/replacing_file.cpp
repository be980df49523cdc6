// The new file beside the target: created exclusively under a name of its own in the target's
// folder, so that the rename stays on one file system and replaces the target in one step.
#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include <new_file_marks.h>

namespace korva_stream {

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the names of the target's new files.
std::string new_file_prefix(const std::string& target) { return "." + name_of(target).substr(0, 200) + "."; }

// Whether the name is one of a new file of the target ("<prefix><process>-<n>.new"). The number
// in it only keeps the names of writers apart; whether the writer still runs is told by its mark.
bool named_as_new_file(const std::string& name, const std::string& prefix) {
    const std::string suffix = ".new";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

// The names in the folder (empty: the current one) that `wanted` takes, with the folder before
// them. The library's listing: readdir of a 32-bit build gives up on the large entry offsets of
// many file systems.
template <class Wanted>
std::vector<std::string> entries_of(const std::string& folder, Wanted wanted) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (wanted(name)) found.push_back(folder + name);
    }
    return found;
}

constexpr char folder_mark[] = ".in-use";

// Whether the name is one of a held folder: the prefix and mkdtemp's six characters.
bool named_as_held_folder(const std::string& name, const std::string& prefix) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of(letters, prefix.size()) == std::string::npos;
}

}  // namespace

void remove_stale_beside(const std::string& target) {
    const std::string prefix = new_file_prefix(target);
    for (const std::string& path :
         entries_of(folder_of(target), [&](const std::string& name) { return named_as_new_file(name, prefix); }))
        win32_platform::remove_if_abandoned(path);
}

void remove_stale_folders(const std::string& parent, const std::string& prefix) {
    for (const std::string& path :
         entries_of(parent, [&](const std::string& name) { return named_as_held_folder(name, prefix); }))
        win32_platform::remove_folder_if_abandoned(path, folder_mark);
}

Held_Folder::Held_Folder(const std::string& parent, const std::string& prefix) {
    remove_stale_folders(parent, prefix);
    std::string made;
    m_mark = win32_platform::create_folder_in_use(parent + prefix + "XXXXXX", folder_mark, made);
    if (m_mark < 0) throw std::system_error(errno, std::generic_category(), "cannot create a folder in " + parent);
    m_path = made + "/";
}

bool Held_Folder::remove() noexcept {
    if (m_path.empty()) return true;
    const bool removed = win32_platform::remove_held_folder(m_path.substr(0, m_path.size() - 1), folder_mark, m_mark);
    m_mark = -1;
    m_path.clear();
    return removed;
}

std::string followed_links(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) {
        // Where the system finds it; a link of /proc/self/fd names no path, and stays as given.
        char* real = ::realpath(path.c_str(), nullptr);
        const std::string found = real ? real : path;
        std::free(real);
        return found;
    }
    // A link to a file that does not exist yet: its text says where the file will be.
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t size = ::readlink(current.c_str(), text.data(), text.size() - 1);
        if (size <= 0) return current;
        const std::string named(text.data(), std::size_t(size));
        current = named[0] == '/' ? named : folder_of(current) + named;
    }
    errno = ELOOP;
    return "";
}

int create_beside(const std::string& target, unsigned mode, std::string& path) {
    static std::atomic<unsigned> serial{0};
    remove_stale_beside(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The target's name, shortened so that the new file's name stays within the system's limit.
        path = folder_of(target) + new_file_prefix(target) + std::to_string(::getpid()) + "-" +
               std::to_string(serial++) + ".new";
        const int fd = win32_platform::create_in_use(path, O_WRONLY | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void New_File_Mark::hold(int fd) {
    release();
    m_fd = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void New_File_Mark::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

Replacing_File::Replacing_File(const std::string& target) : m_target(target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) fail("cannot write '" + target + "'", EISDIR);
        m_direct = true;
        m_written = target;
        m_fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0) fail("cannot open '" + target + "'", errno);
        return;
    }
    if (name_of(target).empty()) fail("cannot write '" + target + "'", EISDIR);
    m_fd = create_beside(target, 0666, m_written);
    if (m_fd < 0) {
        const int error = errno;
        m_written.clear();  // not ours to remove
        fail("cannot create a new file beside '" + target + "'", error);
    }
    m_mark.hold(m_fd);
}

Replacing_File::~Replacing_File() { abandon(); }

void Replacing_File::abandon() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_direct && !m_written.empty()) ::unlink(m_written.c_str());
    m_written.clear();
    m_mark.release();
}

void Replacing_File::fail(const std::string& what, int error) {
    abandon();
    throw std::runtime_error(what + ": " + std::strerror(error));
}

void Replacing_File::write(const void* data, std::size_t size) {
    if (m_fd < 0) throw std::logic_error("the file '" + m_target + "' is closed");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = ::write(m_fd, p, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) fail("cannot write '" + m_target + "'", done < 0 ? errno : ENOSPC);
        p += done;
        size -= std::size_t(done);
    }
}

void Replacing_File::commit() {
    if (m_fd < 0) throw std::logic_error("the file '" + m_target + "' is closed");
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) fail("cannot write '" + m_target + "'", errno);
    if (!m_direct && ::rename(m_written.c_str(), m_target.c_str()) != 0)
        fail("cannot put the new file in place of '" + m_target + "'", errno);
    m_written.clear();
    m_mark.release();
}

}  // namespace korva_stream
