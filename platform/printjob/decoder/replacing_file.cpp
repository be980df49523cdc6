// The new file beside the target: created exclusively under a name of its own in the target's
// folder, so that the rename stays on one file system and replaces the target in one step.
#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

int create_beside(const std::string& target, unsigned mode, std::string& path) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The target's name, shortened so that the new file's name stays within the system's limit.
        path = folder_of(target) + "." + name_of(target).substr(0, 200) + "." + std::to_string(::getpid()) + "-" +
               std::to_string(serial++) + ".new";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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
}

Replacing_File::~Replacing_File() { abandon(); }

void Replacing_File::abandon() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_direct && !m_written.empty()) ::unlink(m_written.c_str());
    m_written.clear();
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
}

}  // namespace korva_stream
