// The driver's paper tables: for each device variant (0, 1) and paper source (roll, save roll,
// sheet), the host size names it recognises and, at the same positions, the paper geometry in
// dots at 360 dpi that the print-job module is told. They are made at compile time from one list
// of paper sizes, which says which variants offer each size; every table ends with "UserDefined".
#pragma once

#include <cstddef>
#include <cstdint>

// Paper sources, as the host names them "P0", "P1" and "P2".
enum Paper_Source : std::int32_t { paper_roll = 0, paper_save_roll = 1, paper_sheet = 2 };

// Dots at 360 dpi that the paper keeps free: across it on every source, and along it by source
// (save roll paper prints to its ends).
inline constexpr std::int32_t paper_side_margins = 84;
inline constexpr std::int32_t paper_length_margins[3] = {84, 0, 240};

struct Paper_Geometry {
    wchar_t name[50];                // display name; only "UserDefined" is ever compared
    std::int32_t paper_code;         // the print-job module's paper code
    std::int32_t width;              // dots at 360 dpi
    std::int32_t height;             // length along the paper, dots at 360 dpi
    std::int32_t printable_width;
    std::int32_t printable_height;
};

// A host size name and its paper, at one position of a table.
struct Paper_Entry {
    wchar_t host_name[32];
    Paper_Geometry paper;
};

inline constexpr const wchar_t user_defined_paper[] = L"UserDefined";
inline constexpr int device_variants = 2;

enum Paper_Unit { millimetres, inches };

// A paper size as it stands portrait, and the device variants that offer it: every variant from
// `first_variant` on, and the landscape roll from `landscape_from` on (`device_variants`: never).
struct Paper_Size {
    const wchar_t* host_stem;  // how its host names begin
    std::int32_t width, height;
    Paper_Unit unit;
    std::int32_t paper_code;  // portrait; a landscape roll has 256
    int first_variant;
    int landscape_from;
};

// In table order. A size lists its portrait roll first and its landscape roll right after it.
inline constexpr Paper_Size paper_sizes[] = {
    {L"A4", 210, 297, millimetres, 9, 0, 0},
    {L"A3", 297, 420, millimetres, 8, 0, 0},
    {L"A2", 420, 594, millimetres, 257, 0, 0},
    {L"A1", 594, 841, millimetres, 606, 0, 1},
    {L"A0", 841, 1189, millimetres, 605, 1, device_variants},
    {L"ANSI_B", 11, 17, inches, 262, 0, 0},
    {L"ANSI_C", 17, 22, inches, 261, 0, 0},
    {L"ANSI_D", 22, 34, inches, 611, 0, 1},
    {L"ANSI_E", 34, 44, inches, 610, 1, 1},
    {L"ARCH_A", 9, 12, inches, 256, 0, 0},
    {L"ARCH_B", 12, 18, inches, 256, 0, 0},
    {L"ARCH_C", 18, 24, inches, 256, 0, 0},
    {L"ARCH_D", 24, 36, inches, 256, 0, 1},
    {L"ARCH_E", 36, 48, inches, 256, 1, device_variants},
};

