// The PNG writer, read back by a small reader of our own (signature, chunks with their CRC-32, the
// header, the image data inflated by zlib and unfiltered), and how it replaces its target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

struct Png_Read {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, color_type = 0, compression = 0, filter = 0, interlace = 0;
    std::vector<std::string> chunk_types;
    std::vector<int> filters;  // of each row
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

    // The zlib stream (inflate checks its Adler-32), then the rows: the writer uses the filters
    // None and Up.
    const std::size_t row = std::size_t(png.width) * 3;
    std::vector<uint8_t> inflated((row + 1) * png.height);
    uLongf inflated_size = uLongf(inflated.size());
    const int status = uncompress(inflated.data(), &inflated_size, zlib.data(), uLong(zlib.size()));
    EXPECT_EQ(status, Z_OK) << "the image data does not inflate to its rows";
    EXPECT_EQ(inflated_size, inflated.size());
    if (status != Z_OK) return png;
    std::vector<uint8_t> above(row, 0);
    for (std::size_t y = 0; y < png.height; ++y) {
        const uint8_t* line = &inflated[y * (row + 1)];
        png.filters.push_back(line[0]);
        std::vector<uint8_t> pixels(line + 1, line + 1 + row);
        if (line[0] == 2)
            for (std::size_t i = 0; i < row; ++i) pixels[i] = uint8_t(pixels[i] + above[i]);
        else if (line[0] != 0)
            ADD_FAILURE() << "filter " << int(line[0]) << " of row " << y;
        png.rgb.insert(png.rgb.end(), pixels.begin(), pixels.end());
        above = pixels;
    }
    return png;
}

// A folder of the test's own, so that whatever the writer leaves in it shows.
class PngFile : public testing::Test {
protected:
    PngFile() { std::filesystem::create_directory(folder); }
    ~PngFile() override { std::filesystem::remove_all(folder); }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string text_of(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korva-png-" + std::to_string(getpid()));
    std::string path = (folder / "picture.png").string();
};

struct Image {
    const char* name;
    uint32_t width, height;
    uint32_t band;  // rows in a band of equal rows
    std::size_t min_idat_chunks;
};

void PrintTo(const Image& c, std::ostream* os) { *os << c.name; }

// Pixels that deflate cannot shrink, the same in each band of rows.
std::vector<uint8_t> pixels_of(const Image& image) {
    const std::size_t row = std::size_t(image.width) * 3;
    std::vector<uint8_t> rgb(row * image.height);
    uint32_t state = 12345;
    for (uint32_t y = 0; y < image.height; ++y) {
        uint8_t* line = &rgb[y * row];
        if (y % image.band != 0) {
            std::copy(line - row, line, line);
            continue;
        }
        for (std::size_t i = 0; i < row; ++i) line[i] = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    }
    return rgb;
}

class PngImages : public PngFile, public testing::WithParamInterface<Image> {};

TEST_P(PngImages, ReadsBackAsTheSameRgbImageWithRepeatedRowsFilteredUp) {
    const Image& image = GetParam();
    const std::vector<uint8_t> rgb = pixels_of(image);
    korva_stream::write_png(path, image.width, image.height, rgb);

    const Png_Read png = read_png(path);
    EXPECT_EQ(png.width, image.width);
    EXPECT_EQ(png.height, image.height);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.color_type, 2) << "RGB";
    EXPECT_EQ(png.compression, 0);
    EXPECT_EQ(png.filter, 0);
    EXPECT_EQ(png.interlace, 0);
    ASSERT_GE(png.chunk_types.size(), 3u);
    EXPECT_EQ(png.chunk_types.front(), "IHDR");
    EXPECT_EQ(png.chunk_types.back(), "IEND");
    EXPECT_GE(std::size_t(std::count(png.chunk_types.begin(), png.chunk_types.end(), "IDAT")),
              image.min_idat_chunks);
    EXPECT_TRUE(png.rgb == rgb) << "the pixels read back differ";
    for (std::size_t y = 0; y < png.filters.size(); ++y)
        EXPECT_EQ(png.filters[y], y % image.band == 0 ? 0 : 2) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngImages,
    // 500 x 300 noisy pixels are 450,000 bytes of image data: more than one IDAT chunk.
    testing::Values(Image{"one_pixel", 1, 1, 1, 1}, Image{"small", 5, 3, 1, 1},
                    Image{"bands_of_equal_rows", 40, 30, 7, 1},
                    Image{"all_rows_equal", 300, 200, 200, 1},
                    Image{"noise_across_chunks", 500, 300, 1, 2},
                    Image{"one_long_row", 30000, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngFile, RefusesEmptyOrMismatchedImages) {
    const std::vector<uint8_t> rgb(12);
    EXPECT_THROW(korva_stream::write_png(path, 0, 4, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 4, 0, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 2, 3, rgb), std::invalid_argument);
    EXPECT_THROW(korva_stream::write_png(path, 2, 2, nullptr), std::invalid_argument);
    EXPECT_TRUE(files().empty());
}

TEST_F(PngFile, UnwritableTargetsAreRefusedWithTheSystemsReason) {
    const std::vector<uint8_t> rgb(12);
    const std::pair<std::string, const char*> cases[] = {
        {(folder / "missing" / "x.png").string(), "No such file or directory"},
        {folder.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& [target, reason] : cases) {
        try {
            korva_stream::write_png(target, 2, 2, rgb);
            ADD_FAILURE() << target << " written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(files().empty());
    struct stat device;
    ASSERT_EQ(stat("/dev/full", &device), 0) << "a device target is written, never replaced";
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(PngFile, TargetIsReplacedOnlyByAFinishedImage) {
    std::ofstream(path) << "an earlier picture";
    const std::vector<uint8_t> row(6, 9);
    {
        korva_stream::Png_Writer abandoned(path, 2, 2);
        abandoned.add_row(row.data());
    }
    EXPECT_EQ(text_of(path), "an earlier picture");
    {
        korva_stream::Png_Writer short_of_rows(path, 2, 2);
        short_of_rows.add_row(row.data());
        EXPECT_THROW(short_of_rows.finish(), std::logic_error);
    }
    EXPECT_EQ(text_of(path), "an earlier picture");
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"}) << "a new file was left behind";

    korva_stream::Png_Writer png(path, 2, 2);
    png.add_row(row.data());
    png.add_row(row.data());
    EXPECT_THROW(png.add_row(row.data()), std::logic_error);
    EXPECT_EQ(text_of(path), "an earlier picture") << "replaced before the image was finished";
    png.finish();
    EXPECT_EQ(read_png(path).rgb, std::vector<uint8_t>(12, 9));
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});
}

TEST_F(PngFile, TargetWithTheLongestNameIsWrittenToo) {
    const std::string name(255, 'n');
    korva_stream::write_png((folder / name).string(), 1, 1, std::vector<uint8_t>(3, 1));
    EXPECT_EQ(files(), std::vector<std::string>{name});
}

}  // namespace
