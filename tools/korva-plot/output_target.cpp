// The plot file's target: checks before the plot, the new file beside the target, and its rename
// into place.
#include "output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <replacing_file.h>

#include "cancel.h"
#include "file_checks.h"
#include "plot_error.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

[[noreturn]] void refuse(const std::string& file, int error) {
    throw Plot_Error(Plot_Error::Kind::output, cannot_write(file, error));
}

}  // namespace

std::string cannot_write(const std::string& file, int error) {
    return "cannot write the plot file " + file + ": " + std::strerror(error);
}

Output_Target::Output_Target(const std::string& target) : m_target(target), m_final(target) {
    // A link stays a link: its file is what the plot replaces, or creates where none is yet.
    m_final = korva_stream::followed_links(target);
    if (m_final.empty()) refuse(target, errno);
    struct stat st {};
    const bool exists = stat(m_final.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) refuse(target, errno);
    m_existed = exists;
    if (exists && S_ISDIR(st.st_mode)) refuse(target, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO: written as it is; whoever reads it has what was sent.
        if (access(m_final.c_str(), W_OK) != 0) refuse(target, errno);
        m_direct = true;
        m_write_path = target;
        return;
    }
    if (exists) {
        // The plot would replace the file: it must be one that the user may write.
        const int fd = ::open(m_final.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) refuse(target, errno);
        ::close(fd);
    }
    const int fd = korva_stream::create_beside(m_final, exists ? (st.st_mode & 07777) : 0666, m_write_path);
    if (fd < 0) {
        const int error = errno;
        throw Plot_Error(Plot_Error::Kind::output, "cannot write the plot file " + target + ": cannot create a file in " +
                                                       folder_of(m_final) + ": " + std::strerror(error));
    }
    m_pending = true;
    m_mark.hold(fd);
    // The permissions of the file it replaces, whatever the umask.
    if (exists) fchmod(fd, st.st_mode & 07777);
    ::close(fd);
    set_file_to_remove_on_signal(m_write_path.c_str());
}

Output_Target::~Output_Target() { abandon(); }

void Output_Target::commit() {
    if (!m_pending) return;
    if (::rename(m_write_path.c_str(), m_final.c_str()) != 0) {
        const int error = errno;
        abandon();
        refuse(m_target, error);
    }
    m_pending = false;
    m_mark.release();
    set_file_to_remove_on_signal(nullptr);
}

void Output_Target::abandon() noexcept {
    if (!m_pending) return;
    set_file_to_remove_on_signal(nullptr);
    ::unlink(m_write_path.c_str());
    m_mark.release();
    m_pending = false;
}

void check_distinct_files(const std::vector<Named_File>& files) {
    // Existing files are the same when they are one file; new ones when their paths, resolved as
    // far as they exist, are equal.
    // One replaced by name is its folder's resolved path and its own name. Others are followed
    // through their links as a plot writes them, also to a file not there yet.
    auto resolved = [](const Named_File& file, std::error_code& error) {
        const std::string followed = file.by_name ? file.path : korva_stream::followed_links(file.path);
        if (followed.empty()) {
            error = std::error_code(errno, std::generic_category());
            return fs::path();
        }
        const fs::path path = fs::absolute(followed, error);
        if (!file.by_name || error) return fs::weakly_canonical(path, error);
        return fs::weakly_canonical(path.parent_path(), error) / path.filename();
    };
    auto same = [&](const Named_File& a, const Named_File& b) {
        // By identity, which also tells a pipe or device (/dev/stdout) named twice: no path of one resolves.
        struct stat first_file {}, second_file {};
        if (!a.by_name && !b.by_name && ::stat(a.path.c_str(), &first_file) == 0 &&
            ::stat(b.path.c_str(), &second_file) == 0 && first_file.st_dev == second_file.st_dev &&
            first_file.st_ino == second_file.st_ino)
            return true;
        std::error_code error;
        const fs::path first = resolved(a, error);
        if (error) return false;
        const fs::path second = resolved(b, error);
        return !error && first == second;
    };
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t k = i + 1; k < files.size(); ++k)
            if (!files[i].path.empty() && !files[k].path.empty() && same(files[i], files[k]))
                throw Usage_Error(files[i].role + " and " + files[k].role + " name the same file: " +
                                  (files[i].path == files[k].path ? files[i].path
                                                                  : files[i].path + " and " + files[k].path));
}

}  // namespace korva_plot
