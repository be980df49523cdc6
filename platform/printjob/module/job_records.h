// The print-job module's own view of the records its callers hand it: the five job blocks and the
// three band records, little-endian. With 32-bit addresses the offsets are the fixed ones (checked
// below); on x86-64 every address field is 8 bytes and aligned to 8, the fields keep their order,
// so the fields after an address move:
//   Job_Media_Block   124 bytes; x86-64: settings address at 120, mode address at 128, size 136
//   Job_Mode_Block     36 bytes; x86-64: record address at 8, then the int32 fields at 16..43, size 48
//   Job_Module_Block   24 bytes; x86-64: addresses at 0, 8, 16, int32 at 24, callback at 32,
//                      int32 at 40, size 48
//   Band_Data          8 bytes;  x86-64: row bytes at 0, address at 8, size 16
// The settings and page blocks and the band size, rectangle and zero records hold no address and
// are the same in both builds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korva_job {

// The stream's sink; the first argument carries nothing the receiver needs (it gets the job
// handle), the result is 1 when the bytes were taken.
using Output_Callback = int32_t (*)(int32_t ignored, const void* bytes, int32_t count);

struct Job_Settings_Block {
    int16_t version;  // 1
    int16_t padding;
    int32_t flags;  // 63
    int32_t density_factor;
    int16_t feed_offset;
    int16_t path_delay;
    int16_t paper_thick;
    int16_t suction;
    int32_t cut_method;
};

struct Job_Mode_Block {
    int16_t version;  // 1
    int16_t padding;
    const int32_t* cartridge_record;  // word 1 of a print-mode record: words 1 to 15 follow
    int32_t field8;  // 2
    int32_t reserved[6];
};

struct Job_Media_Block {
    int16_t version;  // 4
    int16_t padding0;
    int32_t mode_word2;
    int32_t mode_word3;
    int32_t resolution_x;
    int32_t resolution_y;
    int32_t mode_word7;
    int32_t mode_word8;
    int32_t paper_width;
    int32_t paper_height;
    int32_t printable_width;
    int32_t printable_height;
    int32_t printable_width_again;
    int32_t printable_height_again;
    int32_t field52;
    int32_t top_margin;
    int32_t media_code;
    int32_t mode_word10;
    int32_t field68;
    int32_t mode_word9;
    int32_t paper_flags;
    int32_t field80;
    int32_t paper_source_code;
    int32_t paper_code;
    int16_t field92;
    int16_t padding1;
    int32_t field96;
    int32_t mode_word4;
    int32_t field104;
    int32_t field108;
    int32_t field112;
    const Job_Settings_Block* settings;
    const Job_Mode_Block* mode;
};

struct Job_Page_Block {
    int16_t version;  // 1
    int16_t padding;
    int32_t color_correction;
    int32_t field8;
    int32_t field12;
    int32_t reserved16[6];
    int32_t gamma;
    int32_t reserved44[3];
};

struct Job_Module_Block {
    const char* halftone_module;         // ...\K_HLF41X.DLL
    const char* utility_module;          // ...\K_UTL02X.DLL
    const char* const* screen_modules;   // {...\K_SCR0AB.DLL or ...\K_SCR1AB.DLL, null}
    int32_t field12;                     // 1
    Output_Callback output;
    int32_t field20;                     // 0
};

struct Band_Size {
    int32_t zero0;
    int32_t zero1;
    int32_t width;
    int32_t rows;
};

struct Band_Data {
    int32_t row_bytes;
    const uint8_t* pixels;  // row 0, row 1 at row_bytes further
};

struct Band_Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Zero_Record {
    int16_t a;
    int16_t b;
    int32_t c;
    int32_t d;
};

// The records and fields that lie before any address field: the same in both builds.
static_assert(sizeof(Job_Settings_Block) == 24 && offsetof(Job_Settings_Block, flags) == 4 &&
              offsetof(Job_Settings_Block, density_factor) == 8 &&
              offsetof(Job_Settings_Block, feed_offset) == 12 &&
              offsetof(Job_Settings_Block, suction) == 18 &&
              offsetof(Job_Settings_Block, cut_method) == 20);
