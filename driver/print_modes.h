// The print-mode tables: one record of sixteen 32-bit words per paper type, resolution and
// cartridge option, for colour and for monochrome jobs. The records are generated from the few
// words that vary by paper; the two tables differ only in words 4 and 11.
#pragma once

#include <array>
#include <cstdint>

#include "shared_tables.h"

struct Print_Mode {
    std::int32_t words[16];
};
static_assert(sizeof(Print_Mode) == 64);

inline constexpr int cartridge_option_count = 3;
inline constexpr int print_mode_count = paper_type_count * 2 * cartridge_option_count;
static_assert(print_mode_count == 72);

// The record of a paper type, resolution and cartridge option: by paper, within it 360 dpi before
// any other resolution, within that by option. Meaningful only for positions inside the tables.
constexpr std::int32_t print_mode_index(std::int32_t resolution, std::int32_t paper_kind, std::int32_t cartridge_option) {
    return ((resolution != 360 ? 1 : 0) + paper_kind * 2) * cartridge_option_count + cartridge_option;
}

namespace print_mode_data {

// Bit n: cartridge option n.
inline constexpr std::uint8_t option_0 = 1, option_1 = 2, option_2 = 4, all_options = 7;

// The words of one paper type and resolution that differ between papers, for some options.
struct Varying_Words {
    std::int32_t paper;
    std::int32_t dpi;
    std::uint8_t options;
    std::int32_t media_code;  // word 0
    std::int32_t word7, word8, word9, word12;
    std::int16_t thickness, feed;  // word 13: low half, high half
};

inline constexpr Varying_Words varying_words[] = {
    {0, 360, all_options, 1, 360, 360, 1, 1024, 1, 0},
    {0, 720, option_0 | option_1, 279, 720, 720, 1, 1024, 1, -17},
    {0, 720, option_2, 287, 720, 720, 1, 716, 1, -17},
    {1, 360, all_options, 279, 360, 720, 3, 1024, 2, 0},
    {1, 720, all_options, 279, 720, 720, 3, 1024, 2, 0},
    {2, 360, all_options, 312, 720, 720, 1, 1024, 13, 0},
    {2, 720, all_options, 312, 720, 720, 1, 1024, 13, 0},
    {3, 360, option_0, 279, 360, 720, 1, 912, 1, -5},
    {3, 360, option_1 | option_2, 1, 720, 360, 3, 1024, 1, 12},
    {3, 720, option_0, 279, 720, 720, 1, 1024, 1, -5},
    {3, 720, option_1 | option_2, 287, 720, 720, 3, 1024, 1, -5},
    {4, 360, all_options, 310, 360, 360, 0, 1024, 1, 0},
    {4, 720, all_options, 310, 720, 720, 1, 1024, 1, 0},
    {5, 360, all_options, 311, 360, 360, 0, 1024, 2, 0},
    {5, 720, all_options, 311, 720, 720, 1, 1024, 2, 0},
    {6, 360, all_options, 306, 720, 720, 1, 1024, 2, 0},
    {6, 720, all_options, 306, 720, 720, 1, 1024, 2, 0},
    {7, 360, all_options, 281, 360, 720, 1, 1024, 0, 0},
    {7, 720, all_options, 281, 720, 720, 1, 1024, 0, 0},
    {8, 360, all_options, 275, 360, 720, 1, 1024, 0, 0},
    {8, 720, all_options, 275, 720, 720, 1, 1024, 0, 0},
    {9, 360, all_options, 293, 360, 720, 1, 1024, 0, 0},
    {9, 720, all_options, 293, 720, 720, 1, 1024, 0, 0},
    {10, 360, all_options, 294, 360, 720, 1, 1024, 0, 0},
    {10, 720, all_options, 294, 720, 720, 1, 1024, 0, 0},
    {11, 360, all_options, 1, 720, 360, 3, 1024, 0, 0},
    {11, 720, all_options, 280, 720, 720, 3, 1024, 0, 0},
};

inline constexpr std::int32_t cartridge_codes[cartridge_option_count] = {0xA111, 0xA1B1, 0xB1B1};

// Two 16-bit values in one little-endian word: the first at the lower address.
constexpr std::int32_t pack_halves(std::int16_t first, std::int16_t second) {
    const std::uint32_t bits = static_cast<std::uint16_t>(first) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16;
    return static_cast<std::int32_t>(bits);
}

constexpr std::array<Print_Mode, print_mode_count> make_print_modes(bool color) {
    std::array<Print_Mode, print_mode_count> modes{};
    for (const Varying_Words& row : varying_words) {
        for (int option = 0; option < cartridge_option_count; ++option) {
            if (!(row.options & (1 << option))) continue;
            const std::int32_t words[16] = {row.media_code, cartridge_codes[option], 7, 6, color ? 6 : 0,
                                            row.dpi, row.dpi, row.word7, row.word8, row.word9, 2,
                                            color ? 2 : 0, row.word12, pack_halves(row.thickness, row.feed),
                                            100, 0};
            Print_Mode& mode = modes[print_mode_index(row.dpi, row.paper, option)];
            for (int w = 0; w < 16; ++w) mode.words[w] = words[w];
        }
    }
    return modes;
}

// True when the rows name every record exactly once.
constexpr bool rows_cover_every_record_once() {
    int uses[print_mode_count] = {};
    for (const Varying_Words& row : varying_words)
        for (int option = 0; option < cartridge_option_count; ++option)
            if (row.options & (1 << option)) ++uses[print_mode_index(row.dpi, row.paper, option)];
    for (int count : uses)
        if (count != 1) return false;
    return true;
}
static_assert(rows_cover_every_record_once());

}  // namespace print_mode_data

