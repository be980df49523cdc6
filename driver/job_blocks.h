// The five records that configure one job of the print-job module (media, print settings, mode,
// page, module), little-endian with fixed field widths. With 32-bit addresses every offset is the
// module's fixed one; with 64-bit addresses the address fields take 8 bytes and the fields keep
// their order. Also the checks that tell whether the device's settings can fill them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class RASTER_Driver;

// The module's suction code of each paper-suction position (Standard, -1 .. -4).
inline constexpr std::int16_t suction_codes[] = {100, 50, 30, 10, 6};
inline constexpr int suction_code_count = static_cast<int>(sizeof suction_codes / sizeof suction_codes[0]);

// The print-job module hands the command stream to this callback (see job_output.h).
using Job_Output_Callback = int (*)(int ignored, const void* data, DWORD count);

struct Job_Settings_Block {
    std::int16_t version;  // 1
    std::int16_t padding;
    std::int32_t settings_mask;  // 63
    std::int32_t density_factor;
    std::int16_t feed_offset;
    std::int16_t path_delay;
    std::int16_t paper_thick;
    std::int16_t suction;
    std::int32_t cut_method;
};

struct Job_Mode_Block {
    std::int16_t version;  // 1
    std::int16_t padding;
    const std::int32_t* cartridge_words;  // word 1 of a colour print-mode record
    std::int32_t two;                     // 2
    std::int32_t zero[6];
};

struct Job_Media_Block {
    std::int16_t version;  // 4
    std::int16_t padding0;
    std::int32_t mode_word_2;
    std::int32_t mode_word_3;  // 0 for a grey, palette-based or 1-bit page
    std::int32_t x_resolution;  // mode word 5
    std::int32_t y_resolution;  // mode word 6
    std::int32_t mode_word_7;
    std::int32_t mode_word_8;
    std::int32_t paper_width;  // dots
    std::int32_t paper_height;
    std::int32_t printable_width;
    std::int32_t printable_height;
    std::int32_t printable_width_again;
    std::int32_t printable_height_again;
    std::int32_t zero52;
    std::int32_t top_margin;
    std::int32_t media_code;  // mode word 0
    std::int32_t mode_word_10;
    std::int32_t one68;  // 1
    std::int32_t mode_word_9;  // with 4 for both-side printing
    std::int32_t paper_flags;
    std::int32_t zero80;
    std::int32_t paper_source_code;
    std::int32_t paper_code;
    std::int16_t minus_one92;  // -1
    std::int16_t padding94;
    std::int32_t zero96;
    std::int32_t mode_word_4;
    std::int32_t zero104;
    std::int32_t zero108;
    std::int32_t zero112;
    const Job_Settings_Block* settings_block;
    const Job_Mode_Block* mode_block;
};

struct Job_Page_Block {
    std::int16_t version;  // 1
    std::int16_t padding;
    std::int32_t color_correction;
    std::int32_t zero8;
    std::int32_t one12;  // 1
    std::int32_t zero16[6];
    std::int32_t gamma;
    std::int32_t zero44[3];
};

struct Job_Module_Block {
    const char* halftone_module_path;    // ...K_HLF41X.DLL
    const char* utility_module_path;     // ...K_UTL02X.DLL
    const char* const* screen_modules;   // the screen module's path, then null
    std::int32_t one12;                  // 1
    Job_Output_Callback output;
    std::int32_t zero20;
};

// Fields without addresses lie at the same offsets in both builds.
static_assert(sizeof(Job_Settings_Block) == 24 && offsetof(Job_Settings_Block, settings_mask) == 4 &&
              offsetof(Job_Settings_Block, density_factor) == 8 && offsetof(Job_Settings_Block, feed_offset) == 12 &&
              offsetof(Job_Settings_Block, path_delay) == 14 && offsetof(Job_Settings_Block, paper_thick) == 16 &&
              offsetof(Job_Settings_Block, suction) == 18 && offsetof(Job_Settings_Block, cut_method) == 20);
static_assert(sizeof(Job_Page_Block) == 56 && offsetof(Job_Page_Block, color_correction) == 4 &&
              offsetof(Job_Page_Block, zero8) == 8 && offsetof(Job_Page_Block, one12) == 12 &&
              offsetof(Job_Page_Block, zero16) == 16 && offsetof(Job_Page_Block, gamma) == 40 &&
              offsetof(Job_Page_Block, zero44) == 44);
