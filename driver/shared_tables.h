// Tables shared by the raster device and its custom-properties dialog: the custom item names, the
// option tables, the paper types, the basic and index colours, the preset key and the cartridge
// rule. Standard library only, so both subsystems can include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Text helpers for the checks below, usable where a constant is needed.
namespace table_checks {
constexpr std::size_t length(const wchar_t* text) {
    std::size_t n = 0;
    while (text[n] != L'\0') ++n;
    return n;
}
constexpr bool same(const wchar_t* a, const wchar_t* b) {
    std::size_t i = 0;
    while (a[i] != L'\0' && a[i] == b[i]) ++i;
    return a[i] == b[i];
}
// a is stem + suffix_a and b is the same stem + suffix_b.
constexpr bool same_stem(const wchar_t* a, const wchar_t* suffix_a, const wchar_t* b, const wchar_t* suffix_b) {
    if (length(a) <= length(suffix_a)) return false;
    const std::size_t stem = length(a) - length(suffix_a);
    if (length(b) != stem + length(suffix_b)) return false;
    for (std::size_t i = 0; i < stem; ++i)
        if (a[i] != b[i]) return false;
    return same(a + stem, suffix_a) && same(b + stem, suffix_b);
}
}  // namespace table_checks

// ---------------------------------------------------------------------------------------------
// Custom configuration item names
// ---------------------------------------------------------------------------------------------

inline constexpr const wchar_t* item_back_color = L"RASTER_RGB_Back_Color";
inline constexpr const wchar_t* item_change_color = L"RASTER_ChangeColor";
inline constexpr const wchar_t* item_draw_to_black = L"RASTER_Draw2Black";
// Substitution rows 1 to 3: row on, screen colour replaced, printed colour replacing it.
inline constexpr const wchar_t* item_convert_color[3] = {
    L"RASTER_ConvertColor1", L"RASTER_ConvertColor2", L"RASTER_ConvertColor3"};
inline constexpr const wchar_t* item_compare_color[3] = {
    L"RASTER_RGB_Compare1_IndexColor", L"RASTER_RGB_Compare2_IndexColor",
    L"RASTER_RGB_Compare3_IndexColor"};
inline constexpr const wchar_t* item_swap_color[3] = {
    L"RASTER_RGB_Swap1_IndexColor", L"RASTER_RGB_Swap2_IndexColor", L"RASTER_RGB_Swap3_IndexColor"};
inline constexpr const wchar_t* item_device_id = L"Device_ID";
inline constexpr const wchar_t* item_paper_kind = L"PaperKindMode";
inline constexpr const wchar_t* item_color_correct = L"ColorCorrectMode";
inline constexpr const wchar_t* item_cartridge = L"CartrigeOpt";  // the device's own spelling

// The eight values kept once per resolution.
struct Resolution_Items {
    const wchar_t* gamma;
    const wchar_t* both_side;
    const wchar_t* cut_adjust;
    const wchar_t* feed_offset;
    const wchar_t* ink_density;
    const wchar_t* path_delay;
    const wchar_t* paper_thick;
    const wchar_t* vacuum;
};

inline constexpr Resolution_Items items_360 = {
    L"GammaMode_360", L"BothSideProcess_360", L"CutAdjustMode_360", L"FeedOffset_360",
    L"InkDensity_360", L"PathDelayTime_360", L"PaperThick_360", L"VacuumIndex_360"};
inline constexpr Resolution_Items items_720 = {
    L"GammaMode_720", L"BothSideProcess_720", L"CutAdjustMode_720", L"FeedOffset_720",
    L"InkDensity_720", L"PathDelayTime_720", L"PaperThick_720", L"VacuumIndex_720"};

// Every item name, in the order of the device's item list (for code that walks them all).
inline constexpr std::array<const wchar_t*, 32> custom_item_names = {
    item_back_color, item_change_color, item_draw_to_black,
    item_convert_color[0], item_convert_color[1], item_convert_color[2],
    item_compare_color[0], item_compare_color[1], item_compare_color[2],
    item_swap_color[0], item_swap_color[1], item_swap_color[2],
    item_device_id, item_paper_kind, item_color_correct, item_cartridge,
    items_360.gamma, items_360.both_side, items_360.cut_adjust, items_360.feed_offset,
    items_360.ink_density, items_360.path_delay, items_360.paper_thick, items_360.vacuum,
    items_720.gamma, items_720.both_side, items_720.cut_adjust, items_720.feed_offset,
    items_720.ink_density, items_720.path_delay, items_720.paper_thick, items_720.vacuum};

