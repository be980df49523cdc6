// The decoder of the print-job module's command stream: a first pass checks the whole stream and
// measures the page, a second one restores the rows one at a time as they are asked for.
#include <command_stream.h>
#include <command_stream_format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace korva_stream {

Stream_Error::Stream_Error(const std::string& message, std::size_t offset)
    : std::runtime_error("command stream: " + message + " (at byte " + std::to_string(offset) +
                         ")"),
      m_message(message),
      m_offset(offset) {}

namespace {

// Wider bands than this are not a page of any plotter; the limit keeps the row sizes in range.
constexpr uint32_t max_width = 1u << 24;

[[noreturn]] void fail(const std::string& message, std::size_t offset) {
    throw Stream_Error(message, offset);
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string hex(uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

struct Command {
    std::size_t offset;       // of its ESC
    uint8_t kind;             // job_start, parameter or raster_row
    uint8_t letter = 0;       // of a parameter command
    uint8_t mode = 0;         // of a raster row
    const uint8_t* payload = nullptr;
    std::size_t payload_offset = 0;
    std::size_t length = 0;

    int32_t value(std::size_t i) const { return int32_t(le32(payload + i * 4)); }
};

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size, std::size_t pos = 0)
        : m_data(data), m_size(size), m_pos(pos) {}

    bool at_end() const { return m_pos == m_size; }
    std::size_t pos() const { return m_pos; }

    Command next() {
        Command c{m_pos, 0};
        need(2, "a command");
        if (m_data[m_pos] != esc) fail("expected ESC, found " + hex(m_data[m_pos]), m_pos);
        c.kind = m_data[m_pos + 1];
        m_pos += 2;
        if (c.kind == job_start) return c;
        if (c.kind == parameter) {
            need(3, "a parameter command");
            c.letter = m_data[m_pos];
            c.length = std::size_t(m_data[m_pos + 1]) | std::size_t(m_data[m_pos + 2]) << 8;
            m_pos += 3;
        } else if (c.kind == raster_row) {
            need(5, "a raster row command");
            c.mode = m_data[m_pos];
            c.length = le32(m_data + m_pos + 1);
            m_pos += 5;
        } else {
            fail("unknown command ESC " + hex(c.kind), c.offset);
        }
        need(c.length, c.kind == parameter ? "a parameter's payload" : "a row's data");
        c.payload = m_data + m_pos;
        c.payload_offset = m_pos;
        m_pos += c.length;
        return c;
    }

private:
    void need(std::size_t count, const char* what) const {
        if (m_size - m_pos < count) fail(std::string("the stream ends inside ") + what, m_size);
    }

    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos;
};

const char* name_of(uint8_t letter) {
    switch (letter) {
    case cmd_version: return "the version ESC ( V";
    case cmd_media: return "the media values ESC ( M";
    case cmd_settings: return "the settings values ESC ( S";
    case cmd_mode: return "the print-mode values ESC ( O";
    case cmd_page: return "the page header ESC ( P";
    case cmd_band: return "a band ESC ( B";
    case cmd_page_end: return "the page end ESC ( E";
    case cmd_job_end: return "the job end ESC ( Z";
    default: return "a parameter command";
    }
}

bool is(const Command& c, uint8_t letter) { return c.kind == parameter && c.letter == letter; }

// Fails unless the command is the parameter command `letter` with its payload's length.
void expect(const Command& c, uint8_t letter, std::size_t length) {
    if (!is(c, letter)) fail(std::string("expected ") + name_of(letter), c.offset);
    if (c.length != length)
        fail(std::string(name_of(letter)) + " has " + std::to_string(c.length) +
                 " payload bytes instead of " + std::to_string(length),
             c.offset);
}

void read_values(const Command& c, int32_t* const* fields, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) *fields[i] = c.value(i);
}