static_assert(offsetof(Job_Media_Block, mode_word_2) == 4 && offsetof(Job_Media_Block, mode_word_3) == 8 &&
              offsetof(Job_Media_Block, x_resolution) == 12 && offsetof(Job_Media_Block, y_resolution) == 16 &&
              offsetof(Job_Media_Block, mode_word_7) == 20 && offsetof(Job_Media_Block, mode_word_8) == 24 &&
              offsetof(Job_Media_Block, paper_width) == 28 && offsetof(Job_Media_Block, paper_height) == 32 &&
              offsetof(Job_Media_Block, printable_width) == 36 && offsetof(Job_Media_Block, printable_height) == 40 &&
              offsetof(Job_Media_Block, printable_width_again) == 44 &&
              offsetof(Job_Media_Block, printable_height_again) == 48 && offsetof(Job_Media_Block, zero52) == 52 &&
              offsetof(Job_Media_Block, top_margin) == 56 && offsetof(Job_Media_Block, media_code) == 60 &&
              offsetof(Job_Media_Block, mode_word_10) == 64 && offsetof(Job_Media_Block, one68) == 68 &&
              offsetof(Job_Media_Block, mode_word_9) == 72 && offsetof(Job_Media_Block, paper_flags) == 76 &&
              offsetof(Job_Media_Block, zero80) == 80 && offsetof(Job_Media_Block, paper_source_code) == 84 &&
              offsetof(Job_Media_Block, paper_code) == 88 && offsetof(Job_Media_Block, minus_one92) == 92 &&
              offsetof(Job_Media_Block, zero96) == 96 && offsetof(Job_Media_Block, mode_word_4) == 100 &&
              offsetof(Job_Media_Block, zero104) == 104 && offsetof(Job_Media_Block, zero108) == 108 &&
              offsetof(Job_Media_Block, zero112) == 112);

// The fixed layouts, with 32-bit addresses.
static_assert(sizeof(void*) != 4 || (sizeof(Job_Media_Block) == 124 && offsetof(Job_Media_Block, settings_block) == 116 &&
                                     offsetof(Job_Media_Block, mode_block) == 120));
static_assert(sizeof(void*) != 4 || (sizeof(Job_Mode_Block) == 36 && offsetof(Job_Mode_Block, cartridge_words) == 4 &&
                                     offsetof(Job_Mode_Block, two) == 8 && offsetof(Job_Mode_Block, zero) == 12));
static_assert(sizeof(void*) != 4 ||
              (sizeof(Job_Module_Block) == 24 && offsetof(Job_Module_Block, utility_module_path) == 4 &&
               offsetof(Job_Module_Block, screen_modules) == 8 && offsetof(Job_Module_Block, one12) == 12 &&
               offsetof(Job_Module_Block, output) == 16 && offsetof(Job_Module_Block, zero20) == 20));

// With 64-bit addresses: each address field aligned to 8, the fields in the same order.
static_assert(sizeof(void*) != 8 || (sizeof(Job_Media_Block) == 136 && offsetof(Job_Media_Block, settings_block) == 120 &&
                                     offsetof(Job_Media_Block, mode_block) == 128));
static_assert(sizeof(void*) != 8 || (sizeof(Job_Mode_Block) == 48 && offsetof(Job_Mode_Block, cartridge_words) == 8 &&
                                     offsetof(Job_Mode_Block, two) == 16 && offsetof(Job_Mode_Block, zero) == 20));
static_assert(sizeof(void*) != 8 ||
              (sizeof(Job_Module_Block) == 48 && offsetof(Job_Module_Block, utility_module_path) == 8 &&
               offsetof(Job_Module_Block, screen_modules) == 16 && offsetof(Job_Module_Block, one12) == 24 &&
               offsetof(Job_Module_Block, output) == 32 && offsetof(Job_Module_Block, zero20) == 40));

// The name of the first custom item whose current value lies outside the table it selects from
// (Device_ID, PaperKindMode, ColorCorrectMode, CartrigeOpt, then the current resolution's
// GammaMode, CutAdjustMode and VacuumIndex), or null when every one can be used. The builders
// stay inside their tables whatever the values: a field whose value would come from outside a
// table is left 0, and build_media_block sets mode_index to -1 when the paper type or the
// cartridge option lies outside its range.
const wchar_t* out_of_range_item(const RASTER_Driver& device);

// True when the narrow form of the print-job module's folder leaves room for the module names in
// the path buffers (at most 1011 bytes). When it does not, build_module_block names empty paths.
bool module_folder_fits();
