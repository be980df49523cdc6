// The PNG writer: signature, IHDR, the image data as one zlib stream cut into IDAT chunks, IEND;
// each chunk with its CRC-32. A row equal to the one above goes with the Up filter (all zeros,
// which deflate takes at once), any other row unfiltered.
#include <png_writer.h>

#include "replacing_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <zlib.h>

namespace korva_stream {

namespace {

constexpr uint32_t max_dimension = 0x7FFFFFFF;  // the format's limit
constexpr std::size_t chunk_data = 1 << 18;     // bytes of image data an IDAT chunk holds
constexpr int level = 1;                        // plots are runs of few colours: speed wins

enum Filter : uint8_t { filter_none = 0, filter_up = 2 };

void put_be32(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

}  // namespace

struct Png_Writer::State {
    Replacing_File file;
    uint32_t width, height;
    uint32_t rows = 0;
    std::size_t row_bytes;
    std::vector<uint8_t> previous;  // filter byte and the last row
    std::vector<uint8_t> zero_row;  // the Up filter's output for a repeated row
    std::vector<uint8_t> out;       // the chunk being filled: length, type, data
    z_stream z{};
    bool z_open = false;

    State(const std::string& path, uint32_t w, uint32_t h)
        : file(path), width(w), height(h), row_bytes(std::size_t(w) * 3) {}

    ~State() {
        if (z_open) deflateEnd(&z);
    }

    void chunk(const char* type, const uint8_t* data, uint32_t size) {
        uint8_t head[8];
        put_be32(head, size);
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (size > 0) crc = crc32(crc, data, size);  // a null buffer would restart the CRC
        uint8_t tail[4];
        put_be32(tail, uint32_t(crc));
        file.write(head, sizeof head);
        file.write(data, size);
        file.write(tail, sizeof tail);
    }

    // Deflates `size` bytes; emits an IDAT chunk whenever the output fills one.
    void deflate_bytes(const uint8_t* data, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        for (;;) {
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("the PNG image data cannot be compressed");
            if (z.avail_out == 0) {
                chunk("IDAT", out.data(), uint32_t(out.size()));
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                continue;
            }
            if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_in == 0) break;
        }
    }
};

Png_Writer::Png_Writer(const std::string& path, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > max_dimension || height > max_dimension)
        throw std::invalid_argument("a PNG image needs 1 to 2^31-1 pixels each way");
    // zlib takes at most 4 GiB at a time: a row (with its filter byte) must fit.
    if (uint64_t(width) * 3 + 1 > std::min<uint64_t>(std::numeric_limits<uInt>::max(),
                                                       std::numeric_limits<std::size_t>::max()))
        throw std::invalid_argument("a PNG row of " + std::to_string(width) + " pixels is too long");
    m = std::make_unique<State>(path, width, height);

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    m->file.write(signature, sizeof signature);
    uint8_t header[13];
    put_be32(header, width);
    put_be32(header + 4, height);
    const uint8_t rest[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter, no interlace
    std::memcpy(header + 8, rest, sizeof rest);
    m->chunk("IHDR", header, sizeof header);

    if (deflateInit(&m->z, level) != Z_OK) throw std::bad_alloc();
    m->z_open = true;
    m->out.resize(chunk_data);
    m->z.next_out = m->out.data();
    m->z.avail_out = uInt(m->out.size());
    m->previous.resize(m->row_bytes + 1);
}

Png_Writer::~Png_Writer() = default;

void Png_Writer::add_row(const uint8_t* rgb) {
    if (!m || m->rows == m->height) throw std::logic_error("a PNG row past the image's height");
    uint8_t* const last = m->previous.data() + 1;
    if (m->rows > 0 && std::memcmp(last, rgb, m->row_bytes) == 0) {
        if (m->zero_row.empty()) {
            m->zero_row.assign(m->row_bytes + 1, 0);
            m->zero_row[0] = filter_up;
        }
        m->deflate_bytes(m->zero_row.data(), m->zero_row.size(), Z_NO_FLUSH);
    } else {
        m->previous[0] = filter_none;
        std::memcpy(last, rgb, m->row_bytes);
        m->deflate_bytes(m->previous.data(), m->previous.size(), Z_NO_FLUSH);
    }
    ++m->rows;
}

void Png_Writer::finish() {
    if (!m || m->rows != m->height)
        throw std::logic_error("the PNG image has " + std::to_string(m ? m->rows : 0) + " of its rows");
    m->deflate_bytes(nullptr, 0, Z_FINISH);
    const std::size_t left = m->out.size() - m->z.avail_out;
    if (left > 0) m->chunk("IDAT", m->out.data(), uint32_t(left));
    m->chunk("IEND", nullptr, 0);
    m->file.commit();
    m.reset();
}

std::string Png_Writer::new_file() const { return m ? m->file.new_file() : std::string(); }

void write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb) {
    if (!rgb) throw std::invalid_argument("a PNG image needs its pixels");
    Png_Writer png(path, width, height);
    const std::size_t row_bytes = std::size_t(width) * 3;
    for (uint32_t y = 0; y < height; ++y) png.add_row(rgb + std::size_t(y) * row_bytes);
    png.finish();
}

void write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgb) {
    if (uint64_t(rgb.size()) != uint64_t(width) * height * 3)
        throw std::invalid_argument("the pixels do not fill a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " image");
    write_png(path, width, height, rgb.data());
}

}  // namespace korva_stream