void read_media(const Command& c, Media_Values& m) {
    expect(c, cmd_media, media_length);
    int32_t* const fields[] = {
        &m.version,          &m.mode_word2,         &m.mode_word3,       &m.resolution_x,
        &m.resolution_y,     &m.mode_word7,         &m.mode_word8,       &m.paper_width,
        &m.paper_height,     &m.printable_width,    &m.printable_height, &m.printable_width_again,
        &m.printable_height_again, &m.field52,      &m.top_margin,       &m.media_code,
        &m.mode_word10,      &m.field68,            &m.mode_word9,       &m.paper_flags,
        &m.field80,          &m.paper_source_code,  &m.paper_code,       &m.field92,
        &m.field96,          &m.mode_word4,         &m.field104,         &m.field108,
        &m.field112};
    static_assert(std::size(fields) == media_fields);
    read_values(c, fields, media_fields);
}

void read_settings(const Command& c, Settings_Values& s) {
    expect(c, cmd_settings, settings_length);
    int32_t* const fields[] = {&s.version,    &s.flags,       &s.density_factor, &s.feed_offset,
                               &s.path_delay, &s.paper_thick, &s.suction,        &s.cut_method};
    static_assert(std::size(fields) == settings_fields);
    read_values(c, fields, settings_fields);
}

void read_mode(const Command& c, Mode_Values& o) {
    expect(c, cmd_mode, mode_length);
    o.version = c.value(0);
    o.field8 = c.value(1);
    for (std::size_t i = 0; i < 6; ++i) o.reserved[i] = c.value(2 + i);
    for (std::size_t i = 0; i < 15; ++i) o.record[i] = c.value(8 + i);
    static_assert(8 + 15 == mode_fields);
}

void read_page(const Command& c, Page_Values& p) {
    expect(c, cmd_page, page_length);
    p.version = c.value(0);
    p.color_correction = c.value(1);
    p.field8 = c.value(2);
    p.field12 = c.value(3);
    for (std::size_t i = 0; i < 6; ++i) p.reserved16[i] = c.value(4 + i);
    p.gamma = c.value(10);
    for (std::size_t i = 0; i < 3; ++i) p.reserved44[i] = c.value(11 + i);
    static_assert(11 + 3 == page_fields);
}

// Checks one raster row of `width` pixels and, when `out` is given, restores it there; `out`
// holds the page's previous row, when there is one.
void decode_row(const Command& c, uint32_t width, bool has_previous, uint8_t* out) {
    const std::size_t row_bytes = std::size_t(width) * pixel_bytes;
    switch (c.mode) {
    case row_raw:
        if (c.length != row_bytes)
            fail("a raw row of " + std::to_string(c.length) + " bytes in a band of " +
                     std::to_string(width) + " pixels",
                 c.offset);
        if (out) std::memcpy(out, c.payload, row_bytes);
        return;
    case row_repeat:
        if (c.length != 0) fail("a repeated row with data", c.offset);
        if (!has_previous) fail("the page's first row repeats a previous row", c.offset);
        return;
    case row_packbits: {
        std::size_t pixels = 0;
        std::size_t i = 0;
        while (i < c.length) {
            const std::size_t at = c.payload_offset + i;
            const uint8_t head = c.payload[i++];
            if (head == 128) fail("the unused packet header 128", at);
            const bool literal = head < 128;
            const std::size_t count = literal ? std::size_t(head) + 1 : 257 - std::size_t(head);
            const std::size_t bytes = literal ? count * pixel_bytes : pixel_bytes;
            if (c.length - i < bytes) fail("a packet runs past the row's data", at);
            if (width - pixels < count)
                fail("the row runs past the band's width of " + std::to_string(width), at);
            if (out) {
                uint8_t* to = out + pixels * pixel_bytes;
                if (literal) {
                    std::memcpy(to, c.payload + i, bytes);
                } else {
                    for (std::size_t k = 0; k < count; ++k)
                        std::memcpy(to + k * pixel_bytes, c.payload + i, pixel_bytes);
                }
            }
            pixels += count;
            i += bytes;
        }
        if (pixels != width)
            fail("a row of " + std::to_string(pixels) + " pixels in a band of " +
                     std::to_string(width),
                 c.offset);
        return;
    }
    default:
        fail("unknown row mode " + std::to_string(c.mode), c.offset);
    }
}

