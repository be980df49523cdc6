// Colour spaces, pixel formats, image creation and its refusals, validity, clearing and palettes.
#include "imaging_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <tuple>
#include <vector>

using namespace imaging_test;

namespace {

// One row of the colour-space table: the model and depth given to kvi_color_space_construct,
// whether a space should result, and the format value it must then report. The format is only
// checked for accepted rows.
struct SpaceCase {
    int model;
    int bits;
    bool accepted;
    std::uint32_t format;
};

// Lets gtest name a failing case by its model and depth instead of printing its raw bytes.
std::ostream& operator<<(std::ostream& out, const SpaceCase& c) {
    return out << "model " << c.model << ", " << c.bits << " bits";
}

class ColorSpaceCase : public testing::TestWithParam<SpaceCase> {};

// Each accepted space's format is turned into a pixel format in two steps. kvi_pixel_format_from
// gives stage 1 with the row's depth, and kvi_pixel_format_complete moves it to stage 2 with a row
// alignment of 4. ColorSpace::format() in the fixture takes the same two steps.
TEST_P(ColorSpaceCase, AcceptsOnlyTheThreeModelsAndReportsTheirFormat) {
    const SpaceCase c = GetParam();
    Storage storage = allocate(kvi_sizeof_color_space());
    KviColorSpace* space = kvi_color_space_construct(storage.get(), 1, c.model, c.bits);
    ASSERT_EQ(space != nullptr, c.accepted);
    // Refused rows end here, with nothing constructed to destroy; the storage is still freed by
    // Storage.
    if (!space) return;
    EXPECT_EQ(kvi_color_space_format(space), c.format);
    const KviPixelFormat first = kvi_pixel_format_from(kvi_color_space_format(space));
    EXPECT_EQ(first.bits_per_pixel, static_cast<std::uint32_t>(c.bits));
    EXPECT_EQ(first.stage, 1u);
    const KviPixelFormat complete = kvi_pixel_format_complete(first);
    EXPECT_EQ(complete.stage, 2u);
    EXPECT_EQ(complete.row_alignment, 4u);
    kvi_color_space_destroy(space);
}

// Three accepted pairs are listed: model 0 with 1 bit, model 1 with 8 and model 3 with 32, the
// pairs model_of gives. Five refusals follow, each pairing a model with a depth not its own or
// using model 2.
INSTANTIATE_TEST_SUITE_P(Models, ColorSpaceCase,
                         testing::Values(SpaceCase{0, 1, true, 0x001}, SpaceCase{1, 8, true, 0x108},
                                         SpaceCase{3, 32, true, 0x320}, SpaceCase{0, 8, false, 0},
                                         SpaceCase{1, 1, false, 0}, SpaceCase{3, 24, false, 0},
                                         SpaceCase{2, 8, false, 0}, SpaceCase{1, 32, false, 0}));

// The palette constructor refuses zero entries, more than 256 and a null table. A full 256-entry
// table gives a space whose format has 8 bits per pixel.
TEST(ColorSpace, PaletteSpaceTakesOneTo256EntriesAndIsIndexed) {
    std::array<std::uint32_t, 256> palette{};
    Storage storage = allocate(kvi_sizeof_color_space());
    EXPECT_EQ(kvi_palette_color_space_construct(storage.get(), 0, palette.data()), nullptr);
    EXPECT_EQ(kvi_palette_color_space_construct(storage.get(), 257, palette.data()), nullptr);
    EXPECT_EQ(kvi_palette_color_space_construct(storage.get(), 256, nullptr), nullptr);
    KviColorSpace* space = kvi_palette_color_space_construct(storage.get(), 256, palette.data());
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(kvi_color_space_format(space), 0x10108u);
    EXPECT_EQ(kvi_pixel_format_from(kvi_color_space_format(space)).bits_per_pixel, 8u);
    kvi_color_space_destroy(space);
}

// 0x218 is a value no space above reports. It yields zero bits per pixel, and completing it never
// reaches stage 2.
TEST(PixelFormat, UnknownFormatValueNeverCompletes) {
    const KviPixelFormat format = kvi_pixel_format_complete(kvi_pixel_format_from(0x218));
    EXPECT_EQ(format.bits_per_pixel, 0u);
    EXPECT_NE(format.stage, 2u);
}

// Each call changes one argument of a valid 10 x 10, 32-bit construction, and each must give null.
// The changes are: mode 4 instead of KVI_IMAGE_MODE, zero width, negative height, no colour space,
// the 1-bit space's format, and no storage.
TEST(ImageCreation, RefusesBadArgumentsWithoutConstructing) {
    ColorSpace rgb(32), mono(1);
    Storage storage = allocate(kvi_sizeof_image());
    void* s = storage.get();
    EXPECT_EQ(kvi_image_construct(s, 10, 10, rgb.get(), rgb.format(), 4), nullptr);
    EXPECT_EQ(kvi_image_construct(s, 0, 10, rgb.get(), rgb.format(), KVI_IMAGE_MODE), nullptr);
    EXPECT_EQ(kvi_image_construct(s, 10, -1, rgb.get(), rgb.format(), KVI_IMAGE_MODE), nullptr);
    EXPECT_EQ(kvi_image_construct(s, 10, 10, nullptr, rgb.format(), KVI_IMAGE_MODE), nullptr);
    EXPECT_EQ(kvi_image_construct(s, 10, 10, rgb.get(), mono.format(), KVI_IMAGE_MODE), nullptr);
    EXPECT_EQ(kvi_image_construct(nullptr, 10, 10, rgb.get(), rgb.format(), KVI_IMAGE_MODE),
              nullptr);
    // A complete format taken from the matching space is still refused once its depth no longer
    // agrees with the space's 32 bits.
    KviPixelFormat forged = rgb.format();
    forged.bits_per_pixel = 8;
    EXPECT_EQ(kvi_image_construct(s, 10, 10, rgb.get(), forged, KVI_IMAGE_MODE), nullptr);
}

// An image made with the stage-1 format exists but is invalid, and a write access is refused. Both
// change once kvi_image_set_format supplies the stage-2 format; TestImage::make likewise calls
// kvi_image_set_format after construction.
TEST(ImageCreation, FormatOfOneStepGivesAnInvalidImageUntilTheCompleteFormatIsSet) {
    ColorSpace space(8);
    Storage storage = allocate(kvi_sizeof_image());
    const KviPixelFormat first = kvi_pixel_format_from(kvi_color_space_format(space.get()));
    KviImage* image = kvi_image_construct(storage.get(), 4, 4, space.get(), first, KVI_IMAGE_MODE);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(kvi_image_valid(image));
    EXPECT_EQ(kvi_write_access_open(image, KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_TRUE(kvi_image_set_format(image, space.format()));
    EXPECT_TRUE(kvi_image_valid(image));
    KviWriteAccess* access = kvi_write_access_open(image, KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT);
    EXPECT_NE(access, nullptr);
    // As in TestImage's destructor, the access is destroyed and then its memory released with
    // std::free. The image is destroyed only after its access.
    kvi_write_access_destroy(access);
    std::free(access);
    kvi_image_destroy(image);
}

// A format of another depth is refused by kvi_image_set_format, and the image stays valid at its
// 32 bits.
TEST(ImageCreation, SetFormatOfAnotherDepthIsRefusedAndKeepsTheImage) {
    TestImage image(8, 8, 32);
    ColorSpace other(8);
    EXPECT_FALSE(kvi_image_set_format(image.image(), other.format()));
    EXPECT_TRUE(kvi_image_valid(image.image()));
    EXPECT_EQ(kvi_image_bits_per_pixel(image.image()), 32);
}

TEST(ImageCreation, WriteAccessIsRefusedForOtherArgumentsAndNullImages) {
    TestImage image(8, 8, 8);
    // Mode 2 and alignment 1 stand for any arguments other than KVI_ACCESS_WRITE and
    // KVI_ROW_ALIGNMENT.
    EXPECT_EQ(kvi_write_access_open(image.image(), 2, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_write_access_open(image.image(), KVI_ACCESS_WRITE, 1), nullptr);
    EXPECT_EQ(kvi_write_access_open(nullptr, KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_FALSE(kvi_image_valid(nullptr));
    // The destroy calls must accept null, because ~ColorSpace and ~TestImage pass pointers that
    // stay null when construction is refused.
    kvi_write_access_destroy(nullptr);
    kvi_image_destroy(nullptr);
    kvi_color_space_destroy(nullptr);
}

class ImageOfEachDepth : public testing::TestWithParam<int> {};

// 37 columns is not a multiple of 8, so a 1-bit row ends in a partly used byte. Every pixel,
// including those in that byte, must read zero after make's clear.
TEST_P(ImageOfEachDepth, NewImageReadsZeroEverywhere) {
    const int bits = GetParam();
    TestImage image(37, 5, bits);
    ASSERT_NE(image.access(), nullptr);
    EXPECT_TRUE(kvi_image_valid(image.image()));
    EXPECT_EQ(kvi_image_bits_per_pixel(image.image()), bits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(image.get(x, y), 0u) << x << "," << y;
}

TEST_P(ImageOfEachDepth, ClearAfterWritesZeroesEveryPixel) {
    const int bits = GetParam();
    TestImage image(37, 5, bits);
    fill_with_pattern(image, bits);
    // Checking the last pixel first shows the fill took effect, so the zero checks that follow
    // can't pass on an untouched image.
    ASSERT_EQ(image.get(36, 4), pattern(bits, 36, 4));
    kvi_image_clear(image.image());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(image.get(x, y), 0u) << x << "," << y;
    // The access stays usable after a clear, and a second clear still clears.
    image.set(3, 3, pattern(bits, 0, 0));
    EXPECT_EQ(image.get(3, 3), pattern(bits, 0, 0));
    kvi_image_clear(image.image());
    EXPECT_EQ(image.get(3, 3), 0u);
}

TEST_P(ImageOfEachDepth, ClearAfterTheWriteAccessIsGoneStillZeroesItsWrites) {
    const int bits = GetParam();
    TestImage image(20, 3, bits);
    // A second access is opened beside TestImage's own and destroyed before the clear. Its write
    // to (5, 1) must still be zeroed, as read through the first access.
    KviWriteAccess* second =
        kvi_write_access_open(image.image(), KVI_ACCESS_WRITE, KVI_ROW_ALIGNMENT);
    ASSERT_NE(second, nullptr);
    // Only the call matching the image's depth takes effect (see
    // WritesOfAnotherDepthThanTheImagesAreIgnored), so these three calls cover every depth: 1 for
    // 1-bit, 9 otherwise.
    kvi_set_pixel1(second, 5, 1, 1);
    kvi_set_pixel8(second, 5, 1, 9);
    kvi_set_pixel32(second, 5, 1, 9);
    kvi_write_access_destroy(second);
    std::free(second);
    ASSERT_NE(image.get(5, 1), 0u);
    kvi_image_clear(image.image());
    EXPECT_EQ(image.get(5, 1), 0u);
}

// The name generator gives test names such as Bits8.
INSTANTIATE_TEST_SUITE_P(Depths, ImageOfEachDepth, testing::Values(1, 8, 32),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Bits" + std::to_string(info.param);
                         });

TEST(Palette, PalettisedImageKeepsEntriesAfterItsColourSpaceIsGone) {
    std::array<std::uint32_t, 256> palette{};
    // Every entry gets its top byte set and a low part that differs per index; for example, index
    // 2 gives 0xFF020406.
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203);
    // Entry 254 has its top byte cleared, so a stored copy that dropped or forced that byte would
    // fail the comparison.
    palette[254] &= 0x00FFFFFFu;
    // The palette ColorSpace is a temporary in make and is destroyed once make returns. The image
    // must therefore hold its own copy of the entries.
    TestImage image(3, 3, palette);
    ASSERT_NE(image.access(), nullptr);
    EXPECT_EQ(kvi_image_bits_per_pixel(image.image()), 8);
    ASSERT_TRUE(kvi_image_has_palette(image.image()));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(kvi_image_palette_entry(image.image(), i), palette[i]);
    // An index past the last entry reads 0.
    EXPECT_EQ(kvi_image_palette_entry(image.image(), 256), 0u);
    TestImage plain(3, 3, 8);
    EXPECT_FALSE(kvi_image_has_palette(plain.image()));
}

// Sizes whose pixels no machine of ours holds, or that exceed the address space.
class TooLarge : public testing::TestWithParam<std::tuple<int, int, int>> {};

// TestImage::make returns before opening the access when kvi_image_construct refuses, so both
// pointers must stay null. The destructor then only destroys null pointers.
TEST_P(TooLarge, CreationFailsCleanly) {
    const auto [width, height, bits] = GetParam();
    TestImage image(width, height, bits);
    EXPECT_EQ(image.image(), nullptr);
    EXPECT_EQ(image.access(), nullptr);
}

// 100000 x 100000 at 4 bytes is 40 GB, and INT_MAX x 65536 at one byte is about 128 TiB. The
// INT_MAX squares overflow any int product of width and height.
INSTANTIATE_TEST_SUITE_P(Sizes, TooLarge,
                         testing::Values(std::make_tuple(100000, 100000, 32),
                                         std::make_tuple(INT_MAX, INT_MAX, 32),
                                         std::make_tuple(INT_MAX, INT_MAX, 1),
                                         std::make_tuple(INT_MAX, 65536, 8)));

TEST(LargeImage, CreatingAndClearingALargeImageTouchesNoPage) {
    const long long before = resident_bytes();
    // resident_bytes returns -1 when /proc/self/statm can't be read, so this stops the test where
    // the measure is missing.
    ASSERT_GT(before, 0);
    // 256 MiB of pixels, made and cleared as the driver does; then cleared again with the
    // write access open.
    TestImage image(8192, 8192, 32);
    ASSERT_NE(image.access(), nullptr);
    kvi_image_clear(image.image());
    // Growth under 32 MiB after two clears means clearing may not write every page of the 256 MiB.
    EXPECT_LT(resident_bytes() - before, 32ll << 20);
    // The measure sees touched pages: one write per page makes them resident.
    for (int y = 0; y < 8192; ++y) image.set(0, y, 1);
    // The 24 MiB floor shows that touched pages do register, so the bound above is meaningful.
    EXPECT_GT(resident_bytes() - before, 24ll << 20);
}

TEST(LargeImage, ReadingRowsNothingWroteTouchesNoPage) {
    TestImage image(8192, 8192, 32);  // 256 MiB
    ASSERT_NE(image.access(), nullptr);
    // The baseline is taken after creation, so only the writes and reads below count.
    const long long before = resident_bytes();
    image.set(5, 100, 0x01020304u);
    image.set(8191, 8000, 0x0A0B0C0Du);
    KviRegion* region = kvi_image_region(image.image(), 8192, 8192, 0, 0, KVI_ROW_ALIGNMENT);
    ASSERT_NE(region, nullptr);
    Storage storage = allocate(kvi_sizeof_row_descriptor());
    // 8192 pixels at 4 bytes make a 32 KiB row, which just fits the descriptor.
    KviRowDescriptor* descriptor = kvi_row_descriptor_construct(storage.get(), 8192 * 4);
    ASSERT_NE(descriptor, nullptr);
    std::uint64_t sum = 0;
    std::uint32_t last = 0;
    // The loop ends when kvi_region_read_row returns false after the last row. y counts rows from
    // the region's top, which is image row 0 here.
    for (int y = 0; kvi_region_read_row(region, descriptor); ++y) {
        const std::uint8_t* bytes = kvi_row_descriptor_bytes(descriptor);
        for (std::size_t i = 0; i < kvi_row_descriptor_length(descriptor); ++i) sum += bytes[i];
        // The last pixel of row 8000 starts at byte 8191 x 4. Copying its four bytes into a uint32
        // must give back the value written there.
        if (y == 8000) std::memcpy(&last, bytes + 8191 * 4, 4);
    }
    kvi_row_descriptor_destroy(descriptor);
    // Every other byte is zero, so the sum is just the eight bytes of the two values: 1 + 2 + 3 +
    // 4 + 10 + 11 + 12 + 13 = 56.
    EXPECT_EQ(sum, 1u + 2 + 3 + 4 + 0x0A + 0x0B + 0x0C + 0x0D);
    EXPECT_EQ(last, 0x0A0B0C0Du);
    // All 8192 rows were read, yet growth stays under 32 MiB, so reading rows that were never
    // written doesn't make them resident.
    EXPECT_LT(resident_bytes() - before, 32ll << 20);
    // Cleared, the written rows read as zero again.
    kvi_image_clear(image.image());
    EXPECT_EQ(image.get(5, 100), 0u);
}

TEST(LargeImage, ClearAfterWritesZeroesAMappedImage) {
    // 4200 x 4200 x 4 bytes is about 70.6 MB.
    TestImage image(4200, 4200, 32);  // 70 MB
    ASSERT_NE(image.access(), nullptr);
    const std::vector<std::pair<int, int>> points = {{0, 0}, {4199, 0}, {2100, 2100}, {4199, 4199}};
    // The corners and centre are set to all ones; the clear must zero them.
    for (auto [x, y] : points) image.set(x, y, 0xFFFFFFFFu);
    kvi_image_clear(image.image());
    for (auto [x, y] : points) EXPECT_EQ(image.get(x, y), 0u);
    // A write after the clear shows the access is still usable.
    image.set(17, 17, 5);
    EXPECT_EQ(image.get(17, 17), 5u);
}

// An ARCH E sheet at 720 dpi: 3.6 GB at 32 bits, held by a 64-bit process and refused cleanly by
// a 32-bit one.
TEST(LargeImage, ArchEPageAt32BitsIsHeldOn64BitAndRefusedOn32Bit) {
    // 25921 x 34561 pixels at 4 bytes is about 3.58 GB, past INT_MAX bytes. A byte offset held in
    // int would overflow for the far corner.
    TestImage image(25921, 34561, 32);
    // On a 32-bit build, only the refusal is checked.
    if (sizeof(void*) == 4) {
        EXPECT_EQ(image.image(), nullptr);
        return;
    }
    ASSERT_NE(image.access(), nullptr);
    image.set(25920, 34560, 0x12345678u);
    image.set(0, 0, 0x9ABCDEF0u);
    EXPECT_EQ(image.get(25920, 34560), 0x12345678u);
    EXPECT_EQ(image.get(0, 0), 0x9ABCDEF0u);
    // The centre was never written and reads zero.
    EXPECT_EQ(image.get(12960, 17280), 0u);
}

}  // namespace
