// The PNG writer, read back by a small reader of our own: signature, chunks with their CRC-32,
// the header, and the image data inflated from its stored blocks with the Adler-32 checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <png_writer.h>

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// CRC-32 bit by bit (reflected polynomial 0xEDB88320), independent of the writer's table.
uint32_t crc32_of(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t adler32_of(const std::vector<uint8_t>& bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

struct Png_Read {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, color_type = 0, compression = 0, filter = 0, interlace = 0;
    std::vector<std::string> chunk_types;
    std::vector<std::size_t> block_sizes;
    std::vector<uint8_t> rgb;  // unfiltered rows
};

// Reads the file; records a test failure for everything that is not as the format requires.
Png_Read read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    Png_Read png;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return png;
    }
    std::vector<uint8_t> zlib;
    std::size_t pos = 8;
    while (pos + 12 <= file.size()) {
        const uint32_t length = be32(&file[pos]);
        if (pos + 12 + length > file.size()) {
            ADD_FAILURE() << "a chunk runs past the file";
            return png;
        }
        const std::string type(file.begin() + std::ptrdiff_t(pos + 4),
                               file.begin() + std::ptrdiff_t(pos + 8));
        const std::vector<uint8_t> typed(file.begin() + std::ptrdiff_t(pos + 4),
                                         file.begin() + std::ptrdiff_t(pos + 8 + length));
        EXPECT_EQ(be32(&file[pos + 8 + length]), crc32_of(typed)) << "CRC of chunk " << type;
        const uint8_t* data = &file[pos + 8];
        if (type == "IHDR" && length == 13) {
            png.width = be32(data);
            png.height = be32(data + 4);
            png.depth = data[8], png.color_type = data[9], png.compression = data[10];
            png.filter = data[11], png.interlace = data[12];
        }
        if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
        if (type == "IEND") {
            EXPECT_EQ(length, 0u);
        }
        png.chunk_types.push_back(type);
        pos += 12 + length;
    }
    EXPECT_EQ(pos, file.size()) << "bytes after the last chunk";

    // zlib: header, stored blocks up to the final one, Adler-32 of the inflated data.
    if (zlib.size() < 2) {
        ADD_FAILURE() << "no image data";
        return png;
    }
    EXPECT_EQ(zlib[0] & 0x0F, 8) << "deflate";
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib check bits";
    EXPECT_EQ(zlib[1] & 0x20, 0) << "no preset dictionary";
    std::vector<uint8_t> inflated;
    std::size_t z = 2;
    bool final_block = false;
    while (!final_block) {
        if (z + 5 > zlib.size()) {
            ADD_FAILURE() << "the image data ends inside a block header";
            return png;
        }
        final_block = zlib[z] & 1;
        EXPECT_EQ((zlib[z] >> 1) & 3, 0) << "stored block";
        const uint16_t len = uint16_t(zlib[z + 1] | zlib[z + 2] << 8);
        const uint16_t nlen = uint16_t(zlib[z + 3] | zlib[z + 4] << 8);
        EXPECT_EQ(uint16_t(~len), nlen);
        z += 5;
        if (z + len > zlib.size()) {
            ADD_FAILURE() << "a stored block runs past the data";
            return png;
        }
        inflated.insert(inflated.end(), zlib.begin() + std::ptrdiff_t(z),
                        zlib.begin() + std::ptrdiff_t(z + len));
        png.block_sizes.push_back(len);
        z += len;
    }
    EXPECT_EQ(z + 4, zlib.size()) << "the Adler-32 ends the image data";
    if (z + 4 <= zlib.size()) {
        EXPECT_EQ(be32(&zlib[z]), adler32_of(inflated));
    }

    const std::size_t row = std::size_t(png.width) * 3;
    EXPECT_EQ(inflated.size(), (row + 1) * png.height);
    for (std::size_t y = 0; y < png.height && (y + 1) * (row + 1) <= inflated.size(); ++y) {
        EXPECT_EQ(inflated[y * (row + 1)], 0) << "filter of row " << y;
        png.rgb.insert(png.rgb.end(), inflated.begin() + std::ptrdiff_t(y * (row + 1) + 1),
                       inflated.begin() + std::ptrdiff_t((y + 1) * (row + 1)));
    }
    return png;
}

class PngFile : public testing::Test {
protected:
    ~PngFile() override { std::filesystem::remove(path); }
    std::string path = (std::filesystem::temp_directory_path() /
                        ("korva-png-" + std::to_string(getpid()) + ".png"))
                           .string();
};

struct Size {
    const char* name;
    uint32_t width, height;
    std::size_t blocks;
};

void PrintTo(const Size& c, std::ostream* os) { *os << c.name; }

class PngSizes : public PngFile, public testing::WithParamInterface<Size> {};

TEST_P(PngSizes, ReadsBackAsTheSameRgbImageInStoredBlocks) {
    const Size& size = GetParam();
    std::vector<uint8_t> rgb(std::size_t(size.width) * size.height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + i / 3);
    korva_stream::write_png(path, size.width, size.height, rgb);

    const Png_Read png = read_png(path);
    EXPECT_EQ(png.width, size.width);
    EXPECT_EQ(png.height, size.height);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.color_type, 2) << "RGB";
    EXPECT_EQ(png.compression, 0);
    EXPECT_EQ(png.filter, 0);
    EXPECT_EQ(png.interlace, 0);
    ASSERT_GE(png.chunk_types.size(), 3u);
    EXPECT_EQ(png.chunk_types.front(), "IHDR");
    EXPECT_EQ(png.chunk_types.back(), "IEND");
    EXPECT_EQ(png.block_sizes.size(), size.blocks);
    for (std::size_t b : png.block_sizes) EXPECT_LE(b, 65535u);
    EXPECT_TRUE(png.rgb == rgb) << "the pixels read back differ";
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngSizes,
    // 1456 x 15 fills exactly one block of 65535 bytes (15 rows of 1 + 4368 bytes).
    testing::Values(Size{"one_pixel", 1, 1, 1}, Size{"small", 5, 3, 1},
                    Size{"exactly_one_full_block", 1456, 15, 1},
                    Size{"exactly_two_full_blocks", 1456, 30, 2},
                    Size{"rows_across_blocks", 200, 200, 2}, Size{"one_long_row", 30000, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngFile, RefusesEmptyOrMismatchedImagesAndUnwritablePaths) {
    const std::vector<uint8_t> rgb(12);
    EXPECT_THROW(korva_stream::write_png(path, 0, 4, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 4, 0, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 2, 3, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 2, 2, nullptr), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png("/nonexistent-folder/x.png", 2, 2, rgb),
                 std::runtime_error);
}

}  // namespace