// Checks the page's bands up to its end and measures the page.
void check_page_body(Reader& r, uint32_t& width, uint32_t& height) {
    for (;;) {
        const Command c = r.next();
        if (is(c, cmd_page_end)) {
            expect(c, cmd_page_end, page_end_length);
            if (uint32_t(c.value(0)) != width || uint32_t(c.value(1)) != height)
                fail("the page end gives " + std::to_string(uint32_t(c.value(0))) + " x " +
                         std::to_string(uint32_t(c.value(1))) + " for a page of " +
                         std::to_string(width) + " x " + std::to_string(height),
                     c.offset);
            return;
        }
        if (!is(c, cmd_band)) fail("expected a band ESC ( B or the page end ESC ( E", c.offset);
        expect(c, cmd_band, band_length);
        const uint32_t top = uint32_t(c.value(0));
        const uint32_t rows = uint32_t(c.value(1));
        const uint32_t band_width = uint32_t(c.value(2));
        if (top != height)
            fail("a band at row " + std::to_string(top) + " after " + std::to_string(height) +
                     " rows",
                 c.offset);
        if (rows == 0 || rows > std::numeric_limits<uint32_t>::max() - height)
            fail("a band of " + std::to_string(rows) + " rows", c.offset);
        if (band_width == 0 || band_width > max_width || (height > 0 && band_width != width))
            fail("a band of width " + std::to_string(band_width) +
                     (height > 0 ? " on a page of width " + std::to_string(width) : ""),
                 c.offset);
        width = band_width;
        for (uint32_t k = 0; k < rows; ++k) {
            const Command row = r.next();
            if (row.kind != raster_row)
                fail("expected row " + std::to_string(k) + " of the band, ESC .", row.offset);
            decode_row(row, width, height > 0, nullptr);
            ++height;
        }
    }
}

// Checks the whole stream: its values, the page's size and where the page's first band starts.
// With `job_length`, the stream may go on after the job end, and the job's length is given there.
void check_stream(const uint8_t* data, std::size_t size, Job_Values& values, uint32_t& width,
                  uint32_t& height, std::size_t& body, std::size_t* job_length = nullptr) {
    if (size >= 2 && (data[0] != esc || data[1] != job_start))
        fail("the stream does not begin with the job start ESC @", 0);
    Reader r(data, size);
    r.next();

    const Command version = r.next();
    expect(version, cmd_version, version_length);
    values.version = int32_t(version.payload[0] | version.payload[1] << 8);
    if (values.version != stream_version)
        fail("stream version " + std::to_string(values.version) + " is not known",
             version.payload_offset);
    read_media(r.next(), values.media);
    read_settings(r.next(), values.settings);
    read_mode(r.next(), values.mode);

    width = height = 0;
    values.pages = 0;
    for (;;) {
        const Command c = r.next();
        if (is(c, cmd_page) && values.pages == 0) {
            read_page(c, values.page);
            values.pages = 1;
            body = r.pos();
            check_page_body(r, width, height);
            continue;
        }
        if (!is(c, cmd_job_end))
            fail(values.pages == 0 ? "expected the page header ESC ( P or the job end ESC ( Z"
                                   : "expected the job end ESC ( Z",
                 c.offset);
        expect(c, cmd_job_end, job_end_length);
        if (c.value(0) != values.pages)
            fail("the job end counts " + std::to_string(c.value(0)) + " pages instead of " +
                     std::to_string(values.pages),
                 c.offset);
        if (job_length) {
            *job_length = r.pos();
            return;
        }
        if (!r.at_end()) fail("bytes after the job end", r.pos());
        return;
    }
}

std::vector<uint8_t> read_stream_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the command stream file '" + path + "'");
    std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read the command stream file '" + path + "'");
    return stream;
}

}  // namespace

Page_Rows::Page_Rows(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
    check();
}