namespace table_checks {
constexpr bool item_names_distinct() {
    for (std::size_t i = 0; i < custom_item_names.size(); ++i)
        for (std::size_t j = i + 1; j < custom_item_names.size(); ++j)
            if (same(custom_item_names[i], custom_item_names[j])) return false;
    return true;
}
constexpr bool resolution_items_pair_up() {
    const wchar_t* const at_360[] = {items_360.gamma, items_360.both_side, items_360.cut_adjust,
                                     items_360.feed_offset, items_360.ink_density, items_360.path_delay,
                                     items_360.paper_thick, items_360.vacuum};
    const wchar_t* const at_720[] = {items_720.gamma, items_720.both_side, items_720.cut_adjust,
                                     items_720.feed_offset, items_720.ink_density, items_720.path_delay,
                                     items_720.paper_thick, items_720.vacuum};
    for (int i = 0; i < 8; ++i)
        if (!same_stem(at_360[i], L"_360", at_720[i], L"_720")) return false;
    return true;
}
}  // namespace table_checks
static_assert(table_checks::item_names_distinct(), "the host finds an item by its name");
static_assert(table_checks::resolution_items_pair_up(), "a value's two items differ only in the suffix");

// ---------------------------------------------------------------------------------------------
// Option tables and paper types
// ---------------------------------------------------------------------------------------------

// A list entry: its name (at most 49 characters) and the value the device uses for it.
struct OptionEntry {
    wchar_t name[50];
    std::int32_t value;
};

// Each list ends at the first record with an empty name.
inline constexpr OptionEntry gamma_modes[] = {{L"1.5", 150}, {L"1.8", 180}, {L"2.2", 220}, {L"", 0}};
inline constexpr OptionEntry color_correct_modes[] = {{L"Photo-realistic", 0}, {L"Vivid", 2}, {L"", 0}};
inline constexpr OptionEntry cut_methods[] = {
    {L"Standard", 0}, {L"Thin Paper", 1}, {L"Very Thin Paper", 2}, {L"", 0}};

// The number of entries before the ending record (or the whole table, should it lack one).
template <std::size_t N>
constexpr int option_count(const OptionEntry (&table)[N]) {
    int count = 0;
    while (static_cast<std::size_t>(count) < N && table[count].name[0] != L'\0') ++count;
    return count;
}