inline constexpr std::array<Print_Mode, print_mode_count> color_print_modes = print_mode_data::make_print_modes(true);
inline constexpr std::array<Print_Mode, print_mode_count> mono_print_modes = print_mode_data::make_print_modes(false);

namespace print_mode_data {

constexpr bool one_of(std::int32_t value, std::int32_t a, std::int32_t b, std::int32_t c) {
    return value == a || value == b || value == c;
}

// What every record keeps, whatever its paper: the words that no paper changes are those of the
// first record; words 5 and 6 are the resolution of the record's place and word 1 the code of its
// cartridge option, three distinct codes; the varying words stay inside their sets of values;
// the monochrome table is the colour table with words 4 and 11 cleared.
constexpr bool records_sound() {
    const Print_Mode& first = color_print_modes[0];
    if (first.words[1] == color_print_modes[1].words[1] || first.words[1] == color_print_modes[2].words[1] ||
        color_print_modes[1].words[1] == color_print_modes[2].words[1])
        return false;
    for (int index = 0; index < print_mode_count; ++index) {
        const std::int32_t* color = color_print_modes[index].words;
        const std::int32_t* mono = mono_print_modes[index].words;
        const std::int32_t dpi = (index / cartridge_option_count) % 2 == 0 ? 360 : 720;
        for (int word : {2, 3, 4, 10, 11, 14, 15})
            if (color[word] != first.words[word]) return false;
        if (color[1] != color_print_modes[index % cartridge_option_count].words[1]) return false;
        if (color[5] != dpi || color[6] != dpi) return false;
        if (!one_of(color[7], 360, 720, 720) || !one_of(color[8], 360, 720, 720)) return false;
        if (!one_of(color[9], 0, 1, 3) || !one_of(color[12], 1024, 716, 912)) return false;
        for (int word = 0; word < 16; ++word)
            if (mono[word] != (word == 4 || word == 11 ? 0 : color[word])) return false;
    }
    return first.words[4] != 0 && first.words[11] != 0;
}
static_assert(records_sound());

}  // namespace print_mode_data
