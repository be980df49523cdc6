// Host imaging library (KvImaging): colour spaces, pixel formats, raster images of 1, 8 and 32
// bits per pixel, write access with per-pixel writes, regions, paste and row reading.
//
// Memory: colour spaces, images and row descriptors live in storage that the caller provides
// (at least kvi_sizeof_...() bytes, aligned as std::malloc aligns); the library constructs them
// there, its destroy function ends them, and the caller then frees the storage. A write access
// is allocated by the library with std::malloc; after kvi_write_access_destroy the caller frees
// it with std::free. Destroy functions accept null.
#pragma once

#include <cstddef>
#include <cstdint>

#define KVI_API __attribute__((visibility("default")))

extern "C" {

struct KviColorSpace;
struct KviImage;
struct KviWriteAccess;
struct KviRegion;
struct KviRowDescriptor;

// The one image creation mode: the image owns its pixels and they start as zero.
constexpr int KVI_IMAGE_MODE = 5;
// The write access's mode: pixels are written (and may be read back).
constexpr int KVI_ACCESS_WRITE = 1;
// Row alignment in bytes that write access and regions assume: rows of every depth start on a
// 32-bit boundary, and a 1-bit row is padded to whole groups of 32 pixels.
constexpr int KVI_ROW_ALIGNMENT = 4;

// ---- Colour spaces ----

KVI_API std::size_t kvi_sizeof_color_space(void);
// (flag, colour model, bits per pixel): (any, 0, 1) bitonal, (any, 1, 8) indexed,
// (any, 3, 32) RGB. The flag is kept and changes nothing. Null for any other combination.
KVI_API KviColorSpace* kvi_color_space_construct(void* storage, int flag, int model,
                                                 int bits_per_pixel);
// An 8-bit indexed colour space with a palette of 1 to 256 entries (red in the lowest byte,
// then green, blue and the top byte); missing entries are 0. Null for another count.
KVI_API KviColorSpace* kvi_palette_color_space_construct(void* storage, int entry_count,
                                                         const std::uint32_t* entries);
KVI_API void kvi_color_space_destroy(KviColorSpace* space);
// Format value: bits per pixel in bits 0-7, colour model in bits 8-15, bit 16 when palettised.
KVI_API std::uint32_t kvi_color_space_format(const KviColorSpace* space);

// ---- Pixel format: a 16-byte value, derived in two steps ----

struct KviPixelFormat {
    std::uint32_t format;          // the colour space's format value
    std::uint32_t bits_per_pixel;  // 1, 8 or 32; 0 when the format value is unknown
    std::uint32_t row_alignment;   // set by the second step
    std::uint32_t stage;           // 1 after the first step, 2 when complete
};
static_assert(sizeof(KviPixelFormat) == 16, "the pixel format is a 16-byte value");

KVI_API KviPixelFormat kvi_pixel_format_from(std::uint32_t format_value);
KVI_API KviPixelFormat kvi_pixel_format_complete(KviPixelFormat format);

// ---- Images ----

KVI_API std::size_t kvi_sizeof_image(void);
// Null (nothing constructed) when the size is not positive, the format does not match the
// colour space, the mode is not KVI_IMAGE_MODE, or the pixels cannot be held: their size
// exceeds the address space or the machine's memory, or the allocation fails. A new image
// reads zero everywhere. An 8-bit image made from a palette colour space keeps the palette.
KVI_API KviImage* kvi_image_construct(void* storage, int width, int height,
                                      const KviColorSpace* space, KviPixelFormat format, int mode);
// Frees the pixels. Every write access of the image must be destroyed before.
KVI_API void kvi_image_destroy(KviImage* image);
// The image takes a format of its own depth and colour model (false otherwise, unchanged).
KVI_API bool kvi_image_set_format(KviImage* image, KviPixelFormat format);
// Every pixel becomes zero.
KVI_API void kvi_image_clear(KviImage* image);
// True when the image's format is complete (both steps).
KVI_API bool kvi_image_valid(const KviImage* image);
KVI_API int kvi_image_width(const KviImage* image);
KVI_API int kvi_image_height(const KviImage* image);
KVI_API int kvi_image_bits_per_pixel(const KviImage* image);
KVI_API bool kvi_image_has_palette(const KviImage* image);
// Palette entry 0-255 of a palettised image; 0 otherwise.
KVI_API std::uint32_t kvi_image_palette_entry(const KviImage* image, int index);

// The region of width x height pixels at (x, y), clipped to the image; null when nothing of
// it lies inside the image or the alignment is not KVI_ROW_ALIGNMENT. The image keeps one
// region: each call redefines it and restarts its row reading. It lives as long as the image.
KVI_API KviRegion* kvi_image_region(KviImage* image, int width, int height, int x, int y,
                                    int alignment);

// ---- Write access ----

// Null when the image is null or not valid, the mode is not KVI_ACCESS_WRITE, the alignment
// is not KVI_ROW_ALIGNMENT, or memory runs out.
KVI_API KviWriteAccess* kvi_write_access_open(KviImage* image, int mode, int alignment);
KVI_API void kvi_write_access_destroy(KviWriteAccess* access);

// One pixel. Writes outside the image, of another depth than the image's, or through a null
// access are ignored. A 1-bit pixel is set by any non-zero bit.
KVI_API void kvi_set_pixel1(KviWriteAccess* access, int x, int y, int bit);
KVI_API void kvi_set_pixel8(KviWriteAccess* access, int x, int y, std::uint8_t index);
KVI_API void kvi_set_pixel32(KviWriteAccess* access, int x, int y, std::uint32_t value);
// Count pixels of row y from column x rightwards, from packed bits: pixel i is bit 7 - (i mod 8)
// of byte i div 8 (most significant bit first), so the first bit lands at column x. Only the
// count bits are read; pixels outside the image are skipped.
KVI_API void kvi_put_bitonal_row(KviWriteAccess* access, int y, int x, int count,
                                 const std::uint8_t* bits);
// The pixel's value (0 or 1, an index, or the 32-bit value); 0 outside the image.
KVI_API std::uint32_t kvi_get_pixel(const KviWriteAccess* access, int x, int y);

// ---- Paste ----

// Copies the region's pixels into the destination with the region's first pixel at (x, y),
// clipped to the destination. With a non-zero flag, pixels of a palettised source whose palette
// entry has a top byte of 0 are transparent: the destination keeps its pixel there. False (and
// nothing copied) when the depths differ, an argument is null, or the region belongs to the
// destination itself.
KVI_API bool kvi_paste(KviImage* destination, const KviRegion* source, int x, int y, int flag);

// ---- Row reader: a region read from its top row down ----

// The row length in pixels (the region's width).
KVI_API int kvi_region_row_length(const KviRegion* region);
KVI_API bool kvi_region_has_row(const KviRegion* region);
// Copies the next row into the descriptor and moves on. Row layouts: 8 bits, one byte per
// pixel; 32 bits, four bytes per pixel as stored (byte 0 red, 1 green, 2 blue, 3 the top byte);
// 1 bit, packed with the most significant bit first, the region's first column in the top bit
// of byte 0, padded with clear bits to whole groups of 32 pixels. False (nothing copied, no move)
// when no row is left or the descriptor has too little room.
KVI_API bool kvi_region_read_row(KviRegion* region, KviRowDescriptor* descriptor);

// The "file descriptor": a row buffer of the given capacity in bytes, allocated by the library
// (null when it cannot). For a region, row length x 4 bytes is always enough.
KVI_API std::size_t kvi_sizeof_row_descriptor(void);
KVI_API KviRowDescriptor* kvi_row_descriptor_construct(void* storage, std::size_t capacity);
KVI_API void kvi_row_descriptor_destroy(KviRowDescriptor* descriptor);
// The bytes of the last row read, and how many there are (0 before the first read).
KVI_API const std::uint8_t* kvi_row_descriptor_bytes(const KviRowDescriptor* descriptor);
KVI_API std::size_t kvi_row_descriptor_length(const KviRowDescriptor* descriptor);

}  // extern "C"
