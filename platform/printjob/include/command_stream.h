// The decoder of the print-job module's command stream (docs/command-stream.md): the job's values
// and the page picture, restored exactly from a stream in memory or in a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva_stream {

// The values of the job blocks, in the order of their fields (16-bit fields widened with sign).
struct Media_Values {
    int32_t version, mode_word2, mode_word3, resolution_x, resolution_y, mode_word7, mode_word8;
    int32_t paper_width, paper_height, printable_width, printable_height;
    int32_t printable_width_again, printable_height_again, field52, top_margin;
    int32_t media_code, mode_word10, field68, mode_word9, paper_flags, field80;
    int32_t paper_source_code, paper_code, field92, field96, mode_word4, field104, field108,
        field112;
};

struct Settings_Values {
    int32_t version, flags, density_factor, feed_offset, path_delay, paper_thick, suction,
        cut_method;
};

struct Mode_Values {
    int32_t version, field8;
    int32_t reserved[6];
    int32_t record[15];  // words 1 to 15 of the print-mode record; record[0] is the cartridge code
};

struct Page_Values {
    int32_t version, color_correction, field8, field12;
    int32_t reserved16[6];
    int32_t gamma;
    int32_t reserved44[3];
};

struct Job_Values {
    int32_t version = 0;  // of the stream
    Media_Values media{};
    Settings_Values settings{};
    Mode_Values mode{};
    Page_Values page{};  // all zero when the job has no page
    int32_t pages = 0;   // 0 or 1
};

// The page as the module received it: rows from the top, three bytes a pixel (red, green, blue).
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

struct Decoded_Job {
    Job_Values values;
    Picture picture;
};

// A stream that does not follow the format: what is wrong and the offset of the byte where it
// shows (for a stream that ends early: its length).
class Stream_Error : public std::runtime_error {
public:
    Stream_Error(const std::string& message, std::size_t offset);
    const std::string& message() const noexcept { return m_message; }
    std::size_t offset() const noexcept { return m_offset; }

private:
    std::string m_message;
    std::size_t m_offset;
};

// Throws Stream_Error for a malformed or incomplete stream; the picture is allocated only once the
// whole stream has been found well-formed.
Decoded_Job decode_stream(const uint8_t* data, std::size_t size);
Decoded_Job decode_stream(const std::vector<uint8_t>& stream);
// Reads the file whole; std::runtime_error when it cannot be read.
Decoded_Job decode_stream_file(const std::string& path);
// A stream of one or more jobs one after another, as the copies of a plot are sent; each job is
// checked as decode_stream checks a stream. Error offsets count from the stream's start.
std::vector<Decoded_Job> decode_stream_jobs(const uint8_t* data, std::size_t size);
std::vector<Decoded_Job> decode_stream_jobs_file(const std::string& path);

}  // namespace korva_stream
