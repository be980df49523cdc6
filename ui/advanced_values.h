// The eight advanced print values, the element names of the advanced-definitions file and the
// built-in presets `advanced_defaults` (one row per paper type, resolution and cartridge option).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shared_tables.h"

// One preset, in the order of the value elements in the file and of the columns of the presets.
struct AdvancedValues {
    std::int32_t gamma;       // gamma list position
    std::int32_t bothway;     // bidirectional printing
    std::int32_t inkdensity;  // percent
    std::int32_t delaytime;   // tenths of a second per head pass
    std::int32_t feedoffset;
    std::int32_t vacuum;
    std::int32_t adjustmode;  // cut method
    std::int32_t paperthick;  // tenths of a millimetre
};

constexpr bool operator==(const AdvancedValues& a, const AdvancedValues& b) {
    return a.gamma == b.gamma && a.bothway == b.bothway && a.inkdensity == b.inkdensity &&
           a.delaytime == b.delaytime && a.feedoffset == b.feedoffset && a.vacuum == b.vacuum &&
           a.adjustmode == b.adjustmode && a.paperthick == b.paperthick;
}
constexpr bool operator!=(const AdvancedValues& a, const AdvancedValues& b) { return !(a == b); }

// A value element: its name in the file and the value it holds.
struct Value_Element {
    const char* name;
    std::int32_t AdvancedValues::*value;
};

inline constexpr std::array<Value_Element, 8> value_elements = {{
    {"gamma", &AdvancedValues::gamma},
    {"bothway", &AdvancedValues::bothway},
    {"inkdensity", &AdvancedValues::inkdensity},
    {"delaytime", &AdvancedValues::delaytime},
    {"feedoffset", &AdvancedValues::feedoffset},
    {"vacuum", &AdvancedValues::vacuum},
    {"adjustmode", &AdvancedValues::adjustmode},
    {"paperthick", &AdvancedValues::paperthick},
}};

inline constexpr const char* root_element = "korva";

// The paper elements by paper position (the order of `paper_types`).
inline constexpr std::array<const char*, 12> paper_elements = {
    "bond",        "heavymatte",  "rigidcard",   "vellum",        "Polymer",       "StickyPolymer",
    "CoatedMatte", "StudioGloss", "StudioSatin", "EverydayGloss", "EverydaySatin", "ShineFilm"};
static_assert(paper_elements.size() == static_cast<std::size_t>(paper_type_count));

// The resolution elements, 360 dpi first; each holds the blocks of cartridge options 0 to 2.
inline constexpr std::array<const char*, 2> resolution_elements = {"dpi360", "dpi720"};
inline constexpr int block_count = 3;

// The presets, row `paper_config_key(paper, x resolution, option)`: per paper eight rows, the
// four option slots at 360 dpi, then at 720 dpi; the fourth slot is never used.
// A paper's rows at one resolution stand on one line.
// clang-format off
inline constexpr std::array<AdvancedValues, 96> advanced_defaults = {{
    // bond
    {1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 1}, {},
    {1, 0, 0, 0, -17, 0, 0, 1}, {1, 0, 0, 0, -17, 0, 0, 1}, {1, 0, -30, 0, -17, 0, 0, 1}, {},
    // heavymatte
    {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {},
    {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {},
    // rigidcard
    {1, 1, 0, 0, 0, 0, 0, 13}, {1, 1, 0, 0, 0, 0, 0, 13}, {1, 1, 0, 0, 0, 0, 0, 13}, {},
    {1, 0, 0, 0, 0, 0, 0, 13}, {1, 0, 0, 0, 0, 0, 0, 13}, {1, 0, 0, 0, 0, 0, 0, 13}, {},
    // vellum
    {1, 1, -11, 0, -5, 0, 0, 1}, {1, 1, 0, 0, 12, 0, 0, 1}, {1, 1, 0, 0, 12, 0, 0, 1}, {},
    {1, 0, 0, 0, -5, 0, 0, 1}, {1, 0, 0, 0, -5, 0, 0, 1}, {1, 0, 0, 0, -5, 0, 0, 1}, {},
    // Polymer
    {1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 1}, {},
    {1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 1}, {},
    // StickyPolymer
    {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {},
    {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {},
    // CoatedMatte
    {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 2}, {},
    {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 0, 2}, {},
    // StudioGloss
    {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {},
    {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {},
    // StudioSatin
    {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {},
    {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {},
    // EverydayGloss
    {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {},
    {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {},
    // EverydaySatin
    {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {},
    {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {},
    // ShineFilm
    {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {},
    {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {},
}};
// clang-format on

namespace table_checks {
// Every key of a paper, resolution and used option names a row, and the unused slots are zero.
constexpr bool advanced_defaults_sound() {
    if (advanced_defaults.size() != static_cast<std::size_t>(paper_config_key(paper_type_count, 360.0, 0)))
        return false;
    for (int paper = 0; paper < paper_type_count; ++paper)
        for (double resolution : {360.0, 720.0}) {
            const AdvancedValues& unused =
                advanced_defaults[paper_config_key(paper, resolution, block_count)];
            for (const Value_Element& element : value_elements)
                if (unused.*element.value != 0) return false;
        }
    return true;
}
}  // namespace table_checks
static_assert(table_checks::advanced_defaults_sound());
