// Pixel storage: zeroed heap blocks for small images, anonymous mappings with huge pages for
// large ones.
#include "imaging_internal.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kvi {

namespace {

// From this size on, pixels are mapped: first touch with huge pages is several times cheaper
// than with small pages, and the kernel's zero pages make clearing free.
constexpr std::uint64_t mapping_threshold = std::uint64_t{64} << 20;

std::uint64_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

}  // namespace

std::uint64_t row_stride(int width, int bits) {
    const auto w = static_cast<std::uint64_t>(width);
    switch (bits) {
        case 1: return (w + 31) / 32 * 4;
        case 8: return (w + 3) / 4 * 4;
        default: return w * 4;
    }
}

PixelStorage::~PixelStorage() {
    std::free(m_marks);
    if (m_mapped)
        munmap(m_data, m_bytes);
    else
        std::free(m_data);
}

bool PixelStorage::allocate(std::uint64_t bytes, std::size_t rows, bool map) {
    // Pointer arithmetic over the block must stay defined, and a block larger than the machine's
    // memory would only end in the out-of-memory killer once drawn into.
    if (bytes == 0 ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) ||
        bytes > physical_memory())
        return false;
    const auto size = static_cast<std::size_t>(bytes);
    if (rows > 0) {
        m_marks = static_cast<std::uint8_t*>(std::calloc(rows, 1));
        if (!m_marks) return false;
        m_rows = rows;
    }
    if (bytes < mapping_threshold && !map) {
        m_data = static_cast<std::uint8_t*>(std::calloc(size, 1));
        m_bytes = m_data ? size : 0;
        return m_data != nullptr;
    }
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return false;
    madvise(block, size, MADV_HUGEPAGE);  // only advice: without it the pages are small
    m_data = static_cast<std::uint8_t*>(block);
    m_bytes = size;
    m_mapped = true;
    return true;
}

void PixelStorage::zero() {
    if (!m_data) return;
    if (m_marks) std::memset(m_marks, 0, m_rows);
    // Dropping the pages of a private anonymous mapping makes them read zero on the next touch.
    if (m_mapped && madvise(m_data, m_bytes, MADV_DONTNEED) == 0) return;
    std::memset(m_data, 0, m_bytes);
}

bool CompactPixels::allocate(int width, int height) {
    m_stride = static_cast<std::size_t>(row_stride(width, 8));
    m_active = m_indexes.allocate(static_cast<std::uint64_t>(m_stride) * static_cast<std::uint64_t>(height), 0, true);
    return m_active;
}

bool CompactPixels::look_up(std::uint32_t value, std::uint8_t& index) {
    std::uint32_t slot = (value * 2654435761u) >> 22;  // 10 bits: slot_count
    for (;; slot = (slot + 1) % slot_count) {
        const std::uint16_t entry = m_slots[slot];
        if (entry == 0) break;
        if (m_values[entry - 1] == value) {
            index = static_cast<std::uint8_t>(entry - 1);
            m_last_value = value;
            m_last_index = index;
            return true;
        }
    }
    if (value == 0) {  // index 0 is in no slot
        index = 0;
        return true;
    }
    if (m_count == capacity) return false;
    index = static_cast<std::uint8_t>(m_count);
    m_values[m_count] = value;
    m_slots[slot] = static_cast<std::uint16_t>(++m_count);
    m_last_value = value;
    m_last_index = index;
    return true;
}

void CompactPixels::expand(PixelStorage& full, std::size_t full_stride, int width, int height,
                           const std::uint8_t* marks) {
    for (int y = 0; y < height; ++y) {
        if (!marks[y]) continue;
        const std::uint8_t* in = row(y);
        auto* out = reinterpret_cast<std::uint32_t*>(full.data() + static_cast<std::size_t>(y) * full_stride);
        for (int x = 0; x < width; ++x) out[x] = m_values[in[x]];
    }
    m_indexes.zero();
    m_active = false;
}

void CompactPixels::reset() {
    if (!m_indexes.data()) return;
    m_indexes.zero();
    std::memset(m_values, 0, sizeof m_values);
    std::memset(m_slots, 0, sizeof m_slots);
    m_count = 1;
    m_last_value = 0;
    m_last_index = 0;
    m_active = true;
}

}  // namespace kvi
