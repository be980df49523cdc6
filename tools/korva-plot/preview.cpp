// The preview: the first job kept as it went out, and its picture.
#include "preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <command_stream.h>
#include <png_writer.h>
#include <replacing_file.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "cancel.h"
#include "file_checks.h"
#include "plot_error.h"
#include "stream_watch.h"
#include "text.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

// Where the copy goes: beside the preview when that is a file (its folder has been checked),
// else the temporary folder, never a folder such as /dev.
std::string folder_for(const std::string& preview) {
    struct stat st {};
    if (::stat(preview.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT) return folder_of(preview);
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    return error ? std::string("/tmp") : temporary.string();
}

// A file of this user's only, that no name leads to.
int open_unnamed(const std::string& folder, const std::string& preview) {
#ifdef O_TMPFILE
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only a file system without such files takes the way with a name.
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
#endif
    // Named as the preview's new files are, so that one a killed run left goes with their sweep.
    std::string path;
    const std::string target = folder == folder_of(preview) ? preview : (fs::path(folder) / "korva-plot").string();
    const int writer = korva_stream::create_beside(target, 0600, path);
    if (writer < 0) return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    const int error = errno;
    ::unlink(path.c_str());
    ::close(writer);
    errno = error;
    return fd;
}

bool first_job_ended(const Stream_Watch& watch) {
    return watch.jobs() > 1 || (watch.jobs() == 1 && watch.job_ended()) || watch.broken();
}

}  // namespace

First_Job_Copy::First_Job_Copy(const std::string& preview) : m_folder(folder_for(preview)) {
    m_fd = open_unnamed(m_folder, preview);
    if (m_fd < 0)
        throw Plot_Error(Plot_Error::Kind::preview, "cannot write the preview " + preview +
                                                        ": cannot keep the plot's stream for it in " + m_folder +
                                                        ": " + std::strerror(errno));
}

First_Job_Copy::~First_Job_Copy() {
    if (m_fd >= 0) ::close(m_fd);
}

void First_Job_Copy::keep(const Stream_Watch& watch, const std::uint8_t* data, std::size_t count) noexcept {
    if (!m_failure.empty() || first_job_ended(watch)) return;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, data + done, count - done, off_t(m_bytes + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_failure = std::string("cannot keep the plot's stream for it in ") + m_folder + ": " +
                        std::strerror(n < 0 ? errno : ENOSPC);
            return;
        }
        done += std::size_t(n);
    }
    m_bytes += count;
}

std::vector<std::uint8_t> First_Job_Copy::read() const {
    if (m_bytes > std::vector<std::uint8_t>().max_size())
        throw std::runtime_error("the plot's first copy is too large to be read here");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_bytes));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw std::runtime_error(std::string("cannot read the plot's stream kept for it in ") + m_folder + ": " +
                                     std::strerror(n < 0 ? errno : EIO));
        done += std::size_t(n);
    }
    return bytes;
}

std::string plot_is_complete(const std::string& target, bool direct) {
    return direct ? "the plot went out whole to " + target : "the plot is complete in " + target;
}

void write_preview(const First_Job_Copy& copy, const std::string& complete, const std::string& png_file,
                   std::uint32_t& width, std::uint32_t& height, const std::function<bool()>& cancelled) {
    using Kind = Plot_Error::Kind;
    const std::string not_written = ": " + png_file + " was not written";
    auto failed = [&](const std::string& why) {
        return Plot_Error(Kind::preview, complete + ", but the preview failed: " + why + not_written);
    };
    if (!copy.failure().empty()) throw failed(copy.failure());
    // Row by row: only the compressed first job is in memory, never the page.
    std::optional<korva_stream::Page_Rows> rows;
    try {
        std::vector<std::uint8_t> stream = copy.read();
        // Every copy is the same job: the first one is the picture. A chunk of the next one may follow.
        stream.resize(korva_stream::job_lengths(stream.data(), stream.size()).front());
        rows.emplace(std::move(stream));
    } catch (const korva_stream::Stream_Error& stream) {
        throw failed("its stream is not a valid command stream: " + stream.message() + " at byte " +
                     with_thousands(static_cast<std::int64_t>(stream.offset())));
    } catch (const std::exception& other) {
        throw failed(other.what());
    }
    if (rows->width() == 0 || rows->height() == 0) throw failed("its stream holds no page");
    auto stop_if_cancelled = [&] {
        if (cancelled && cancelled()) throw Plot_Error(Kind::cancelled, complete + ", but the preview was cancelled" + not_written);
    };
    stop_if_cancelled();
    // A second signal ends the process at once: it removes the new file, which the writer's own
    // clean-up would otherwise have removed.
    Removed_On_Signal removal;
    std::optional<korva_stream::Png_Writer> png;
    try {
        png.emplace(png_file, rows->width(), rows->height());
        removal.set(png->new_file());
        while (const std::uint8_t* row = rows->next()) {
            stop_if_cancelled();
            png->add_row(row);
        }
        png->finish();
    } catch (const Plot_Error&) {
        throw;
    } catch (const std::exception& failure) {
        throw Plot_Error(Kind::preview, complete + ", but the preview failed: cannot write the preview " + png_file +
                                            ": " + failure.what());
    }
    width = rows->width();
    height = rows->height();
}

}  // namespace korva_plot
