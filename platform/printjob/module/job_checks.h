// What the module checks in the records it is handed; each check answers ok or the return code
// that the fault gives (docs/command-stream.md lists them).
#pragma once

#include <cstdint>

#include "job_records.h"

namespace korva_job {

// The media block with its settings and mode blocks.
Result check_media(const Job_Media_Block* media);
// The module block: the callback and the helper modules, which must be files in the module's own
// folder; the screen module must be the one of the cartridge that the mode block names.
Result check_module_block(const Job_Module_Block* module, const Job_Media_Block& media);
Result check_page(const Job_Page_Block* page);

// The page so far, against which a band is checked.
struct Band_Position {
    int32_t paper_width;
    int32_t paper_height;
    int32_t resolution;  // dots per inch along the paper
    int32_t width;       // 0 before the first band
    int32_t rows;        // rows received
};
Result check_band(const Band_Size* size, const Band_Data* data, int32_t reserved,
                  const Band_Rect* rect, const Zero_Record* zero, const Band_Position& page);

// The cartridge codes of word 1 of the print-mode records.
constexpr int32_t cartridge_single = 0xA111;
constexpr int32_t cartridge_mixed = 0xA1B1;
constexpr int32_t cartridge_double = 0xB1B1;

}  // namespace korva_job
