// The page image wrapper over the imaging library.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "raster_buffer.h"

namespace {

std::uint32_t pixel(const Raster_Buffer& buffer, int x, int y) {
    return kvi_get_pixel(buffer.write_access(), x, y);
}

TEST(RasterBuffer, NewBufferIsEmptyAndReleaseIsSafeRepeatedly) {
    Raster_Buffer buffer;
    EXPECT_EQ(buffer.image(), nullptr);
    EXPECT_EQ(buffer.write_access(), nullptr);
    EXPECT_FALSE(buffer.is_valid());
    buffer.release();
    buffer.release();
    EXPECT_EQ(buffer.image(), nullptr);
    EXPECT_EQ(buffer.width(), 0);
}

struct KindCase {
    int kind;
    int bits;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.bits << "bit"; }

class RasterBufferKind : public testing::TestWithParam<KindCase> {};

TEST_P(RasterBufferKind, NewImageReadsZeroAndTakesPixels) {
    Raster_Buffer buffer;
    KviWriteAccess* access = buffer.allocate(37, 5, GetParam().kind, 1);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access, buffer.write_access());
    EXPECT_TRUE(buffer.is_valid());
    EXPECT_EQ(kvi_image_bits_per_pixel(buffer.image()), GetParam().bits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(pixel(buffer, x, y), 0u) << x << "," << y;

    if (GetParam().kind == RASTER_KIND_RGB32) {
        const std::uint32_t values[3] = {0x00FFFFFF, 0x11223344, 1};
        buffer.set_rgb32_pixels(34, 4, 3, values);
        EXPECT_EQ(pixel(buffer, 35, 4), 0x11223344u);
        EXPECT_EQ(pixel(buffer, 36, 4), 1u);
    } else if (GetParam().kind == RASTER_KIND_BITONAL) {
        const std::uint8_t bits[2] = {0xA0, 0x80};  // pixels 0, 2 and 8 set
        buffer.put_bitonal_row(3, 2, 9, bits);
        EXPECT_EQ(pixel(buffer, 3, 2), 1u);
        EXPECT_EQ(pixel(buffer, 4, 2), 0u);
        EXPECT_EQ(pixel(buffer, 5, 2), 1u);
        EXPECT_EQ(pixel(buffer, 11, 2), 1u);
        EXPECT_EQ(pixel(buffer, 12, 2), 0u);
    }
    buffer.clear();
    EXPECT_EQ(pixel(buffer, 35, 4), 0u);
    EXPECT_EQ(pixel(buffer, 3, 2), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RasterBufferKind,
                         testing::Values(KindCase{RASTER_KIND_BITONAL, 1}, KindCase{RASTER_KIND_INDEX8, 8},
                                         KindCase{RASTER_KIND_RGB32, 32}),
                         testing::PrintToStringParamName());

TEST(RasterBuffer, KindTwoIsRefusedAndLeavesTheBufferEmpty) {
    Raster_Buffer buffer;
    ASSERT_NE(buffer.allocate(4, 4, RASTER_KIND_RGB32, 1), nullptr);
    EXPECT_EQ(buffer.allocate(4, 4, 2, 1), nullptr);
    EXPECT_EQ(buffer.image(), nullptr);
    EXPECT_EQ(buffer.write_access(), nullptr);
}

TEST(RasterBuffer, SecondAllocateReplacesTheImage) {
    Raster_Buffer buffer;
    ASSERT_NE(buffer.allocate(4, 4, RASTER_KIND_RGB32, 1), nullptr);
    buffer.set_rgb32_pixel(1, 1, 0x123456);
    ASSERT_NE(buffer.allocate(6, 3, RASTER_KIND_RGB32, 1), nullptr);
    EXPECT_EQ(buffer.width(), 6);
    EXPECT_EQ(buffer.height(), 3);
    EXPECT_EQ(kvi_image_width(buffer.image()), 6);
    EXPECT_EQ(pixel(buffer, 1, 1), 0u);
}

TEST(RasterBuffer, SizeIsKeptAfterRelease) {
    Raster_Buffer buffer;
    ASSERT_NE(buffer.allocate(8, 2, RASTER_KIND_INDEX8, 1), nullptr);
    buffer.release();
    EXPECT_EQ(buffer.image(), nullptr);
    EXPECT_EQ(buffer.width(), 8);
    EXPECT_EQ(buffer.height(), 2);
}

TEST(RasterBuffer, PalettizedImageKeepsItsPaletteAndStartsAtIndexZero) {
    std::array<std::uint32_t, Raster_Buffer::palette_size> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    Raster_Buffer buffer;
    ASSERT_NE(buffer.allocate_palettized(5, 5, palette.data()), nullptr);
    EXPECT_TRUE(kvi_image_has_palette(buffer.image()));
    EXPECT_EQ(kvi_image_palette_entry(buffer.image(), 200), 0xFF0000C8u);
    EXPECT_EQ(pixel(buffer, 4, 4), 0u);
    const std::uint8_t indexes[2] = {7, 9};
    buffer.set_index8_pixels(3, 0, 2, indexes);
    EXPECT_EQ(pixel(buffer, 3, 0), 7u);
    EXPECT_EQ(pixel(buffer, 4, 0), 9u);
}

TEST(RasterBuffer, ImageTooLargeForMemoryGivesNoImageAndNoCrash) {
    Raster_Buffer buffer;
    EXPECT_EQ(buffer.allocate(100000, 100000, RASTER_KIND_RGB32, 1), nullptr);
    EXPECT_EQ(buffer.image(), nullptr);
    EXPECT_FALSE(buffer.is_valid());
}

TEST(RasterBuffer, RegionOfAnotherImagePastesAtTheOrigin) {
    Raster_Buffer page, strip;
    ASSERT_NE(page.allocate(10, 10, RASTER_KIND_RGB32, 1), nullptr);
    ASSERT_NE(strip.allocate(2, 2, RASTER_KIND_RGB32, 1), nullptr);
    strip.set_rgb32_pixel(1, 1, 0xABCDEF);
    KviRegion* region = strip.region(2, 2, 0, 0);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(page.paste(region, 4, 6, 0));
    EXPECT_EQ(pixel(page, 5, 7), 0xABCDEFu);
    Raster_Buffer empty;
    EXPECT_FALSE(empty.paste(region, 0, 0, 0));
    EXPECT_EQ(empty.region(1, 1, 0, 0), nullptr);
}

}  // namespace
