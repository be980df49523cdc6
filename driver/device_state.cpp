// State of the raster device that exists once per process.
#include "device_state.h"

namespace device_state {

RASTER_Driver* current_driver = nullptr;
Color_Table_Entry color_table[color_table_size];
wchar_t job_module_folder[job_module_folder_capacity];
std::int32_t grey_rows = 0;
std::int32_t grey_palette = 0;
char support_module_paths[3][support_module_path_capacity];
const char* support_module_list[2] = {nullptr, nullptr};

HANDLE spool_file = nullptr;
std::uint32_t* chunk_sizes = nullptr;
std::int32_t chunk_count = 0;
std::uint32_t largest_chunk = 0;
std::int64_t spooled_total = 0;
Spool_Failure spool_failure = Spool_Failure::none;

HWND progress_window = nullptr, copies_bar = nullptr, rows_bar = nullptr;
std::int32_t copies_bar_range = 0, rows_bar_range = 0;
HMODULE progress_module = nullptr;

}  // namespace device_state
