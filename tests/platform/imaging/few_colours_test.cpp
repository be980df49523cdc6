// Large 32-bit images drawn with few colours: they keep to a quarter of the memory, and the first
// colour beyond their room keeps every pixel while the image moves into its full storage.
#include "imaging_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace imaging_test;

namespace {

constexpr int side = 4096;  // 64 MiB at 32 bits: large enough to be mapped

// Every row of a region as 32-bit values.
std::vector<std::vector<std::uint32_t>> read_rows(KviImage* image, int width, int height, int x, int y) {
    std::vector<std::vector<std::uint32_t>> rows;
    KviRegion* region = kvi_image_region(image, width, height, x, y, KVI_ROW_ALIGNMENT);
    if (!region) return rows;
    Storage storage = allocate(kvi_sizeof_row_descriptor());
    KviRowDescriptor* descriptor =
        kvi_row_descriptor_construct(storage.get(), static_cast<std::size_t>(width) * 4);
    while (kvi_region_read_row(region, descriptor)) {
        std::vector<std::uint32_t> row(kvi_row_descriptor_length(descriptor) / 4);
        std::memcpy(row.data(), kvi_row_descriptor_bytes(descriptor), row.size() * 4);
        rows.push_back(row);
    }
    kvi_row_descriptor_destroy(descriptor);
    return rows;
}

TEST(FewColours, ALargeImageOfFewColoursTouchesAQuarterOfItsPixelsBytes) {
    TestImage image(side, side, 32);
    ASSERT_NE(image.access(), nullptr);
    const long long before = resident_bytes();
    // 1024 whole rows in three colours: 16 MiB at four bytes a pixel.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < side; ++x) image.set(x, y, 0xFF000000u | static_cast<std::uint32_t>(x % 3));
    EXPECT_LT(resident_bytes() - before, 10ll << 20);
    EXPECT_EQ(image.get(4095, 1023), 0xFF000000u);
    EXPECT_EQ(image.get(4094, 0), 0xFF000002u);
    EXPECT_EQ(image.get(0, 1024), 0u);
}

TEST(FewColours, TheColourBeyondTheRoomKeepsEveryPixelWritten) {
    TestImage image(side, side, 32);
    ASSERT_NE(image.access(), nullptr);
    // 300 colours along a diagonal, one on each row, and a row of the first colour.
    auto colour = [](int i) { return 0x01000001u * static_cast<std::uint32_t>(i + 1) ^ 0x00ABCDEFu; };
    for (int i = 0; i < 300; ++i) image.set(i * 13, i * 11, colour(i));
    for (int x = 0; x < side; ++x) image.set(x, 4000, colour(0));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(image.get(i * 13, i * 11), colour(i)) << i;
    EXPECT_EQ(image.get(1, 4000), colour(0));
    EXPECT_EQ(image.get(1, 0), 0u);
    const auto rows = read_rows(image.image(), side, side, 0, 0);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(side));
    EXPECT_EQ(rows[11 * 255][13 * 255], colour(255));
    EXPECT_EQ(rows[11 * 299][13 * 299], colour(299));
    EXPECT_EQ(rows[4000][4095], colour(0));
    EXPECT_EQ(rows[5][5], 0u);
    // Cleared, it reads zero and takes few colours compactly again.
    kvi_image_clear(image.image());
    EXPECT_EQ(image.get(13 * 299, 11 * 299), 0u);
    image.set(7, 7, 0x12345678u);
    EXPECT_EQ(image.get(7, 7), 0x12345678u);
}

TEST(FewColours, PasteCarriesValuesIntoAndOutOfALargeImage) {
    TestImage large(side, side, 32);
    TestImage small(40, 30, 32);
    ASSERT_NE(large.access(), nullptr);
    fill_with_pattern(small, 32);  // 1,200 different values: beyond the large image's room
    large.set(0, 0, 0x55u);
    KviRegion* from_small = kvi_image_region(small.image(), 40, 30, 0, 0, KVI_ROW_ALIGNMENT);
    ASSERT_TRUE(kvi_paste(large.image(), from_small, 100, 200, 0));
    EXPECT_EQ(large.get(0, 0), 0x55u);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(large.get(100 + x, 200 + y), pattern(32, x, y));

    TestImage other(side, side, 32);
    other.set(3, 4, 0xCAFEu);
    TestImage copy(10, 10, 32);
    KviRegion* from_large = kvi_image_region(other.image(), 10, 10, 0, 0, KVI_ROW_ALIGNMENT);
    ASSERT_TRUE(kvi_paste(copy.image(), from_large, 0, 0, 0));
    EXPECT_EQ(copy.get(3, 4), 0xCAFEu);
    EXPECT_EQ(copy.get(4, 3), 0u);
}

}  // namespace