static_assert(sizeof(Job_Page_Block) == 56 && offsetof(Job_Page_Block, color_correction) == 4 &&
              offsetof(Job_Page_Block, field12) == 12 && offsetof(Job_Page_Block, reserved16) == 16 &&
              offsetof(Job_Page_Block, gamma) == 40 && offsetof(Job_Page_Block, reserved44) == 44);
static_assert(sizeof(Band_Size) == 16 && offsetof(Band_Size, width) == 8 &&
              offsetof(Band_Size, rows) == 12);
static_assert(sizeof(Band_Rect) == 16 && offsetof(Band_Rect, top) == 4 &&
              offsetof(Band_Rect, right) == 8 && offsetof(Band_Rect, bottom) == 12);
static_assert(sizeof(Zero_Record) == 12 && offsetof(Zero_Record, b) == 2 &&
              offsetof(Zero_Record, c) == 4 && offsetof(Zero_Record, d) == 8);
static_assert(offsetof(Job_Media_Block, mode_word2) == 4 &&
              offsetof(Job_Media_Block, resolution_x) == 12 &&
              offsetof(Job_Media_Block, mode_word8) == 24 &&
              offsetof(Job_Media_Block, paper_width) == 28 &&
              offsetof(Job_Media_Block, printable_height_again) == 48 &&
              offsetof(Job_Media_Block, top_margin) == 56 &&
              offsetof(Job_Media_Block, media_code) == 60 &&
              offsetof(Job_Media_Block, mode_word9) == 72 &&
              offsetof(Job_Media_Block, paper_code) == 88 &&
              offsetof(Job_Media_Block, field92) == 92 &&
              offsetof(Job_Media_Block, mode_word4) == 100 &&
              offsetof(Job_Media_Block, field112) == 112);
static_assert(offsetof(Job_Mode_Block, cartridge_record) == sizeof(void*));

// The layouts with 32-bit addresses, as the records are fixed.
static_assert(sizeof(void*) != 4 || (sizeof(Job_Media_Block) == 124 &&
                                     offsetof(Job_Media_Block, settings) == 116 &&
                                     offsetof(Job_Media_Block, mode) == 120));
static_assert(sizeof(void*) != 4 || (sizeof(Job_Mode_Block) == 36 &&
                                     offsetof(Job_Mode_Block, cartridge_record) == 4 &&
                                     offsetof(Job_Mode_Block, field8) == 8 &&
                                     offsetof(Job_Mode_Block, reserved) == 12));
static_assert(sizeof(void*) != 4 || (sizeof(Job_Module_Block) == 24 &&
                                     offsetof(Job_Module_Block, utility_module) == 4 &&
                                     offsetof(Job_Module_Block, screen_modules) == 8 &&
                                     offsetof(Job_Module_Block, field12) == 12 &&
                                     offsetof(Job_Module_Block, output) == 16 &&
                                     offsetof(Job_Module_Block, field20) == 20));
static_assert(sizeof(void*) != 4 || (sizeof(Band_Data) == 8 && offsetof(Band_Data, pixels) == 4));
// The native x86-64 layouts documented above.
static_assert(sizeof(void*) != 8 || (sizeof(Job_Media_Block) == 136 &&
                                     offsetof(Job_Media_Block, settings) == 120 &&
                                     offsetof(Job_Media_Block, mode) == 128));
static_assert(sizeof(void*) != 8 || (sizeof(Job_Mode_Block) == 48 &&
                                     offsetof(Job_Mode_Block, field8) == 16));
static_assert(sizeof(void*) != 8 || (sizeof(Job_Module_Block) == 48 &&
                                     offsetof(Job_Module_Block, field12) == 24 &&
                                     offsetof(Job_Module_Block, output) == 32 &&
                                     offsetof(Job_Module_Block, field20) == 40));
static_assert(sizeof(void*) != 8 || (sizeof(Band_Data) == 16 && offsetof(Band_Data, pixels) == 8));

// Words 1 to 15 of a print-mode record, reached through the mode block.
constexpr int mode_record_words = 15;

// The module's return codes.
enum Result : int32_t {
    ok = 0,
    call_order = -2,
    memory = -4,
    bad_handle = -5,
    unidentified = -10,
    spooler = -15,
};

}  // namespace korva_job
