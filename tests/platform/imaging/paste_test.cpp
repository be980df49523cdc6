// Paste of a region into another image: placement, clipping at every edge, depth mismatch,
// transparent palette entries, and clearing after a paste.
#include "imaging_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

using namespace imaging_test;

namespace {

// Neither width is a multiple of 8, so 1-bit rows of both images end mid-byte. The 10 x 4 region
// fits the destination with room to spare.
constexpr int DW = 23, DH = 9;  // destination
constexpr int SW = 13, SH = 6;  // source image
// The pasted region: 10 x 4 pixels of the source at (2, 1).
constexpr int RX = 2, RY = 1, RW = 10, RH = 4;

// A named placement of the region's top-left corner in the destination; the name becomes part of
// the test name.
struct PasteCase {
    const char* name;
    int x;
    int y;
};

std::ostream& operator<<(std::ostream& out, const PasteCase& c) {
    return out << c.name << " at " << c.x << ", " << c.y;
}

class Paste : public testing::TestWithParam<std::tuple<int, PasteCase>> {};

TEST_P(Paste, CopiesTheRegionClippedToTheDestination) {
    const auto [bits, c] = GetParam();
    TestImage source(SW, SH, bits);
    fill_with_pattern(source, bits);
    TestImage destination(DW, DH, bits);
    // A background that every source value differs from somewhere.
    const std::uint32_t background = bits == 1 ? 1 : 0xEE;
    for (int y = 0; y < DH; ++y)
        for (int x = 0; x < DW; ++x) destination.set(x, y, background);
    // The region takes source columns 2..11 and rows 1..4.
    KviRegion* region = kvi_image_region(source.image(), RW, RH, RX, RY, KVI_ROW_ALIGNMENT);
    ASSERT_NE(region, nullptr);
    // EntirelyOutside and EntirelyAbove also return true, although nothing lands.
    ASSERT_TRUE(kvi_paste(destination.image(), region, c.x, c.y, 0));
    for (int y = 0; y < DH; ++y)
        for (int x = 0; x < DW; ++x) {
            // rx and ry give the position within the region. For Inside at (5, 2), destination (5,
            // 2) is region (0, 0), so it must hold the source pixel at (2, 1).
            const int rx = x - c.x, ry = y - c.y;
            const bool inside = rx >= 0 && rx < RW && ry >= 0 && ry < RH;
            const std::uint32_t expected = inside ? pattern(bits, RX + rx, RY + ry) : background;
            ASSERT_EQ(destination.get(x, y), expected) << "x " << x << ", y " << y;
        }
    // The source is unchanged.
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) ASSERT_EQ(source.get(x, y), pattern(bits, x, y));
}

