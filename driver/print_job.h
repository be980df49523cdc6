// The print job: the records handed to the print-job module with each band, and the conversion of
// page-image rows into band rows.
#pragma once

#include <kvimaging.h>

#include <cstdint>

struct Band_Size_Record {
    std::int32_t zero_0 = 0, zero_1 = 0;
    std::int32_t width = 0;  // pixels per row
    std::int32_t rows = 0;   // 2, or 1 for a last odd row
};

struct Band_Data_Record {
    std::int32_t bytes_per_row = 0;
    const std::uint8_t* rows = nullptr;  // first row; the second follows bytes_per_row later
};

struct Band_Rectangle {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct Zero_Record {
    std::int16_t zero_0 = 0, zero_1 = 0;
    std::int32_t zero_2 = 0, zero_3 = 0;
};

static_assert(sizeof(Band_Size_Record) == 16 && sizeof(Band_Rectangle) == 16 && sizeof(Zero_Record) == 12,
              "band records");
#if defined(__i386__)
static_assert(sizeof(Band_Data_Record) == 8, "band data record with a 32-bit address");
#endif

// The page image's rows from the top: its region serves as the reader, and a descriptor of the
// imaging library holds the row last read. The descriptor is the reader's own.
class Row_Reader {
public:
    Row_Reader(KviRegion* region);
    ~Row_Reader();
    Row_Reader(const Row_Reader&) = delete;
    Row_Reader& operator=(const Row_Reader&) = delete;

    bool usable() const noexcept { return m_region && m_descriptor; }
    KviRegion* region() const noexcept { return m_region; }
    KviRowDescriptor* descriptor() const noexcept { return m_descriptor; }

private:
    KviRegion* m_region;
    KviRowDescriptor* m_descriptor = nullptr;
};

// Row depths of the page image: 8 (palette indexes), 24 (RGB pixels of four bytes), 1 (bits).
int row_depth_of(int color_system);

// Converts the reader's next row into n band pixels (red, green, blue, 0) at destination, between
// `margin` white pixels on each side; false when the reader has no further row.
bool extract_band_row(Row_Reader& reader, int n, int depth, int grey, std::uint8_t* destination, int margin);
