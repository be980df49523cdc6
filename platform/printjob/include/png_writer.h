// A PNG writer without external libraries: 8-bit RGB, no interlace, the image data in stored
// (uncompressed) deflate blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korva_stream {

// Writes `height` rows of `width` pixels of three bytes (red, green, blue), top row first.
// std::invalid_argument for a size of 0 or beyond the format's limit (or, for the vector,
// a byte count other than width x height x 3); std::runtime_error when the file cannot be written.
void write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb);
void write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgb);

}  // namespace korva_stream
