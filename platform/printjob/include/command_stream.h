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

// The page of a well-formed stream served row by row: the whole stream is checked first (a
// Stream_Error as for decode_stream), then each row is restored when asked for into one row
// buffer, so memory stays one row however many rows the stream repeats. Move-only.
class Page_Rows {
public:
    // Keeps a view of the bytes: they must outlive the rows.
    Page_Rows(const uint8_t* data, std::size_t size);
    explicit Page_Rows(std::vector<uint8_t> stream);
    // Reads the file whole; std::runtime_error when it cannot be read.
    static Page_Rows from_file(const std::string& path);
    // The first job of a file of one or more jobs (the copies of a plot), every job checked.
    static Page_Rows first_job_from_file(const std::string& path);

    Page_Rows(Page_Rows&&) = default;
    Page_Rows& operator=(Page_Rows&&) = default;
    Page_Rows(const Page_Rows&) = delete;
    Page_Rows& operator=(const Page_Rows&) = delete;

    const Job_Values& values() const { return m_values; }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    // The next row from the top, width x 3 bytes, valid until the next call; null after the last.
    const uint8_t* next();

private:
    void check();

    std::vector<uint8_t> m_owned;
    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    Job_Values m_values;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::size_t m_body = 0;  // the first band's offset
    std::size_t m_pos = 0;
    uint32_t m_row = 0;      // rows served
    std::vector<uint8_t> m_row_bytes;
};

// A page too large to be held whole (the stream may still be read row by row).
class Picture_Too_Large : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes decode_stream allocates for a whole picture.
constexpr std::size_t default_picture_limit = std::size_t(1) << 30;

// The whole picture in memory, for pages that fit: Stream_Error for a malformed or incomplete
// stream, Picture_Too_Large when the picture would take more than `picture_limit` bytes; the
// picture is allocated only once the whole stream has been found well-formed.
Decoded_Job decode_stream(const uint8_t* data, std::size_t size,
                          std::size_t picture_limit = default_picture_limit);
Decoded_Job decode_stream(const std::vector<uint8_t>& stream,
                          std::size_t picture_limit = default_picture_limit);
// Reads the file whole; std::runtime_error when it cannot be read.
Decoded_Job decode_stream_file(const std::string& path,
                               std::size_t picture_limit = default_picture_limit);
// The lengths of the jobs of a stream of one or more jobs one after another, as the copies of a
// plot are sent; each job is checked as decode_stream checks a stream (a Stream_Error's offset
// counts from the stream's start).
std::vector<std::size_t> job_lengths(const uint8_t* data, std::size_t size);
std::vector<Decoded_Job> decode_stream_jobs(const uint8_t* data, std::size_t size,
                                            std::size_t picture_limit = default_picture_limit);
std::vector<Decoded_Job> decode_stream_jobs_file(const std::string& path,
                                                 std::size_t picture_limit = default_picture_limit);

}  // namespace korva_stream