namespace table_checks {
// The ending record is the last one, and no two entries share a name or a value.
template <std::size_t N>
constexpr bool option_list_sound(const OptionEntry (&table)[N]) {
    if (static_cast<std::size_t>(option_count(table)) != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        for (std::size_t j = i + 1; j + 1 < N; ++j)
            if (same(table[i].name, table[j].name) || table[i].value == table[j].value) return false;
    return true;
}
// A gamma entry's value is its name, a number with one decimal, times 100.
constexpr bool gamma_values_match_names() {
    for (int i = 0; i < option_count(gamma_modes); ++i) {
        const wchar_t* name = gamma_modes[i].name;
        if (length(name) != 3 || name[1] != L'.') return false;
        if (gamma_modes[i].value != (name[0] - L'0') * 100 + (name[2] - L'0') * 10) return false;
    }
    return true;
}
// A cut method's value is its position.
constexpr bool cut_values_are_positions() {
    for (int i = 0; i < option_count(cut_methods); ++i)
        if (cut_methods[i].value != i) return false;
    return true;
}
}  // namespace table_checks
static_assert(table_checks::option_list_sound(gamma_modes));
static_assert(table_checks::option_list_sound(color_correct_modes));
static_assert(table_checks::option_list_sound(cut_methods));
static_assert(table_checks::gamma_values_match_names());
static_assert(table_checks::cut_values_are_positions());

// The value stored at a list position; none when the position lies outside the list, so that a
// stored item value can never index past a table.
template <std::size_t N>
constexpr std::optional<std::int32_t> option_value(const OptionEntry (&table)[N], std::int32_t position) {
    if (position < 0 || position >= option_count(table)) return std::nullopt;
    return table[position].value;
}

// Paper types by position (the PaperKindMode value); the list ends at the first empty name.
inline constexpr wchar_t paper_types[][50] = {
    L"Uncoated Bond",
    L"Heavy Matte Stock",
    L"Rigid Display Card",
    L"Drawing Vellum",
    L"Polymer Sheet",
    L"Self-Stick Polymer Sheet",
    L"Coated Matte Stock",
    L"Studio Gloss Photo Stock",
    L"Studio Satin Photo Stock",
    L"Everyday Gloss Photo Stock",
    L"Everyday Satin Photo Stock",
    L"High-Shine Film",
    L""};

constexpr int count_paper_types() {
    int count = 0;
    while (paper_types[count][0] != L'\0') ++count;
    return count;
}
inline constexpr int paper_type_count = count_paper_types();

namespace table_checks {
constexpr bool paper_types_distinct() {
    for (int i = 0; i < paper_type_count; ++i)
        for (int j = i + 1; j < paper_type_count; ++j)
            if (same(paper_types[i], paper_types[j])) return false;
    return true;
}
}  // namespace table_checks
static_assert(paper_type_count == 12, "PaperKindMode runs from 0 to 11");
static_assert(std::size(paper_types) == static_cast<std::size_t>(paper_type_count) + 1, "the empty name ends the list, and nothing follows it");
static_assert(table_checks::paper_types_distinct());

// The advanced-definitions preset row (and detail key) of a paper, resolution and cartridge option:
// the x resolution counts as 720 dpi only when it is exactly 720.0.
constexpr int paper_config_key(int paper, double x_resolution, int option) {
    return paper * 8 + (x_resolution == 720.0 ? 4 : 0) + option;
}

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

// 0x00BBGGRR: red in the lowest byte.
using Color_Value = std::uint32_t;

// A row of the colour lists. The texts are the driver module's strings `string_id`. The items
// store White and Black exchanged; every other item value is the colour itself.
struct Basic_Color {
    int position;
    unsigned string_id;
    std::optional<Color_Value> item_value;  // none: the row keeps its own value
    std::optional<Color_Value> swatch;      // none: the list's custom colour
};

inline constexpr int basic_color_count = 8;  // the fixed colours; the ninth row is "Other Colors"

inline constexpr std::array<Basic_Color, basic_color_count + 1> basic_colors = {{
    {0, 3, 0x000000, 0xFFFFFF},  // White
    {1, 4, 0x0000FF, 0x0000FF},  // Red
    {2, 5, 0x00FFFF, 0x00FFFF},  // Yellow
    {3, 6, 0x00FF00, 0x00FF00},  // Green
    {4, 7, 0xFFFF00, 0xFFFF00},  // Cyan
    {5, 8, 0xFF0000, 0xFF0000},  // Blue
    {6, 9, 0xFF00FF, 0xFF00FF},  // Magenta
    {7, 10, 0xFFFFFF, 0x000000},  // Black
    {8, 11, std::nullopt, std::nullopt},  // Other Colors: print-colour lists only
}};

namespace table_checks {
// Rows in list order with the strings 3 to 11; the eight basic rows carry an item value and a
// swatch, and the item value is the swatch but for White (first) and Black (last basic row),
// which exchange theirs; so no two rows share an item value.
constexpr bool basic_colors_sound() {
    constexpr int white = 0, black = basic_color_count - 1;
    for (int i = 0; i <= basic_color_count; ++i)
        if (basic_colors[i].position != i || basic_colors[i].string_id != 3u + static_cast<unsigned>(i)) return false;
    const Basic_Color& other = basic_colors[basic_color_count];
    if (other.item_value || other.swatch) return false;
    for (int i = 0; i < basic_color_count; ++i) {
        if (!basic_colors[i].item_value || !basic_colors[i].swatch) return false;
        const int swatch_of = i == white ? black : i == black ? white : i;
        if (*basic_colors[i].item_value != *basic_colors[swatch_of].swatch) return false;
        for (int j = i + 1; j < basic_color_count; ++j)
            if (*basic_colors[i].item_value == *basic_colors[j].item_value) return false;
    }
    return *basic_colors[white].swatch != *basic_colors[black].swatch;
}
}  // namespace table_checks
static_assert(table_checks::basic_colors_sound());

constexpr std::array<Color_Value, basic_color_count> make_named_colors() {
    std::array<Color_Value, basic_color_count> colors{};
    for (int i = 0; i < basic_color_count; ++i) colors[i] = *basic_colors[i].swatch;
    return colors;
}
// The swatch colours of the eight basic colours, in list order.
inline constexpr std::array<Color_Value, basic_color_count> named_colors = make_named_colors();

// The colours of the colour picker's 256 indexes: the basic colours, two near-whites, a wheel of
// 24 hues x 5 levels x 2 shades, and six greys.
constexpr std::array<Color_Value, 256> make_index_colors() {
    std::array<Color_Value, 256> colors{};
    for (int i = 0; i < basic_color_count; ++i) colors[i] = named_colors[i];
    colors[8] = 0xFEFEFE;
    colors[9] = 0xFDFDFD;
    constexpr int percent[5] = {100, 65, 50, 30, 15};
    for (int h = 0; h < 24; ++h) {
        const int q = h / 4, k = h % 4;
        // Weights of red, green and blue in quarters.
        const int weights[6][3] = {{4, k, 0}, {4 - k, 4, 0}, {0, 4, k},
                                   {0, 4 - k, 4}, {k, 0, 4}, {4, 0, 4 - k}};
        const int* w = weights[q];
        for (int l = 0; l < 5; ++l) {
            const int p = percent[l];
            for (int s = 0; s < 2; ++s) {
                int component[3] = {};
                for (int c = 0; c < 3; ++c)
                    component[c] = s == 0 ? 255 * p * w[c] / 400 : 255 * p * (w[c] + 4) / 800;
                // A pure hue at full level would repeat a basic colour: lift its zeros to 1.
                if (k == 0 && l == 0 && s == 0)
                    for (int& value : component)
                        if (value == 0) value = 1;
                colors[10 + 10 * h + 2 * l + s] = static_cast<Color_Value>(
                    component[0] | component[1] << 8 | component[2] << 16);
            }
        }
    }
    constexpr Color_Value greys[6] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC};
    for (int i = 0; i < 6; ++i) colors[250 + i] = greys[i];
    return colors;
}
inline constexpr std::array<Color_Value, 256> index_colors = make_index_colors();

