// A PNG writer: 8-bit RGB, no interlace, written row by row with the image data deflated by zlib,
// into a new file beside the target that replaces the target only once it is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korva_stream {

// Writes `height` rows of `width` pixels of three bytes (red, green, blue), top row first, one row
// at a time: memory stays a few rows whatever the image's size. The file is written as a new file
// in the target's folder and renamed over the target by finish(); a writer destroyed before that
// removes its new file and leaves the target as it was. A target that exists and is not a regular
// file (a device, a pipe) is written directly.
class Png_Writer {
public:
    // std::invalid_argument for a size of 0 or beyond the format's limit; std::runtime_error, with
    // the system's reason, when the file cannot be created.
    Png_Writer(const std::string& path, uint32_t width, uint32_t height);
    ~Png_Writer();
    Png_Writer(const Png_Writer&) = delete;
    Png_Writer& operator=(const Png_Writer&) = delete;

    // The next row, width x 3 bytes; std::logic_error past the last row.
    void add_row(const uint8_t* rgb);
    // After the last row: completes the file and puts it in place. std::logic_error when rows are
    // missing, std::runtime_error when the file cannot be written (the target is left as it was).
    void finish();
    // The new file while it is being written; empty when the target is written directly, or
    // after finish().
    std::string new_file() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// The whole image at once. std::invalid_argument for a size of 0 or beyond the format's limit (or,
// for the vector, a byte count other than width x height x 3); std::runtime_error when the file
// cannot be written.
void write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb);
void write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgb);

}  // namespace korva_stream
