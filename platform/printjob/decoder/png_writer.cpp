// The PNG writer: signature, IHDR, the image data as a zlib stream of stored deflate blocks (one
// IDAT chunk per block), IEND; each chunk with its CRC-32, the zlib stream with its Adler-32.
#include <png_writer.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace korva_stream {

namespace {

constexpr std::size_t max_block = 65535;     // bytes of a stored deflate block
constexpr uint32_t max_dimension = 0x7FFFFFFF;  // the format's limit

const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc_update(uint32_t crc, const uint8_t* data, std::size_t size) {
    const auto& table = crc_table();
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

class Adler32 {
public:
    void update(const uint8_t* data, std::size_t size) {
        while (size > 0) {
            // 5552 bytes is the most that cannot overflow the sums before the reduction.
            const std::size_t part = std::min<std::size_t>(size, 5552);
            for (std::size_t i = 0; i < part; ++i) {
                m_a += data[i];
                m_b += m_a;
            }
            m_a %= 65521;
            m_b %= 65521;
            data += part;
            size -= part;
        }
    }
    uint32_t value() const { return m_b << 16 | m_a; }

private:
    uint32_t m_a = 1;
    uint32_t m_b = 0;
};

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

class Png_File {
public:
    explicit Png_File(const std::string& path) : m_path(path), m_out(path, std::ios::binary) {
        if (!m_out) throw std::runtime_error("cannot create the PNG file '" + path + "'");
    }

    void raw(const uint8_t* data, std::size_t size) {
        m_out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    // Length, type, data and the CRC-32 of type and data.
    void chunk(const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> head;
        put_be32(head, uint32_t(data.size()));
        head.insert(head.end(), type, type + 4);
        raw(head.data(), head.size());
        raw(data.data(), data.size());
        uint32_t crc = crc_update(0xFFFFFFFFu, head.data() + 4, 4);
        crc = crc_update(crc, data.data(), data.size()) ^ 0xFFFFFFFFu;
        std::vector<uint8_t> tail;
        put_be32(tail, crc);
        raw(tail.data(), tail.size());
    }

    void close() {
        m_out.close();
        if (!m_out) throw std::runtime_error("cannot write the PNG file '" + m_path + "'");
    }

private:
    std::string m_path;
    std::ofstream m_out;
};

// The filtered image data (each row: filter byte 0, then the row) cut into stored blocks, each
// block in an IDAT chunk of its own; the zlib header goes before the first block, the Adler-32
// after the last.
class Image_Data {
public:
    Image_Data(Png_File& file, uint64_t total) : m_file(file), m_left(total) {
        m_chunk.reserve(max_block + 11);
        m_chunk = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary, check bits
        m_block.reserve(max_block);
    }

    void add(const uint8_t* data, std::size_t size) {
        m_adler.update(data, size);
        while (size > 0) {
            const std::size_t part = std::min(size, max_block - m_block.size());
            m_block.insert(m_block.end(), data, data + part);
            data += part;
            size -= part;
            if (m_block.size() == max_block) flush();
        }
    }

    void flush() {
        if (m_block.empty()) return;
        m_left -= m_block.size();
        const bool last = m_left == 0;
        const uint16_t length = uint16_t(m_block.size());
        const uint16_t complement = uint16_t(~length);
        m_chunk.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        m_chunk.push_back(uint8_t(length));
        m_chunk.push_back(uint8_t(length >> 8));
        m_chunk.push_back(uint8_t(complement));
        m_chunk.push_back(uint8_t(complement >> 8));
        m_chunk.insert(m_chunk.end(), m_block.begin(), m_block.end());
        if (last) put_be32(m_chunk, m_adler.value());
        m_file.chunk("IDAT", m_chunk);
        m_chunk.clear();
        m_block.clear();
    }

private:
    Png_File& m_file;
    uint64_t m_left;
    Adler32 m_adler;
    std::vector<uint8_t> m_chunk;
    std::vector<uint8_t> m_block;
};

}  // namespace

void write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb) {
    if (width == 0 || height == 0 || width > max_dimension || height > max_dimension || !rgb)
        throw std::invalid_argument("a PNG image needs 1 to 2^31-1 pixels each way and its pixels");
    if (uint64_t(width) * 3 + 1 > std::numeric_limits<std::size_t>::max() / height)
        throw std::invalid_argument("the image is too large for memory");

    Png_File file(path);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    file.raw(signature, sizeof signature);

    std::vector<uint8_t> header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    file.chunk("IHDR", header);

    const std::size_t row_bytes = std::size_t(width) * 3;
    Image_Data data(file, uint64_t(row_bytes + 1) * height);
    const uint8_t filter = 0;
    for (uint32_t y = 0; y < height; ++y) {
        data.add(&filter, 1);
        data.add(rgb + std::size_t(y) * row_bytes, row_bytes);
    }
    data.flush();

    file.chunk("IEND", {});
    file.close();
}

void write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgb) {
    if (uint64_t(rgb.size()) != uint64_t(width) * height * 3)
        throw std::invalid_argument("the pixels do not fill a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " image");
    write_png(path, width, height, rgb.data());
}

}  // namespace korva_stream
