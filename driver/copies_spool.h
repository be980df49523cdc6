// The copies spool: the first copy's command stream is also written to the file korva.cpy, cut
// into chunks (the job's start, each row, the job's end), and each further copy is read back from
// it and sent again, so that the print-job module runs once however many copies are wanted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "device_state.h"
#include "owned.h"

class RASTER_Driver;
class Spool_Progress;

constexpr const wchar_t spool_file_name[] = L"korva.cpy";

// A plot-file name split as the path splitter splits it, whatever its length.
struct Plot_File_Parts {
    std::wstring drive, folder, name;  // folder with its trailing separator; name without extension
};
Plot_File_Parts split_plot_file_name(const wchar_t* plot_file_name);
// Drive and folder of the plot-file name with korva.cpy; korva.cpy alone for an empty name.
std::wstring spool_path_of(const Plot_File_Parts& parts);

// The detail text of the error that tells which step of the spool failed and how many of the
// copies went out (a format with the copies sent and the copies wanted).
const wchar_t* spool_failure_text(device_state::Spool_Failure failure);

// A file as the system names it on this machine: two handles with the same are open on one file.
struct Spool_File_Identity {
    DWORD volume = 0, index_high = 0, index_low = 0;
    bool operator==(const Spool_File_Identity& other) const noexcept {
        return volume == other.volume && index_high == other.index_high && index_low == other.index_low;
    }
};

// The spool of one job. It keeps the process-wide spool state; what it holds it gives back by
// the named steps, each at most once, and at the latest when it goes.
class Copies_Spool {
public:
    Copies_Spool() = default;
    ~Copies_Spool() {
        close_file();
        free_chunk_list();
    }
    Copies_Spool(const Copies_Spool&) = delete;
    Copies_Spool& operator=(const Copies_Spool&) = delete;

    // With two or more copies and a plot-file name without a file name, creates the spool file
    // and the chunk list. With a file name the job makes one copy. When the spool cannot be had
    // (a device or a pipe in the file's place is none), the job makes one copy too and the failure
    // is kept for the end.
    void set_up(const Plot_File_Parts& parts, std::int32_t& copies, std::int32_t raster_height);
    void close_file();
    void free_chunk_list();

    // Sends copies 2 to `copies` from the spool file through the device that drew last, with the
    // window's steps; a cancel or a failed read ends the copy being sent with the job's last chunk
    // and sends no more; another file found in the spool file's place is a failed read. Answers the
    // copies that went out whole, the first included.
    std::int32_t replay(RASTER_Driver& device, std::int32_t copies, Spool_Progress& window);

    std::int32_t copies_wanted() const noexcept { return m_copies_wanted; }
    bool cancelled() const noexcept { return m_cancelled; }

private:
    std::wstring m_path;
    Spool_File_Identity m_identity;  // of the file created, which alone serves the copies
    Host_Buffer<std::uint32_t> m_chunk_sizes;
    std::int32_t m_copies_wanted = 1;
    bool m_cancelled = false;
};

// The spool's part of the print-job module's output: the bytes go to the spool file and are
// counted in the open chunk. A failed write ends the spool.
void spool_output(const void* data, DWORD count);
// The open chunk is complete; the next one opens empty.
void close_chunk();
