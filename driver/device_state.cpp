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

}  // namespace device_state
