// The copies spool: set-up, the output's part, the chunks and the replay of the further copies.
#include "copies_spool.h"

#include <vector>

#include "progress_window.h"
#include "raster_driver.h"

namespace {

using device_state::Spool_Failure;

// The spool keeps its first failure; the job ends with it.
void spool_failed(Spool_Failure failure) {
    if (device_state::spool_failure == Spool_Failure::none) device_state::spool_failure = failure;
}

bool seek(HANDLE file, std::int64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    const DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

// Only a chunk read whole is sent: no byte goes out that did not come from the file.
bool read_chunk(HANDLE file, std::uint8_t* buffer, DWORD size) {
    DWORD read = 0;
    return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

std::int64_t file_size(HANDLE file) {
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return -1;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// Which file a handle is open on, when it is a file on a disk: a device or a pipe would take the
// stream (or give one) at its own pace, and could keep the plot waiting for ever.
bool disk_file_identity(HANDLE file, Spool_File_Identity& identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information)) return false;
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return true;
}

void send(const std::uint8_t* buffer, DWORD size) {
    if (device_state::current_driver) device_state::current_driver->write_to_plotter(buffer, size);
}

}  // namespace

Plot_File_Parts split_plot_file_name(const wchar_t* plot_file_name) {
    const wchar_t* name = plot_file_name ? plot_file_name : L"";
    // Buffers of the name's own length hold every part, however long the name.
    const std::size_t size = std::char_traits<wchar_t>::length(name) + 1;
    std::vector<wchar_t> drive(size), folder(size), file(size), extension(size);
    Plot_File_Parts parts;
    if (_wsplitpath_s(name, drive.data(), size, folder.data(), size, file.data(), size, extension.data(), size) != 0)
        return parts;
    parts.drive = drive.data();
    parts.folder = folder.data();
    parts.name = file.data();
    return parts;
}

std::wstring spool_path_of(const Plot_File_Parts& parts) { return parts.drive + parts.folder + spool_file_name; }

const wchar_t* spool_failure_text(Spool_Failure failure) {
    switch (failure) {
        case Spool_Failure::create: return L"The copies file korva.cpy could not be created: %d of %d copies sent";
        case Spool_Failure::write: return L"The copies file korva.cpy could not be written: %d of %d copies sent";
        case Spool_Failure::reopen: return L"The copies file korva.cpy could not be reopened: %d of %d copies sent";
        case Spool_Failure::read: return L"The copies file korva.cpy could not be read: %d of %d copies sent";
        case Spool_Failure::memory: return L"No memory for the copies: %d of %d copies sent";
        default: return L"";
    }
}

void Copies_Spool::set_up(const Plot_File_Parts& parts, std::int32_t& copies, std::int32_t raster_height) {
    device_state::spool_file = nullptr;
    device_state::chunk_sizes = nullptr;
    device_state::spool_failure = Spool_Failure::none;
    m_path = spool_path_of(parts);
    m_copies_wanted = copies;
    m_cancelled = false;
    m_identity = Spool_File_Identity();
    if (copies < 2) return;
    if (!parts.name.empty()) {
        copies = 1;
        m_copies_wanted = 1;
        return;
    }
    // Shared for reading only: another job's spool in the same folder would cut and overwrite this
    // one while it is written, and its copies would go out as this job's.
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The copies are read back from this very file: a spool that cannot tell it again is none.
    if (file != INVALID_HANDLE_VALUE && !disk_file_identity(file, m_identity)) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    if (file == INVALID_HANDLE_VALUE) {
        spool_failed(Spool_Failure::create);
        copies = 1;
        return;
    }
    device_state::spool_file = file;
    m_chunk_sizes = Host_Buffer<std::uint32_t>(static_cast<std::size_t>(raster_height > 0 ? raster_height : 0) + 10);
    if (!m_chunk_sizes) {
        close_file();
        spool_failed(Spool_Failure::memory);
        copies = 1;
        return;
    }
    device_state::chunk_sizes = m_chunk_sizes.get();
    device_state::chunk_count = 0;
    device_state::largest_chunk = 0;
    device_state::chunk_sizes[0] = 0;
    device_state::spooled_total = 0;
}

void Copies_Spool::close_file() {
    if (!device_state::spool_file) return;
    CloseHandle(device_state::spool_file);
    device_state::spool_file = nullptr;
}

void Copies_Spool::free_chunk_list() {
    if (device_state::chunk_sizes == m_chunk_sizes.get()) device_state::chunk_sizes = nullptr;
    m_chunk_sizes = Host_Buffer<std::uint32_t>();
}

void spool_output(const void* data, DWORD count) {
    if (!device_state::spool_file) return;
    DWORD written = 0;
    if (!WriteFile(device_state::spool_file, data, count, &written, nullptr) || written != count) {
        // The file no longer holds the stream: it serves no copy.
        CloseHandle(device_state::spool_file);
        device_state::spool_file = nullptr;
        spool_failed(Spool_Failure::write);
        return;
    }
    if (std::uint32_t* sizes = device_state::chunk_sizes) {
        std::uint32_t& open_chunk = sizes[device_state::chunk_count];
        open_chunk += count;
        if (open_chunk > device_state::largest_chunk) device_state::largest_chunk = open_chunk;
    }
}

void close_chunk() {
    if (device_state::chunk_sizes) device_state::spooled_total += device_state::chunk_sizes[device_state::chunk_count];
    ++device_state::chunk_count;
    if (device_state::chunk_sizes) device_state::chunk_sizes[device_state::chunk_count] = 0;
}

std::int32_t Copies_Spool::replay(RASTER_Driver& device, std::int32_t copies, Spool_Progress& window) {
    close_file();
    // A copy counts as sent only when the channel dropped none of its bytes after a short write.
    std::int32_t sent = device.write_failed ? 0 : 1;
    if (copies < 2) return sent;  // the final clean-up ends the window
    if (!device_state::chunk_sizes || device_state::spool_failure != Spool_Failure::none) {
        window.end();
        return sent;
    }
    // The replay buffer, and behind it the job's last chunk (its page end and job end), read once
    // before the copies: a copy cut short ends with it whatever the file then gives.
    const std::int32_t chunks = device_state::chunk_count;
    const DWORD ending_size = device_state::chunk_sizes[chunks];
    Host_Buffer<std::uint8_t> buffer(static_cast<std::size_t>(device_state::largest_chunk) + ending_size);
    if (!buffer) {
        spool_failed(Spool_Failure::memory);
        window.end();
        return sent;
    }
    std::uint8_t* const ending = buffer.get() + device_state::largest_chunk;
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        spool_failed(Spool_Failure::reopen);
        window.end();
        return sent;
    }
    // Only the file that was spooled serves the copies: another one renamed into its place meanwhile,
    // whatever its length, or this one cut or grown, holds another stream.
    Spool_File_Identity reopened;
    if (!disk_file_identity(file, reopened) || !(reopened == m_identity) ||
        file_size(file) != device_state::spooled_total + ending_size ||
        !seek(file, device_state::spooled_total) || !read_chunk(file, ending, ending_size)) {
        spool_failed(Spool_Failure::read);
        CloseHandle(file);
        window.end();
        return sent;
    }
    for (std::int32_t copy = 2; copy <= copies; ++copy) {
        if (!seek(file, 0)) {
            spool_failed(Spool_Failure::read);
            break;
        }
        window.start_copy(chunks);
        std::int32_t cut_at = -1;
        for (std::int32_t j = 0; j <= chunks; ++j) {
            if (device.is_cancelled()) {
                // The copy under way ends with the module's page and job end; a copy not begun
                // gets no end either.
                m_cancelled = true;
                if (j > 0) send(ending, ending_size);
                CloseHandle(file);
                window.end();
                return sent;
            }
            window.advance();
            const DWORD size = device_state::chunk_sizes[j];
            if (!read_chunk(file, buffer.get(), size)) {
                spool_failed(Spool_Failure::read);
                // Ended like a cancelled copy.
                if (j > 0) send(ending, ending_size);
                cut_at = j;
                break;
            }
            send(buffer.get(), size);
        }
        // Cut in its last chunk, the copy got that chunk's bytes all the same from the held end.
        if ((cut_at < 0 || cut_at == chunks) && !device.write_failed) ++sent;
        if (cut_at >= 0) break;
    }
    if (sent == copies) window.all_copies_sent();
    window.end();
    CloseHandle(file);
    return sent;
}