namespace paper_rules {

// A length in dots at 360 dpi, rounded to the nearest dot (no ISO length lies on a half dot).
constexpr std::int32_t dots(std::int32_t length, Paper_Unit unit) {
    return unit == inches ? length * 360 : (length * 3600 + 127) / 254;
}

constexpr bool offered(const Paper_Size& size, int device_id) { return device_id >= size.first_variant; }
constexpr bool landscape_roll(const Paper_Size& size, int device_id) { return device_id >= size.landscape_from; }

// Copies `text` behind the first `length` characters of `out`; a name too long for its buffer
// cannot be made (the compiler refuses the table).
template <std::size_t N>
constexpr std::size_t append(wchar_t (&out)[N], std::size_t length, const wchar_t* text) {
    for (; *text; ++text) {
        if (length + 1 >= N) throw "a paper name does not fit its buffer";
        out[length++] = *text;
    }
    out[length] = L'\0';
    return length;
}

// The entry of a size on a source: host name stem + suffix, display name the host name with blanks
// for underscores, and the sizes that the margins of the source leave printable.
constexpr Paper_Entry entry(const wchar_t* stem, const wchar_t* suffix, std::int32_t paper_code, std::int32_t width,
                            std::int32_t height, int source) {
    Paper_Entry e{};
    append(e.host_name, append(e.host_name, 0, stem), suffix);
    for (std::size_t i = 0; e.host_name[i]; ++i) e.paper.name[i] = e.host_name[i] == L'_' ? L' ' : e.host_name[i];
    e.paper.paper_code = paper_code;
    e.paper.width = width;
    e.paper.height = height;
    e.paper.printable_width = width - paper_side_margins;
    e.paper.printable_height = height - paper_length_margins[source];
    return e;
}

constexpr Paper_Entry user_defined_entry() {
    Paper_Entry e{};
    append(e.host_name, 0, user_defined_paper);
    append(e.paper.name, 0, user_defined_paper);
    e.paper.paper_code = 256;
    return e;
}

// Walks the entries of a device variant and paper source in table order ("UserDefined" last);
// `visit` takes each entry.
template <class Visit>
constexpr void for_each_entry(int device_id, int source, Visit&& visit) {
    for (const Paper_Size& size : paper_sizes) {
        if (!offered(size, device_id)) continue;
        const std::int32_t w = dots(size.width, size.unit), h = dots(size.height, size.unit);
        if (source == paper_roll) {
            visit(entry(size.host_stem, L"_Roll_Paper_Portrait", size.paper_code, w, h, source));
            if (landscape_roll(size, device_id))
                visit(entry(size.host_stem, L"_Roll_Paper_Landscape", 256, h, w, source));
        } else {
            visit(entry(size.host_stem, source == paper_save_roll ? L"_Save_Roll_Paper" : L"_Sheet", size.paper_code,
                        w, h, source));
        }
    }
    visit(user_defined_entry());
}

constexpr std::size_t entry_count(int device_id, int source) {
    std::size_t count = 0;
    for_each_entry(device_id, source, [&count](const Paper_Entry&) { ++count; });
    return count;
}

template <std::size_t N>
struct Paper_List {
    Paper_Entry entries[N];
};

template <int Device, int Source>
constexpr Paper_List<entry_count(Device, Source)> make_list() {
    Paper_List<entry_count(Device, Source)> list{};
    std::size_t next = 0;
    for_each_entry(Device, Source, [&](const Paper_Entry& e) { list.entries[next++] = e; });
    return list;
}

template <int Device, int Source>
inline constexpr auto list = make_list<Device, Source>();

}  // namespace paper_rules

// One table: `count` entries.
struct Paper_Table {
    const Paper_Entry* entries;
    int count;
};

template <int Device, int Source>
constexpr Paper_Table make_paper_table() {
    return Paper_Table{paper_rules::list<Device, Source>.entries,
                       static_cast<int>(paper_rules::entry_count(Device, Source))};
}

// By device variant, then paper source.
inline constexpr Paper_Table paper_tables[device_variants][3] = {
    {make_paper_table<0, paper_roll>(), make_paper_table<0, paper_save_roll>(), make_paper_table<0, paper_sheet>()},
    {make_paper_table<1, paper_roll>(), make_paper_table<1, paper_save_roll>(), make_paper_table<1, paper_sheet>()},
};

// The table of a device variant and paper source; null when either lies outside the tables.
constexpr const Paper_Table* paper_table(std::int32_t device_id, std::int32_t paper_source) {
    if (device_id < 0 || device_id >= device_variants || paper_source < 0 || paper_source > 2) return nullptr;
    return &paper_tables[device_id][paper_source];
}