// ClippedRightBottom at (17, 7) keeps columns 17..22 (6 of 10) and rows 7..8 (2 of 4).
// ClippedLeftTop at (-3, -2) keeps region columns 3..9 and rows 2..3. ByteAligned puts x on a byte
// boundary for 1-bit rows.
INSTANTIATE_TEST_SUITE_P(Placements, Paste,
                         testing::Combine(testing::Values(1, 8, 32),
                                          testing::Values(PasteCase{"Inside", 5, 2},
                                                          PasteCase{"AtOrigin", 0, 0},
                                                          PasteCase{"ByteAligned", 8, 3},
                                                          PasteCase{"ClippedLeftTop", -3, -2},
                                                          PasteCase{"ClippedRightBottom", 17, 7},
                                                          PasteCase{"EntirelyOutside", DW, 0},
                                                          PasteCase{"EntirelyAbove", 0, -RH})),
                         [](const testing::TestParamInfo<std::tuple<int, PasteCase>>& info) {
                             return "Bits" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// An 8-bit region pasted into 1- and 32-bit images returns false. The destinations stay as make
// cleared them, all zero.
TEST(PasteRefusal, DepthMismatchCopiesNothingAndAnswersFalse) {
    TestImage source(SW, SH, 8);
    fill_with_pattern(source, 8);
    KviRegion* region = kvi_image_region(source.image(), SW, SH, 0, 0, KVI_ROW_ALIGNMENT);
    for (int bits : {1, 32}) {
        TestImage destination(DW, DH, bits);
        EXPECT_FALSE(kvi_paste(destination.image(), region, 0, 0, 0));
        for (int y = 0; y < DH; ++y)
            for (int x = 0; x < DW; ++x) ASSERT_EQ(destination.get(x, y), 0u);
    }
}

// A null destination or region returns false. Pasting a region into its own image also returns
// false, even at (4, 0), where the target doesn't overlap the 4 x 4 region.
TEST(PasteRefusal, NullArgumentsAndTheSourceItselfAnswerFalse) {
    TestImage image(SW, SH, 32);
    KviRegion* region = kvi_image_region(image.image(), 4, 4, 0, 0, KVI_ROW_ALIGNMENT);
    EXPECT_FALSE(kvi_paste(nullptr, region, 0, 0, 0));
    EXPECT_FALSE(kvi_paste(image.image(), nullptr, 0, 0, 0));
    EXPECT_FALSE(kvi_paste(image.image(), region, 4, 0, 0));
}

// Entry 254 is transparent (top byte 0), as the shared-image drawing makes its strip palettes.
std::array<std::uint32_t, 256> strip_palette() {
    std::array<std::uint32_t, 256> palette{};
    // Each entry has its top byte set and its index in the low byte.
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    palette[254] = 0x000000FEu;
    return palette;
}

// The strip row 7, 254, 0, 254 is pasted at (1, 1) over a row of 99s. With flag 1, the pixels
// holding transparent entry 254 keep the 99 beneath them; with flag 0, the index 254 itself is
// copied. Index 0 is opaque and copies as 0 either way, and columns 0 and 5 lie outside the strip.
TEST(PastePalettised, FlagKeepsTheDestinationUnderTransparentEntries) {
    TestImage strip(4, 1, strip_palette());
    const std::uint8_t row[] = {7, 254, 0, 254};
    for (int x = 0; x < 4; ++x) strip.set(x, 0, row[x]);
    KviRegion* region = kvi_image_region(strip.image(), 4, 1, 0, 0, KVI_ROW_ALIGNMENT);
    for (int flag : {0, 1}) {
        TestImage page(6, 2, 8);
        for (int x = 0; x < 6; ++x) page.set(x, 1, 99);
        ASSERT_TRUE(kvi_paste(page.image(), region, 1, 1, flag));
        const std::uint32_t kept = flag ? 99 : 254;
        const std::uint32_t expected[] = {99, 7, kept, 0, kept, 99};
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(page.get(x, 1), expected[x]) << "flag " << flag << ", x " << x;
    }
}

// This page is built without TestImage, so no write access ever exists for it. It is cleared,
// pasted into at (2, 2), and cleared again, and then every byte of every row must read zero
// through a region.
TEST(PasteThenClear, ClearAfterAPasteIntoAnImageWithoutWriteAccessZeroesIt) {
    TestImage source(4, 4, 32);
    fill_with_pattern(source, 32);
    ColorSpace space(32);
    Storage storage = allocate(kvi_sizeof_image());
    KviImage* page =
        kvi_image_construct(storage.get(), 8, 8, space.get(), space.format(), KVI_IMAGE_MODE);
    ASSERT_NE(page, nullptr);
    kvi_image_clear(page);
    ASSERT_TRUE(
        kvi_paste(page, kvi_image_region(source.image(), 4, 4, 0, 0, KVI_ROW_ALIGNMENT), 2, 2, 0));
    kvi_image_clear(page);
    KviRegion* all = kvi_image_region(page, 8, 8, 0, 0, KVI_ROW_ALIGNMENT);
    Storage descriptor_storage = allocate(kvi_sizeof_row_descriptor());
    // 8 pixels at 4 bytes is exactly one row.
    KviRowDescriptor* descriptor = kvi_row_descriptor_construct(descriptor_storage.get(), 8 * 4);
    while (kvi_region_read_row(all, descriptor))
        for (std::size_t i = 0; i < kvi_row_descriptor_length(descriptor); ++i)
            ASSERT_EQ(kvi_row_descriptor_bytes(descriptor)[i], 0);
    kvi_row_descriptor_destroy(descriptor);
    kvi_image_destroy(page);
}

}  // namespace
