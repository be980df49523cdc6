// The configuration file's save: the new file beside it, the check that nobody changed the file
// since it was read, and the rename into place.
#include "configuration_save.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <replacing_file.h>

#include "cancel.h"
#include "file_checks.h"

namespace korva_plot {

namespace {

// Far beyond any configuration that korva-plot writes; the size and the time say the rest.
constexpr std::size_t kept_text = 1 << 20;

[[noreturn]] void cannot_save(const std::string& file, const std::string& why) {
    throw Configuration_Error(file, 0, "cannot save the configuration file: " + why);
}

[[noreturn]] void changed_meanwhile(const std::string& file) {
    throw Configuration_Error(file, 0,
                              "not saved: the file changed after configure had read it (another run or program "
                              "wrote it); run configure again to set these values over what it holds now");
}

bool same(const Configuration_Seen& a, const Configuration_Seen& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.text == b.text;
}

bool write_all(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, p, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return false;
        }
        p += done;
        left -= std::size_t(done);
    }
    return true;
}

// Puts the new file in the place of `final_path`; where no file stood when configure read it, a
// file that has appeared meanwhile is not replaced (EEXIST).
int put_in_place(const std::string& written, const std::string& final_path, bool replacing) {
    if (!replacing) {
        if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return -1;
        // A file system without that kind of rename: the check just made has to do.
    }
    return ::rename(written.c_str(), final_path.c_str());
}

}  // namespace

Configuration_Seen see_configuration(const std::string& file) {
    Configuration_Seen seen;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        seen.exists = errno != ENOENT;
        return seen;
    }
    seen.exists = true;
    seen.device = st.st_dev;
    seen.inode = st.st_ino;
    seen.size = std::uint64_t(st.st_size);
    seen.modified = std::uint64_t(st.st_mtim.tv_sec) * 1000000000u + std::uint64_t(st.st_mtim.tv_nsec);
    if (!S_ISREG(st.st_mode)) return seen;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return seen;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        seen.text.resize(kept_text);
        std::size_t got = 0;
        while (got < kept_text) {
            const ssize_t done = ::read(fd, &seen.text[got], kept_text - got);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) break;
            got += std::size_t(done);
        }
        seen.text.resize(got);
    }
    ::close(fd);
    return seen;
}

void save_configuration(const std::string& file, const Plot_Configuration& configuration,
                        const Configuration_Seen& seen) {
    // A link stays a link: its file is what the save replaces, or creates where none is yet.
    const std::string final_path = korva_stream::followed_links(file);
    if (final_path.empty()) cannot_save(file, std::strerror(errno));
    struct stat st {};
    const bool exists = ::stat(final_path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) cannot_save(file, std::strerror(errno));
    if (exists && S_ISDIR(st.st_mode)) cannot_save(file, std::strerror(EISDIR));
    if (exists && !S_ISREG(st.st_mode)) cannot_save(file, "it is not a regular file");
    if (exists) {
        // The save would replace the file: it must be one that the user may write.
        const int fd = ::open(final_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) cannot_save(file, std::strerror(errno));
        ::close(fd);
    }
    if (!same(see_configuration(file), seen)) changed_meanwhile(file);

    std::string written;
    const int fd = korva_stream::create_beside(final_path, exists ? (st.st_mode & 07777) : 0666, written);
    if (fd < 0) {
        const int error = errno;
        cannot_save(file, "cannot create a file in " + folder_of(final_path) + ": " + std::strerror(error));
    }
    // Closed after the rename or the removal: the new file stays marked as this writer's.
    const korva_stream::New_File_Mark mark(fd);
    Removed_On_Signal on_signal;
    on_signal.set(written);
    auto fail = [&](int error, bool changed) {
        ::unlink(written.c_str());
        if (changed) changed_meanwhile(file);
        cannot_save(file, std::strerror(error));
    };
    // The permissions of the file it replaces, whatever the umask.
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    const bool whole = write_all(fd, format_configuration(configuration)) && ::fsync(fd) == 0;
    const int write_error = errno;
    if (::close(fd) != 0 && whole) fail(errno, false);
    if (!whole) fail(write_error, false);
    if (!same(see_configuration(file), seen)) fail(0, true);
    if (put_in_place(written, final_path, exists) != 0) fail(errno, errno == EEXIST);
}

}  // namespace korva_plot
