// The row reader: a region read row by row from the top into a row descriptor, in the layouts of
// each depth; region clipping and refusal; descriptor handling.
#include "imaging_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace imaging_test;

namespace {

// A row descriptor in its own storage with room for `capacity` bytes.
class Descriptor {
public:
    // m_descriptor stays null if construction is refused, for instance for a capacity of 0.
    explicit Descriptor(std::size_t capacity) : m_storage(allocate(kvi_sizeof_row_descriptor())) {
        m_descriptor = kvi_row_descriptor_construct(m_storage.get(), capacity);
    }
    // kvi_row_descriptor_destroy accepts null (see ZeroCapacityOrNoStorageGivesNoDescriptor), so a
    // refused descriptor is destroyed without harm.
    ~Descriptor() { kvi_row_descriptor_destroy(m_descriptor); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    KviRowDescriptor* get() const { return m_descriptor; }
    // Copies the bytes of the last row read, as many as the descriptor's length reports. This is
    // empty before any successful read.
    std::vector<std::uint8_t> row() const {
        const std::uint8_t* bytes = kvi_row_descriptor_bytes(m_descriptor);
        return std::vector<std::uint8_t>(bytes, bytes + kvi_row_descriptor_length(m_descriptor));
    }

private:
    Storage m_storage;
    KviRowDescriptor* m_descriptor = nullptr;
};

// The bytes a row of the region should read as, from the pattern the image was filled with.
std::vector<std::uint8_t> expected_row(int bits, int x0, int y, int width) {
    // A 32-bit pixel gives four bytes, least significant first; an 8-bit pixel gives one byte. A
    // 1-bit row packs pixels most significant bit first and pads to whole 4-byte groups.
    std::vector<std::uint8_t> out;
    if (bits == 32) {
        for (int x = x0; x < x0 + width; ++x) {
            const std::uint32_t v = pattern(32, x, y);
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
        }
    } else if (bits == 8) {
        for (int x = x0; x < x0 + width; ++x)
            out.push_back(static_cast<std::uint8_t>(pattern(8, x, y)));
    } else {
        // Width 31 rounds to 4 bytes and width 33 to 8. The pad bits stay zero.
        out.assign((width + 31) / 32 * 4, 0);
        for (int k = 0; k < width; ++k)
            if (pattern(1, x0 + k, y)) out[k / 8] |= static_cast<std::uint8_t>(0x80 >> (k % 8));
    }
    return out;
}

struct RegionCase {
    int bits;
    int x, y, width, height;
};

std::ostream& operator<<(std::ostream& out, const RegionCase& c) {
    return out << c.bits << " bits, " << c.width << " x " << c.height << " at " << c.x << ", "
               << c.y;
}

class RowReader : public testing::TestWithParam<RegionCase> {};

// Exactly height rows must read, each matching expected_row. After that, kvi_region_has_row and
// kvi_region_read_row both answer false.
TEST_P(RowReader, ReadsTheRegionsRowsTopToBottomInTheDepthsLayout) {
    const RegionCase c = GetParam();
    constexpr int W = 70, H = 6;
    TestImage image(W, H, c.bits);
    fill_with_pattern(image, c.bits);
    KviRegion* region =
        kvi_image_region(image.image(), c.width, c.height, c.x, c.y, KVI_ROW_ALIGNMENT);
    ASSERT_NE(region, nullptr);
    // kvi_region_row_length counts pixels, not bytes.
    ASSERT_EQ(kvi_region_row_length(region), c.width);
    // Four bytes per pixel covers the row at every depth.
    Descriptor descriptor(static_cast<std::size_t>(c.width) * 4);
    for (int r = 0; r < c.height; ++r) {
        ASSERT_TRUE(kvi_region_has_row(region));
        ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
        EXPECT_EQ(descriptor.row(), expected_row(c.bits, c.x, c.y + r, c.width)) << "row " << r;
    }
    EXPECT_FALSE(kvi_region_has_row(region));
    EXPECT_FALSE(kvi_region_read_row(region, descriptor.get()));
}

// The 1-bit widths 31, 32 and 33 straddle a 4-byte boundary, and starts at x = 3 and x = 5 aren't
// byte aligned. The last case, 64 wide at x = 5, ends at column 69, the image's last.
INSTANTIATE_TEST_SUITE_P(Regions, RowReader,
                         testing::Values(RegionCase{32, 0, 0, 70, 6}, RegionCase{32, 5, 2, 9, 3},
                                         RegionCase{8, 0, 0, 70, 6}, RegionCase{8, 3, 1, 5, 4},
                                         RegionCase{1, 0, 0, 70, 6}, RegionCase{1, 0, 0, 1, 2},
                                         RegionCase{1, 0, 0, 31, 1}, RegionCase{1, 0, 0, 32, 1},
                                         RegionCase{1, 0, 0, 33, 1}, RegionCase{1, 8, 1, 45, 3},
                                         RegionCase{1, 3, 0, 45, 2}, RegionCase{1, 5, 5, 64, 1}),
                         [](const testing::TestParamInfo<RegionCase>& info) {
                             const RegionCase& c = info.param;
                             return "Bits" + std::to_string(c.bits) + "_At" + std::to_string(c.x) +
                                    "_" + std::to_string(c.y) + "_Size" + std::to_string(c.width) +
                                    "x" + std::to_string(c.height);
                         });

TEST(Region, IsClippedToTheImage) {
    TestImage image(10, 8, 8);
    fill_with_pattern(image, 8);
    // The page's whole size from a row offset: only the rows that exist are read.
    KviRegion* region = kvi_image_region(image.image(), 10, 8, 0, 3, KVI_ROW_ALIGNMENT);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(kvi_region_row_length(region), 10);
    Descriptor descriptor(40);
    int rows = 0;
    while (kvi_region_read_row(region, descriptor.get())) {
        EXPECT_EQ(descriptor.row(), expected_row(8, 0, 3 + rows, 10));
        ++rows;
    }
    // Rows 3..7 of the 8-row image exist, so five are read.
    EXPECT_EQ(rows, 5);
    // Columns -2..3 and rows -1..0 clip to columns 0..3 of row 0, so one row of 4 pixels is read.
    region = kvi_image_region(image.image(), 6, 2, -2, -1, KVI_ROW_ALIGNMENT);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(kvi_region_row_length(region), 4);
    ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
    EXPECT_EQ(descriptor.row(), expected_row(8, 0, 0, 4));
    EXPECT_FALSE(kvi_region_has_row(region));
}

// No region is made in any of these cases: a region starting at the right edge (x = 10) or below
// the last row (y = 8), one ending before column 0 (-5 + 5), zero width, alignment 1, or a null
// image. A null region has length 0 and no row.
TEST(Region, NothingInsideOrAnotherAlignmentGivesNoRegion) {
    TestImage image(10, 8, 32);
    EXPECT_EQ(kvi_image_region(image.image(), 5, 5, 10, 0, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_image_region(image.image(), 5, 5, 0, 8, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_image_region(image.image(), 5, 5, -5, 0, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_image_region(image.image(), 0, 5, 0, 0, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_image_region(image.image(), 5, 5, 0, 0, 1), nullptr);
    EXPECT_EQ(kvi_image_region(nullptr, 5, 5, 0, 0, KVI_ROW_ALIGNMENT), nullptr);
    EXPECT_EQ(kvi_region_row_length(nullptr), 0);
    EXPECT_FALSE(kvi_region_has_row(nullptr));
}

// The first region had read two rows. A new region over the same image starts again at row 0.
TEST(Region, ANewRegionRestartsReadingFromItsTop) {
    TestImage image(10, 4, 8);
    fill_with_pattern(image, 8);
    Descriptor descriptor(40);
    KviRegion* region = kvi_image_region(image.image(), 10, 4, 0, 0, KVI_ROW_ALIGNMENT);
    ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
    ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
    region = kvi_image_region(image.image(), 10, 4, 0, 0, KVI_ROW_ALIGNMENT);
    ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
    EXPECT_EQ(descriptor.row(), expected_row(8, 0, 0, 10));
}

// The region is made before the pixel is written, yet the read shows the write, so rows reflect
// the image at read time. Pixel 1 occupies bytes 4..7, least significant first.
TEST(Region, RowsReadTheImageAsItIsNow) {
    TestImage image(4, 2, 32);
    KviRegion* region = kvi_image_region(image.image(), 4, 2, 0, 0, KVI_ROW_ALIGNMENT);
    image.set(1, 0, 0x04030201u);
    Descriptor descriptor(16);
    ASSERT_TRUE(kvi_region_read_row(region, descriptor.get()));
    EXPECT_EQ(descriptor.row(),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// 10 pixels at 32 bits need 40 bytes. With capacity 39 the read returns false and copies nothing,
// so the length stays 0. The row isn't consumed either, since the 40-byte descriptor then receives
// row 0.
TEST(RowDescriptor, TooSmallForTheRowCopiesNothingAndKeepsTheRow) {
    TestImage image(10, 2, 32);
    fill_with_pattern(image, 32);
    KviRegion* region = kvi_image_region(image.image(), 10, 2, 0, 0, KVI_ROW_ALIGNMENT);
    Descriptor small(39);
    EXPECT_EQ(kvi_row_descriptor_length(small.get()), 0u);
    EXPECT_FALSE(kvi_region_read_row(region, small.get()));
    EXPECT_EQ(kvi_row_descriptor_length(small.get()), 0u);
    Descriptor enough(40);
    ASSERT_TRUE(kvi_region_read_row(region, enough.get()));
    EXPECT_EQ(enough.row(), expected_row(32, 0, 0, 10));
    // A null descriptor also returns false.
    EXPECT_FALSE(kvi_region_read_row(region, nullptr));
}

TEST(RowDescriptor, ZeroCapacityOrNoStorageGivesNoDescriptor) {
    Storage storage = allocate(kvi_sizeof_row_descriptor());
    // A capacity of zero or missing storage gives no descriptor. Asking a null descriptor for its
    // bytes gives null, and destroying it does nothing.
    EXPECT_EQ(kvi_row_descriptor_construct(storage.get(), 0), nullptr);
    EXPECT_EQ(kvi_row_descriptor_construct(nullptr, 16), nullptr);
    EXPECT_EQ(kvi_row_descriptor_bytes(nullptr), nullptr);
    kvi_row_descriptor_destroy(nullptr);
}

}  // namespace