// Compile-time checks of the tables.
namespace paper_rules {

constexpr bool same_text(const wchar_t* a, const wchar_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool begins_with(const wchar_t* text, const wchar_t* start) {
    for (; *start; ++text, ++start)
        if (*text != *start) return false;
    return true;
}

// Recognition keeps the last entry that the host's name begins with, so no entry of a table may
// begin with another.
constexpr bool prefix_free(const Paper_Table& table) {
    for (int i = 0; i < table.count; ++i)
        for (int j = 0; j < table.count; ++j)
            if (i != j && begins_with(table.entries[i].host_name, table.entries[j].host_name)) return false;
    return true;
}

// Every paper prints on a part of itself; "UserDefined" comes last and has no size of its own.
constexpr bool sizes_sound(const Paper_Table& table) {
    for (int i = 0; i + 1 < table.count; ++i) {
        const Paper_Geometry& p = table.entries[i].paper;
        if (same_text(p.name, user_defined_paper) || p.printable_width <= 0 || p.printable_height <= 0 ||
            p.printable_width > p.width || p.printable_height > p.height)
            return false;
    }
    const Paper_Geometry& last = table.entries[table.count - 1].paper;
    return same_text(table.entries[table.count - 1].host_name, user_defined_paper) &&
           same_text(last.name, user_defined_paper) && last.paper_code == 256 && last.width == 0 &&
           last.height == 0 && last.printable_width == 0 && last.printable_height == 0;
}

// "Nearest dot" is unambiguous: no millimetre length lies exactly on a half dot.
constexpr bool no_half_dots() {
    for (const Paper_Size& size : paper_sizes)
        if (size.unit == millimetres && ((size.width * 3600) % 254 == 127 || (size.height * 3600) % 254 == 127))
            return false;
    return true;
}

constexpr int position_of(const Paper_Table& table, const wchar_t* host_name) {
    for (int i = 0; i < table.count; ++i)
        if (same_text(table.entries[i].host_name, host_name)) return i;
    return -1;
}

constexpr bool geometry_is(const Paper_Geometry& p, std::int32_t code, std::int32_t width, std::int32_t height,
                           std::int32_t printable_width, std::int32_t printable_height) {
    return p.paper_code == code && p.width == width && p.height == height && p.printable_width == printable_width &&
           p.printable_height == printable_height;
}

}  // namespace paper_rules

static_assert(paper_rules::no_half_dots(), "a paper length on a half dot");
static_assert(paper_tables[0][paper_roll].count == 20 && paper_tables[0][paper_save_roll].count == 12 &&
                  paper_tables[0][paper_sheet].count == 12 && paper_tables[1][paper_roll].count == 27 &&
                  paper_tables[1][paper_save_roll].count == 15 && paper_tables[1][paper_sheet].count == 15,
              "the lengths of the recognised-name lists");
static_assert(paper_rules::prefix_free(paper_tables[0][0]) && paper_rules::prefix_free(paper_tables[0][1]) &&
                  paper_rules::prefix_free(paper_tables[0][2]) && paper_rules::prefix_free(paper_tables[1][0]) &&
                  paper_rules::prefix_free(paper_tables[1][1]) && paper_rules::prefix_free(paper_tables[1][2]),
              "an entry that begins with another of its table");
static_assert(paper_rules::sizes_sound(paper_tables[0][0]) && paper_rules::sizes_sound(paper_tables[0][1]) &&
                  paper_rules::sizes_sound(paper_tables[0][2]) && paper_rules::sizes_sound(paper_tables[1][0]) &&
                  paper_rules::sizes_sound(paper_tables[1][1]) && paper_rules::sizes_sound(paper_tables[1][2]),
              "a paper larger than its printable area, or a table that does not end with UserDefined");
// Worked examples: the A4 sheet, the A4 landscape roll, and ARCH D portrait roll's positions.
static_assert(paper_rules::geometry_is(paper_tables[0][paper_sheet].entries[0].paper, 9, 2976, 4209, 2892, 3969),
              "the A4 sheet");
static_assert(paper_rules::geometry_is(paper_tables[1][paper_roll].entries[1].paper, 256, 4209, 2976, 4125, 2892),
              "the A4 landscape roll");
static_assert(paper_rules::position_of(paper_tables[0][paper_roll], L"ARCH_D_Roll_Paper_Portrait") == 18 &&
                  paper_rules::position_of(paper_tables[1][paper_roll], L"ARCH_D_Roll_Paper_Portrait") == 23,
              "the ARCH D portrait roll's positions");