namespace table_checks {
// Every index colour once, with a zero top byte; beyond the basic colours, none equals a basic
// item value, so a stored print colour that is no basic row is always "Other Colors".
constexpr bool index_colors_sound() {
    for (std::size_t i = 0; i < index_colors.size(); ++i) {
        if (index_colors[i] >> 24 != 0) return false;
        for (std::size_t j = i + 1; j < index_colors.size(); ++j)
            if (index_colors[i] == index_colors[j]) return false;
        if (i >= basic_color_count)
            for (int row = 0; row < basic_color_count; ++row)
                if (index_colors[i] == *basic_colors[row].item_value) return false;
    }
    return true;
}
}  // namespace table_checks
static_assert(table_checks::index_colors_sound());

// ---------------------------------------------------------------------------------------------
// The cartridge rule
// ---------------------------------------------------------------------------------------------

// What a radio button's check mark becomes; `unchanged` keeps the mark it had.
enum class Check_Mark { unchanged, unticked, ticked };

// The cartridge radio buttons (options 0, 1, 2) after the rule, and the resulting option.
struct Cartridge_State {
    bool enabled[3];
    Check_Mark checked[3];
    std::int32_t option;
};

// Some papers allow only some cartridge options: enables the buttons the paper allows, moves an
// option the paper does not allow, and ticks the button of the resulting option. An option outside
// 0..2 stays as it is and ticks nothing of its own.
constexpr Cartridge_State apply_cartridge_rule(std::int32_t paper, std::int32_t option) {
    using M = Check_Mark;
    Cartridge_State state{{true, true, true}, {M::unchanged, M::unchanged, M::unchanged}, option};
    if (paper == 2 || paper == 6) {
        state.enabled[2] = false;
        state.checked[2] = M::unticked;
        if (option == 2) state.option = 0;
    } else if (paper == 4 || paper == 5) {
        state.enabled[0] = state.enabled[1] = false;
        state.checked[0] = state.checked[1] = M::unticked;
        state.checked[2] = M::ticked;  // ticked even when the option lies outside 0..2
        if (option >= 0 && option <= 2) state.option = 2;
    } else if (paper >= 7 && paper <= 11) {
        state.enabled[1] = state.enabled[2] = false;
        state.checked[1] = state.checked[2] = M::unticked;
        state.checked[0] = M::ticked;  // ticked even when the option lies outside 0..2
        if (option >= 0 && option <= 2) state.option = 0;
    }
    if (state.option >= 0 && state.option <= 2)
        for (int button = 0; button < 3; ++button)
            if (state.enabled[button])
                state.checked[button] = button == state.option ? M::ticked : M::unticked;
    return state;
}
