// Pixel writes through the write access: single pixels of each depth, writes outside the image or
// of another depth, null access, and packed bitonal rows.
#include "imaging_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

using namespace imaging_test;

namespace {

// 37 columns leave a partly used last byte in each 1-bit row.
constexpr int W = 37, H = 5;

class PixelsOfEachDepth : public testing::TestWithParam<int> {};

TEST_P(PixelsOfEachDepth, SetPixelsReadBackAndLeaveTheOthersAlone) {
    const int bits = GetParam();
    TestImage image(W, H, bits);
    ASSERT_NE(image.access(), nullptr);
    fill_with_pattern(image, bits);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(image.get(x, y), pattern(bits, x, y)) << x << "," << y;
    // Overwriting one pixel changes only that pixel.
    const std::uint32_t old = pattern(bits, 9, 2);
    // other always differs from old: 1 - old flips the bitonal value, XOR 0xFF flips all 8 bits,
    // and ~old flips all 32.
    const std::uint32_t other = bits == 1 ? 1 - old : bits == 8 ? old ^ 0xFF : ~old;
    image.set(9, 2, other);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(image.get(x, y), x == 9 && y == 2 ? other : pattern(bits, x, y))
                << x << "," << y;
}

TEST_P(PixelsOfEachDepth, WritesOutsideTheImageAreIgnored) {
    const int bits = GetParam();
    TestImage image(W, H, bits);
    // The list covers points just past each edge and a corner, plus the int extremes, whose byte
    // offsets don't fit in int. {W, H - 2} lies past the right edge of a row that exists, so a
    // write there must not wrap into the next row.
    const std::vector<std::pair<int, int>> outside = {
        {-1, 0},    {W, 0},       {W, H - 2},   {0, -1},      {0, H},       {-1, -1},
        {W + 3, 0}, {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}, {INT_MAX, INT_MAX}};
    for (auto [x, y] : outside) {
        image.set(x, y, bits == 1 ? 1 : 0xFF);
        // Reads outside the image return 0.
        EXPECT_EQ(image.get(x, y), 0u);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(image.get(x, y), 0u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelsOfEachDepth, testing::Values(1, 8, 32),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Bits" + std::to_string(info.param);
                         });

TEST(PixelWrites, WritesOfAnotherDepthThanTheImagesAreIgnored) {
    for (int bits : {1, 8, 32}) {
        TestImage image(W, H, bits);
        // The call matching the image's depth writes 0. Any non-zero value on row 1 can therefore
        // only come from a call of another depth, and those calls must be ignored.
        kvi_set_pixel1(image.access(), 1, 1, bits == 1 ? 0 : 1);
        kvi_set_pixel8(image.access(), 2, 1, bits == 8 ? 0 : 0xFF);
        kvi_set_pixel32(image.access(), 3, 1, bits == 32 ? 0 : 0xFFFFFFFFu);
        for (int x = 0; x < W; ++x) EXPECT_EQ(image.get(x, 1), 0u) << bits << " bits, x " << x;
    }
}

// Every write call ignores a null access, and the reader returns 0 for it.
TEST(PixelWrites, NullAccessIgnoresWritesAndReadsZero) {
    const std::uint8_t bits[] = {0xFF};
    kvi_set_pixel1(nullptr, 0, 0, 1);
    kvi_set_pixel8(nullptr, 0, 0, 1);
    kvi_set_pixel32(nullptr, 0, 0, 1);
    kvi_put_bitonal_row(nullptr, 0, 0, 8, bits);
    EXPECT_EQ(kvi_get_pixel(nullptr, 0, 0), 0u);
}

TEST(PixelWrites, BitonalPixelIsSetByAnyNonZeroBitAndClearedByZero) {
    TestImage image(W, H, 1);
    // 2 has bit 0 clear and still sets the pixel, so any non-zero value counts, not only bit 0.
    image.set(4, 0, 2);
    kvi_set_pixel1(image.access(), 5, 0, -1);
    EXPECT_EQ(image.get(4, 0), 1u);
    EXPECT_EQ(image.get(5, 0), 1u);
    kvi_set_pixel1(image.access(), 4, 0, 0);
    EXPECT_EQ(image.get(4, 0), 0u);
    EXPECT_EQ(image.get(5, 0), 1u);
}

struct RowCase {
    const char* name;
    int x;
    int count;
    // Backgrounds alternate between 0 and 1 across the cases, so both set and cleared source bits
    // are seen to replace the old value.
    std::uint32_t background;  // every pixel's value before the row is put
};

std::ostream& operator<<(std::ostream& out, const RowCase& c) {
    return out << c.name << ": x " << c.x << ", count " << c.count;
}

class BitonalRow : public testing::TestWithParam<RowCase> {};

// Source bits: pixel i is bit 7 - i % 8 of byte i / 8.
const std::vector<std::uint8_t> row_bits = {0xA5, 0x3C, 0xF0, 0x81, 0x5A, 0xFF, 0x00, 0x96};

// For example, pixel 10 is bit 5 of byte 1.
bool source_bit(int i) { return (row_bits[i / 8] >> (7 - i % 8)) & 1; }

// Bits go to row 2 from column x onward. Other rows, and columns outside x..x + count - 1, keep
// the background. For a negative x, the first -x source bits are dropped, not shifted in.
TEST_P(BitonalRow, PutsCountBitsFromColumnXMostSignificantFirst) {
    const RowCase c = GetParam();
    TestImage image(W, H, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) image.set(x, y, c.background);
    kvi_put_bitonal_row(image.access(), 2, c.x, c.count, row_bits.data());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // i is the source bit index. For ClippedLeftUnaligned at x = -3, column 0 takes source
            // bit 3.
            const int i = x - c.x;
            const std::uint32_t expected =
                y == 2 && i >= 0 && i < c.count ? source_bit(i) : c.background;
            ASSERT_EQ(image.get(x, y), expected) << "x " << x << ", y " << y;
        }
}

// ClippedRight at 24 with 40 bits keeps 13 of them, columns 24..36. EntirelyRight, EntirelyLeft
// and NoPixels must leave the image untouched.
INSTANTIATE_TEST_SUITE_P(
    Rows, BitonalRow,
    testing::Values(RowCase{"WholeBytesAtZero", 0, 32, 0}, RowCase{"PartialLastByte", 0, 11, 1},
                    RowCase{"PartialLastByteOnClear", 8, 13, 0},
                    RowCase{"UnalignedStart", 3, 20, 1}, RowCase{"UnalignedShort", 5, 3, 0},
                    RowCase{"ClippedLeftAligned", -8, 30, 1},
                    RowCase{"ClippedLeftUnaligned", -3, 12, 0}, RowCase{"ClippedRight", 24, 40, 1},
                    RowCase{"ClippedBothSides", -5, 64, 0}, RowCase{"EntirelyRight", W, 8, 1},
                    RowCase{"EntirelyLeft", -20, 16, 0}, RowCase{"NoPixels", 4, 0, 1}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Rows -1 and H lie outside the image, a null source writes nothing, and an 8-bit image takes no
// bitonal row. All pixels of both images stay zero.
TEST(BitonalRowPut, RowsOutsideTheImageOrOfAnotherDepthAreIgnored) {
    TestImage mono(W, H, 1);
    kvi_put_bitonal_row(mono.access(), -1, 0, 32, row_bits.data());
    kvi_put_bitonal_row(mono.access(), H, 0, 32, row_bits.data());
    kvi_put_bitonal_row(mono.access(), 0, 0, 32, nullptr);
    TestImage grey(W, H, 8);
    kvi_put_bitonal_row(grey.access(), 0, 0, 32, row_bits.data());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(mono.get(x, y), 0u);
            ASSERT_EQ(grey.get(x, y), 0u);
        }
}

}  // namespace
