// The configuration file's save: the new file beside it, the check that nobody changed the file
// since it was read, and the rename into place, the last two under the save's locks.
#include "configuration_save.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <replacing_file.h>

#include "cancel.h"
#include "file_checks.h"
#include "lock_wait.h"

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

std::function<void(Save_Point)>& save_pause() {
    static std::function<void(Save_Point)> pause;
    return pause;
}

void pause_at(Save_Point point) {
    if (save_pause()) save_pause()(point);
}

// The new file: open, as its own, until it stands in place, and removed unless it does.
struct New_File {
    int fd = -1;
    std::string path;
    bool placed = false;
    ~New_File() {
        if (fd >= 0) ::close(fd);
        if (!placed && !path.empty()) ::unlink(path.c_str());
    }
};

// The locks a save holds across its last check and its rename; closing drops them.
struct Save_Locks {
    int folder = -1, file = -1;
    ~Save_Locks() {
        if (file >= 0) ::close(file);
        if (folder >= 0) ::close(folder);
    }
};

[[noreturn]] void lock_not_had(const std::string& file, Lock_Result result, const std::string& what) {
    if (result == Lock_Result::cancelled)
        throw Configuration_Error(file, 0,
                                  std::string("not saved: ") + cancel_signal_name() +
                                      " came while the save waited for the lock on " + what);
    throw Configuration_Error(file, 0,
                              "not saved: another run or program held a lock on " + what + " for " +
                                  std::to_string(save_lock_wait_seconds) + " seconds; run configure again");
}

// Every save takes the same locks before its last check: an exclusive flock on the folder, which
// is there also when no file is yet and stays when the file is replaced, and on the file itself
// when one stands, so that a save that cannot open the folder for reading (a folder of write and
// search permission only) or lock it (some network file systems) is kept apart by the file's
// lock, or by RENAME_NOREPLACE when no file stood. The file is opened by its path after the
// folder's lock is had and must be the one configure read; the check by path follows.
void lock_for_save(Save_Locks& locks, const std::string& file, const std::string& final_path,
                   const Configuration_Seen& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(save_lock_wait_seconds);
    bool paused = false;
    const auto busy = [&] {
        if (!paused) pause_at(Save_Point::lock_busy);
        paused = true;
    };
    const std::string folder = folder_of(final_path);
    locks.folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (locks.folder >= 0) {
        const Lock_Result result = lock_until(locks.folder, deadline, busy);
        if (result == Lock_Result::unsupported) {
            ::close(locks.folder);
            locks.folder = -1;
        } else if (result != Lock_Result::taken) {
            lock_not_had(file, result, "its folder " + folder);
        }
    }
    if (!seen.exists) return;
    locks.file = ::open(final_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (locks.file < 0) {
        const int error = errno;
        if (!same(see_configuration(file), seen)) changed_meanwhile(file);
        cannot_save(file, std::strerror(error));
    }
    struct stat opened {};
    if (::fstat(locks.file, &opened) != 0 || std::uint64_t(opened.st_dev) != seen.device ||
        std::uint64_t(opened.st_ino) != seen.inode)
        changed_meanwhile(file);
    const Lock_Result result = lock_until(locks.file, deadline, busy);
    if (result == Lock_Result::unsupported && locks.folder < 0)
        cannot_save(file, "neither the file nor its folder " + folder + " can be locked (" + std::strerror(errno) +
                              "), so another run could replace it unseen");
    if (result != Lock_Result::taken && result != Lock_Result::unsupported) lock_not_had(file, result, "the file");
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

void set_save_pause_for_tests(std::function<void(Save_Point)> pause) { save_pause() = std::move(pause); }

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

    New_File written;
    written.fd = korva_stream::create_beside(final_path, exists ? (st.st_mode & 07777) : 0666, written.path);
    if (written.fd < 0) {
        const int error = errno;
        written.path.clear();  // not ours
        cannot_save(file, "cannot create a file in " + folder_of(final_path) + ": " + std::strerror(error));
    }
    Removed_On_Signal on_signal;
    on_signal.set(written.path);
    // The permissions of the file it replaces, whatever the umask.
    if (exists) ::fchmod(written.fd, st.st_mode & 07777);
    // Synced, the text is on the disk: the file stays open, and so marked as this writer's, until it
    // stands in place.
    if (!write_all(written.fd, format_configuration(configuration)) || ::fsync(written.fd) != 0)
        cannot_save(file, std::strerror(errno));

    Save_Locks locks;
    lock_for_save(locks, file, final_path, seen);
    if (!same(see_configuration(file), seen)) changed_meanwhile(file);
    pause_at(Save_Point::renaming);
    // A signal that came while the file was written stops the save as well: nothing is in place yet.
    if (cancel_signal() != 0)
        throw Configuration_Error(file, 0, std::string("not saved: ") + cancel_signal_name() + " came before the file was in place");
    if (put_in_place(written.path, final_path, exists) != 0) {
        const int error = errno;
        if (error == EEXIST) changed_meanwhile(file);
        cannot_save(file, std::strerror(error));
    }
    written.placed = true;
}

}  // namespace korva_plot