Page_Rows::Page_Rows(std::vector<uint8_t> stream)
    : m_owned(std::move(stream)), m_data(m_owned.data()), m_size(m_owned.size()) {
    check();
}

Page_Rows Page_Rows::from_file(const std::string& path) { return Page_Rows(read_stream_file(path)); }

Page_Rows Page_Rows::first_job_from_file(const std::string& path) {
    std::vector<uint8_t> stream = read_stream_file(path);
    stream.resize(job_lengths(stream.data(), stream.size()).front());
    return Page_Rows(std::move(stream));
}

void Page_Rows::check() {
    if (!m_data && m_size > 0) fail("no data", 0);
    check_stream(m_data, m_size, m_values, m_width, m_height, m_body);
    m_pos = m_body;
}

const uint8_t* Page_Rows::next() {
    if (m_row == m_height) return nullptr;
    // The stream has been checked: only bands come before the next row.
    Reader r(m_data, m_size, m_pos);
    Command c = r.next();
    while (c.kind != raster_row) c = r.next();
    if (m_row_bytes.empty()) m_row_bytes.resize(std::size_t(m_width) * pixel_bytes);
    decode_row(c, m_width, m_row > 0, m_row_bytes.data());
    m_pos = r.pos();
    ++m_row;
    return m_row_bytes.data();
}

namespace {

Decoded_Job decode_page(Page_Rows rows, std::size_t picture_limit) {
    Decoded_Job job;
    job.values = rows.values();
    const uint64_t bytes = uint64_t(rows.width()) * rows.height() * pixel_bytes;
    if (bytes > picture_limit)
        throw Picture_Too_Large("a page of " + std::to_string(rows.width()) + " x " +
                                std::to_string(rows.height()) + " pixels takes " +
                                std::to_string(bytes) + " bytes, more than the " +
                                std::to_string(picture_limit) +
                                " a whole picture may take; read it row by row");
    job.picture.width = rows.width();
    job.picture.height = rows.height();
    job.picture.rgb.resize(std::size_t(bytes));
    const std::size_t row_bytes = std::size_t(rows.width()) * pixel_bytes;
    uint8_t* out = job.picture.rgb.data();
    while (const uint8_t* row = rows.next()) {
        std::memcpy(out, row, row_bytes);
        out += row_bytes;
    }
    return job;
}

}  // namespace

Decoded_Job decode_stream(const uint8_t* data, std::size_t size, std::size_t picture_limit) {
    return decode_page(Page_Rows(data, size), picture_limit);
}

Decoded_Job decode_stream(const std::vector<uint8_t>& stream, std::size_t picture_limit) {
    return decode_stream(stream.data(), stream.size(), picture_limit);
}

Decoded_Job decode_stream_file(const std::string& path, std::size_t picture_limit) {
    return decode_page(Page_Rows::from_file(path), picture_limit);
}

std::vector<std::size_t> job_lengths(const uint8_t* data, std::size_t size) {
    if (!data && size > 0) fail("no data", 0);
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    do {
        std::size_t length = 0;
        try {
            Job_Values values;
            uint32_t width = 0, height = 0;
            std::size_t body = 0;
            check_stream(data + start, size - start, values, width, height, body, &length);
        } catch (const Stream_Error& error) {
            throw Stream_Error(error.message(), start + error.offset());
        }
        lengths.push_back(length);
        start += length;
    } while (start < size);
    return lengths;
}

std::vector<Decoded_Job> decode_stream_jobs(const uint8_t* data, std::size_t size, std::size_t picture_limit) {
    std::vector<Decoded_Job> jobs;
    std::size_t start = 0;
    for (std::size_t length : job_lengths(data, size)) {
        jobs.push_back(decode_stream(data + start, length, picture_limit));
        start += length;
    }
    return jobs;
}

std::vector<Decoded_Job> decode_stream_jobs_file(const std::string& path, std::size_t picture_limit) {
    const std::vector<uint8_t> stream = read_stream_file(path);
    return decode_stream_jobs(stream.data(), stream.size(), picture_limit);
}

}  // namespace korva_stream
