// State of the raster device that exists once per process: the device that receives the
// print-job module's output, the printed colour of each 8-bit page index, and the print-job
// module's folder. One job runs at a time in a process, so nothing here is locked.
#pragma once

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

}  // namespace device_state
