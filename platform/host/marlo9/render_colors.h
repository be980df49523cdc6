// Colour helpers shared by the standard drawing helpers and the image source: the parts of a
// 32-bit host colour, nearest palette entries, and the helpers' call log.
#pragma once

#include "marlo9_render.h"

#include <cstdint>
#include <unordered_map>

namespace mx_render {

// A host colour holds blue in the lowest byte, then green and red.
inline int red_of(std::uint32_t color) noexcept { return (color >> 16) & 0xFF; }
inline int green_of(std::uint32_t color) noexcept { return (color >> 8) & 0xFF; }
inline int blue_of(std::uint32_t color) noexcept { return color & 0xFF; }
inline bool is_black(std::uint32_t color) noexcept { return (color & 0xFFFFFF) == 0; }

// The entry of `entries` (red, green, blue per entry) nearest to the colour by squared distance,
// the lowest index on a tie; `skip` is never chosen (-1: none). 0 when no entry can be chosen.
int nearest_entry(const unsigned char* entries, int count, int skip, std::uint32_t color) noexcept;

// nearest_entry with a memory of the colours already matched (images repeat their colours).
class Nearest_Entry_Cache {
public:
    Nearest_Entry_Cache(const unsigned char* entries, int count, int skip) noexcept
        : m_entries(entries), m_count(count), m_skip(skip) {}
    int operator()(std::uint32_t color);

private:
    const unsigned char* m_entries;
    int m_count;
    int m_skip;
    std::unordered_map<std::uint32_t, int> m_known;
};

// Appends a call to the log of mx_test when recording is on.
bool recording_calls() noexcept;
void record_call(mx_test::Helper_Call call);

}  // namespace mx_render
