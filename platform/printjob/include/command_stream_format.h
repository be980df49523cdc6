// The constants of the print-job module's command stream (docs/command-stream.md), shared by the
// module that writes it and the decoder that reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korva_stream {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t job_start = '@';  // ESC @
constexpr uint8_t parameter = '(';  // ESC ( <letter> <u16 length> <payload>
constexpr uint8_t raster_row = '.'; // ESC . <mode> <u32 length> <data>

// Letters of the parameter commands and the exact lengths of their payloads.
constexpr uint8_t cmd_version = 'V';
constexpr uint8_t cmd_media = 'M';
constexpr uint8_t cmd_settings = 'S';
constexpr uint8_t cmd_mode = 'O';
constexpr uint8_t cmd_page = 'P';
constexpr uint8_t cmd_band = 'B';
constexpr uint8_t cmd_page_end = 'E';
constexpr uint8_t cmd_job_end = 'Z';

constexpr std::size_t media_fields = 29;
constexpr std::size_t settings_fields = 8;
constexpr std::size_t mode_fields = 23;
constexpr std::size_t page_fields = 14;

constexpr uint16_t version_length = 2;
constexpr uint16_t media_length = media_fields * 4;
constexpr uint16_t settings_length = settings_fields * 4;
constexpr uint16_t mode_length = mode_fields * 4;
constexpr uint16_t page_length = page_fields * 4;
constexpr uint16_t band_length = 12;
constexpr uint16_t page_end_length = 8;
constexpr uint16_t job_end_length = 4;

constexpr uint16_t stream_version = 1;

// Row modes of ESC . : the row's pixels as they are, packed in runs, or the previous row again.
constexpr uint8_t row_raw = 0;
constexpr uint8_t row_packbits = 1;
constexpr uint8_t row_repeat = 2;

constexpr std::size_t pixel_bytes = 3;  // red, green, blue
constexpr std::size_t max_literal = 128;
constexpr std::size_t max_run = 128;

}  // namespace korva_stream
