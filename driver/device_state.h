// State of the raster device that exists once per process: the device that receives the
// print-job module's output, the copies spool, the progress window, the printed colour of each
// 8-bit page index, and the print-job module's folder. One job runs at a time in a process, so
// nothing here is locked.
#pragma once

#include <windows.h>

#include <cstdint>

class RASTER_Driver;

struct Color_Table_Entry {
    std::int32_t red = 0, green = 0, blue = 0;
};

namespace device_state {

constexpr int color_table_size = 256;
constexpr int job_module_folder_capacity = 1024;  // characters, with the terminating zero

extern RASTER_Driver* current_driver;
extern Color_Table_Entry color_table[color_table_size];
extern wchar_t job_module_folder[job_module_folder_capacity];
// The job prints grey: from RGB rows, or through a grey colour table of the palette.
extern std::int32_t grey_rows;
extern std::int32_t grey_palette;

// The maker's support-module paths named to the print-job module (narrow texts), and the list
// of the third of them and a null; they must outlive the job, so they are not on the stack.
constexpr int support_module_path_capacity = 1024;  // bytes, with the terminating zero
extern char support_module_paths[3][support_module_path_capacity];
extern const char* support_module_list[2];

// The copies spool of the running job: the file (null: none), one byte count per chunk (null:
// none), the index of the open chunk, the largest chunk and the bytes in the closed chunks (the
// file offset of the open chunk; 64 bits, as a long page's stream outgrows 2 GiB).
extern HANDLE spool_file;
extern std::uint32_t* chunk_sizes;
extern std::int32_t chunk_count;
extern std::uint32_t largest_chunk;
extern std::int64_t spooled_total;
// Why the spool could not serve the further copies, or none.
enum class Spool_Failure : std::int32_t { none, create, write, reopen, read, memory };
extern Spool_Failure spool_failure;

// The progress window, its two bars (null when absent), their ranges and the module whose
// templates and bitmaps it shows.
extern HWND progress_window, copies_bar, rows_bar;
extern std::int32_t copies_bar_range, rows_bar_range;
extern HMODULE progress_module;

}  // namespace device_state
