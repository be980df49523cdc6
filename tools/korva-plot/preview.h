// The preview of a plot: the first job kept as the output channel wrote it, in a file of
// korva-plot's own, and its picture written as PNG. The target is never read back: a printer's
// port or a pipe has no bytes to give back (a FIFO would wait for a writer for ever), /dev/null
// keeps none, and a file may have been replaced since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korva_plot {

class Stream_Watch;

class First_Job_Copy {
public:
    // Made in the preview's folder, or in the temporary folder when the preview is not a file
    // (a device such as /dev/stdout), without a name where the file system allows and else
    // unlinked as soon as it is open, so that nothing else sees it and it goes with the process.
    // Plot_Error (Kind::preview) naming the folder and the reason when it cannot be made.
    explicit First_Job_Copy(const std::string& preview);
    ~First_Job_Copy();
    First_Job_Copy(const First_Job_Copy&) = delete;
    First_Job_Copy& operator=(const First_Job_Copy&) = delete;

    // A chunk the channel wrote, before `watch` has seen it: kept while the first job has not
    // ended, so that the further copies cost no disk. A failed write is noted, never thrown: the
    // plot goes on.
    void keep(const Stream_Watch& watch, const std::uint8_t* data, std::size_t count) noexcept;
    // Why the copy is not whole ("cannot keep ... in FOLDER: <reason>"), or empty.
    const std::string& failure() const noexcept { return m_failure; }
    std::uint64_t bytes() const noexcept { return m_bytes; }
    // The bytes kept; std::runtime_error with the system's reason when they cannot be read.
    std::vector<std::uint8_t> read() const;

private:
    int m_fd = -1;
    std::string m_folder;
    std::string m_failure;
    std::uint64_t m_bytes = 0;
};

// What the preview's messages say of the plot, which is complete when the preview begins:
// "the plot is complete in FILE", or for a device or FIFO "the plot went out whole to PORT".
std::string plot_is_complete(const std::string& target, bool direct);

// Decodes the copy's first job row by row and writes its picture as PNG to png_file; answers its
// size. `cancelled` is asked before each row. Every failure (Plot_Error, Kind::preview; a cancel
// Kind::cancelled) starts with `complete`, as plot_is_complete says it, and leaves what stood at
// png_file as it was.
void write_preview(const First_Job_Copy& copy, const std::string& complete, const std::string& png_file,
                   std::uint32_t& width, std::uint32_t& height, const std::function<bool()>& cancelled = nullptr);

}  // namespace korva_plot
