// The driver's paper tables: for each device variant (0, 1) and paper source (roll, save roll,
// sheet), the host size names it recognises and, at the same positions, the paper geometry in
// dots at 360 dpi that the print-job module is told. Every table ends with "UserDefined".
#pragma once

#include <cstddef>
#include <cstdint>

// Paper sources, as the host names them "P0", "P1" and "P2".
enum Paper_Source : std::int32_t { paper_roll = 0, paper_save_roll = 1, paper_sheet = 2 };

struct Paper_Geometry {
    wchar_t name[50];                // display name; only "UserDefined" is ever compared
    std::int32_t paper_code;         // the print-job module's paper code
    std::int32_t width;              // dots at 360 dpi
    std::int32_t height;             // length along the paper, dots at 360 dpi
    std::int32_t printable_width;
    std::int32_t printable_height;
};

inline constexpr const wchar_t user_defined_paper[] = L"UserDefined";

// Widths lose 84 dots to the side margins; lengths lose 84 on roll paper, nothing on save roll
// paper and 240 on sheets (at 360 dpi). A landscape roll paper has paper code 256. The last
// record, "UserDefined", has no size of its own: the host's printable area gives it.

// Device variant 0, roll paper.
inline constexpr const wchar_t* device0_roll_names[] = {
    L"A4_Roll_Paper_Portrait", L"A4_Roll_Paper_Landscape", L"A3_Roll_Paper_Portrait",
    L"A3_Roll_Paper_Landscape", L"A2_Roll_Paper_Portrait", L"A2_Roll_Paper_Landscape",
    L"A1_Roll_Paper_Portrait", L"ANSI_B_Roll_Paper_Portrait", L"ANSI_B_Roll_Paper_Landscape",
    L"ANSI_C_Roll_Paper_Portrait", L"ANSI_C_Roll_Paper_Landscape", L"ANSI_D_Roll_Paper_Portrait",
    L"ARCH_A_Roll_Paper_Portrait", L"ARCH_A_Roll_Paper_Landscape", L"ARCH_B_Roll_Paper_Portrait",
    L"ARCH_B_Roll_Paper_Landscape", L"ARCH_C_Roll_Paper_Portrait", L"ARCH_C_Roll_Paper_Landscape",
    L"ARCH_D_Roll_Paper_Portrait", L"UserDefined",
};
inline constexpr Paper_Geometry device0_roll_papers[] = {
    {L"A4 Roll Paper Portrait", 9, 2976, 4209, 2892, 4125},
    {L"A4 Roll Paper Landscape", 256, 4209, 2976, 4125, 2892},
    {L"A3 Roll Paper Portrait", 8, 4209, 5953, 4125, 5869},
    {L"A3 Roll Paper Landscape", 256, 5953, 4209, 5869, 4125},
    {L"A2 Roll Paper Portrait", 257, 5953, 8419, 5869, 8335},
    {L"A2 Roll Paper Landscape", 256, 8419, 5953, 8335, 5869},
    {L"A1 Roll Paper Portrait", 606, 8419, 11920, 8335, 11836},
    {L"ANSI B Roll Paper Portrait", 262, 3960, 6120, 3876, 6036},
    {L"ANSI B Roll Paper Landscape", 256, 6120, 3960, 6036, 3876},
    {L"ANSI C Roll Paper Portrait", 261, 6120, 7920, 6036, 7836},
    {L"ANSI C Roll Paper Landscape", 256, 7920, 6120, 7836, 6036},
    {L"ANSI D Roll Paper Portrait", 611, 7920, 12240, 7836, 12156},
    {L"ARCH A Roll Paper Portrait", 256, 3240, 4320, 3156, 4236},
    {L"ARCH A Roll Paper Landscape", 256, 4320, 3240, 4236, 3156},
    {L"ARCH B Roll Paper Portrait", 256, 4320, 6480, 4236, 6396},
    {L"ARCH B Roll Paper Landscape", 256, 6480, 4320, 6396, 4236},
    {L"ARCH C Roll Paper Portrait", 256, 6480, 8640, 6396, 8556},
    {L"ARCH C Roll Paper Landscape", 256, 8640, 6480, 8556, 6396},
    {L"ARCH D Roll Paper Portrait", 256, 8640, 12960, 8556, 12876},
    {L"UserDefined", 256, 0, 0, 0, 0},
};
// Device variant 0, save roll paper.
inline constexpr const wchar_t* device0_save_roll_names[] = {
    L"A4_Save_Roll_Paper", L"A3_Save_Roll_Paper", L"A2_Save_Roll_Paper", L"A1_Save_Roll_Paper",
    L"ANSI_B_Save_Roll_Paper", L"ANSI_C_Save_Roll_Paper", L"ANSI_D_Save_Roll_Paper",
    L"ARCH_A_Save_Roll_Paper", L"ARCH_B_Save_Roll_Paper", L"ARCH_C_Save_Roll_Paper",
    L"ARCH_D_Save_Roll_Paper", L"UserDefined",
};
inline constexpr Paper_Geometry device0_save_roll_papers[] = {
    {L"A4 Save Roll Paper", 9, 2976, 4209, 2892, 4209},
    {L"A3 Save Roll Paper", 8, 4209, 5953, 4125, 5953},
    {L"A2 Save Roll Paper", 257, 5953, 8419, 5869, 8419},
    {L"A1 Save Roll Paper", 606, 8419, 11920, 8335, 11920},
    {L"ANSI B Save Roll Paper", 262, 3960, 6120, 3876, 6120},
    {L"ANSI C Save Roll Paper", 261, 6120, 7920, 6036, 7920},
    {L"ANSI D Save Roll Paper", 611, 7920, 12240, 7836, 12240},
    {L"ARCH A Save Roll Paper", 256, 3240, 4320, 3156, 4320},
    {L"ARCH B Save Roll Paper", 256, 4320, 6480, 4236, 6480},
    {L"ARCH C Save Roll Paper", 256, 6480, 8640, 6396, 8640},
    {L"ARCH D Save Roll Paper", 256, 8640, 12960, 8556, 12960},
    {L"UserDefined", 256, 0, 0, 0, 0},
};
// Device variant 0, sheets.
inline constexpr const wchar_t* device0_sheet_names[] = {
    L"A4_Sheet", L"A3_Sheet", L"A2_Sheet", L"A1_Sheet", L"ANSI_B_Sheet", L"ANSI_C_Sheet",
    L"ANSI_D_Sheet", L"ARCH_A_Sheet", L"ARCH_B_Sheet", L"ARCH_C_Sheet", L"ARCH_D_Sheet",
    L"UserDefined",
};
inline constexpr Paper_Geometry device0_sheet_papers[] = {
    {L"A4 Sheet", 9, 2976, 4209, 2892, 3969},
    {L"A3 Sheet", 8, 4209, 5953, 4125, 5713},
    {L"A2 Sheet", 257, 5953, 8419, 5869, 8179},
    {L"A1 Sheet", 606, 8419, 11920, 8335, 11680},
    {L"ANSI B Sheet", 262, 3960, 6120, 3876, 5880},
    {L"ANSI C Sheet", 261, 6120, 7920, 6036, 7680},
    {L"ANSI D Sheet", 611, 7920, 12240, 7836, 12000},
    {L"ARCH A Sheet", 256, 3240, 4320, 3156, 4080},
    {L"ARCH B Sheet", 256, 4320, 6480, 4236, 6240},
    {L"ARCH C Sheet", 256, 6480, 8640, 6396, 8400},
    {L"ARCH D Sheet", 256, 8640, 12960, 8556, 12720},
    {L"UserDefined", 256, 0, 0, 0, 0},
};
// Device variant 1, roll paper.
inline constexpr const wchar_t* device1_roll_names[] = {
    L"A4_Roll_Paper_Portrait", L"A4_Roll_Paper_Landscape", L"A3_Roll_Paper_Portrait",
    L"A3_Roll_Paper_Landscape", L"A2_Roll_Paper_Portrait", L"A2_Roll_Paper_Landscape",
    L"A1_Roll_Paper_Portrait", L"A1_Roll_Paper_Landscape", L"A0_Roll_Paper_Portrait",
    L"ANSI_B_Roll_Paper_Portrait", L"ANSI_B_Roll_Paper_Landscape", L"ANSI_C_Roll_Paper_Portrait",
    L"ANSI_C_Roll_Paper_Landscape", L"ANSI_D_Roll_Paper_Portrait", L"ANSI_D_Roll_Paper_Landscape",
    L"ANSI_E_Roll_Paper_Portrait", L"ANSI_E_Roll_Paper_Landscape", L"ARCH_A_Roll_Paper_Portrait",
    L"ARCH_A_Roll_Paper_Landscape", L"ARCH_B_Roll_Paper_Portrait", L"ARCH_B_Roll_Paper_Landscape",
    L"ARCH_C_Roll_Paper_Portrait", L"ARCH_C_Roll_Paper_Landscape", L"ARCH_D_Roll_Paper_Portrait",
    L"ARCH_D_Roll_Paper_Landscape", L"ARCH_E_Roll_Paper_Portrait", L"UserDefined",
};
inline constexpr Paper_Geometry device1_roll_papers[] = {
    {L"A4 Roll Paper Portrait", 9, 2976, 4209, 2892, 4125},
    {L"A4 Roll Paper Landscape", 256, 4209, 2976, 4125, 2892},
    {L"A3 Roll Paper Portrait", 8, 4209, 5953, 4125, 5869},
    {L"A3 Roll Paper Landscape", 256, 5953, 4209, 5869, 4125},
    {L"A2 Roll Paper Portrait", 257, 5953, 8419, 5869, 8335},
    {L"A2 Roll Paper Landscape", 256, 8419, 5953, 8335, 5869},
    {L"A1 Roll Paper Portrait", 606, 8419, 11920, 8335, 11836},
    {L"A1 Roll Paper Landscape", 256, 11920, 8419, 11836, 8335},
    {L"A0 Roll Paper Portrait", 605, 11920, 16852, 11836, 16768},
    {L"ANSI B Roll Paper Portrait", 262, 3960, 6120, 3876, 6036},
    {L"ANSI B Roll Paper Landscape", 256, 6120, 3960, 6036, 3876},
    {L"ANSI C Roll Paper Portrait", 261, 6120, 7920, 6036, 7836},
    {L"ANSI C Roll Paper Landscape", 256, 7920, 6120, 7836, 6036},
    {L"ANSI D Roll Paper Portrait", 611, 7920, 12240, 7836, 12156},
    {L"ANSI D Roll Paper Landscape", 256, 12240, 7920, 12156, 7836},
    {L"ANSI E Roll Paper Portrait", 610, 12240, 15840, 12156, 15756},
    {L"ANSI E Roll Paper Landscape", 256, 15840, 12240, 15756, 12156},
    {L"ARCH A Roll Paper Portrait", 256, 3240, 4320, 3156, 4236},
    {L"ARCH A Roll Paper Landscape", 256, 4320, 3240, 4236, 3156},
    {L"ARCH B Roll Paper Portrait", 256, 4320, 6480, 4236, 6396},
    {L"ARCH B Roll Paper Landscape", 256, 6480, 4320, 6396, 4236},
    {L"ARCH C Roll Paper Portrait", 256, 6480, 8640, 6396, 8556},
    {L"ARCH C Roll Paper Landscape", 256, 8640, 6480, 8556, 6396},
    {L"ARCH D Roll Paper Portrait", 256, 8640, 12960, 8556, 12876},
    {L"ARCH D Roll Paper Landscape", 256, 12960, 8640, 12876, 8556},
    {L"ARCH E Roll Paper Portrait", 256, 12960, 17280, 12876, 17196},
    {L"UserDefined", 256, 0, 0, 0, 0},
};
// Device variant 1, save roll paper.
inline constexpr const wchar_t* device1_save_roll_names[] = {
    L"A4_Save_Roll_Paper", L"A3_Save_Roll_Paper", L"A2_Save_Roll_Paper", L"A1_Save_Roll_Paper",
    L"A0_Save_Roll_Paper", L"ANSI_B_Save_Roll_Paper", L"ANSI_C_Save_Roll_Paper",
    L"ANSI_D_Save_Roll_Paper", L"ANSI_E_Save_Roll_Paper", L"ARCH_A_Save_Roll_Paper",
    L"ARCH_B_Save_Roll_Paper", L"ARCH_C_Save_Roll_Paper", L"ARCH_D_Save_Roll_Paper",
    L"ARCH_E_Save_Roll_Paper", L"UserDefined",
};
inline constexpr Paper_Geometry device1_save_roll_papers[] = {
    {L"A4 Save Roll Paper", 9, 2976, 4209, 2892, 4209},
    {L"A3 Save Roll Paper", 8, 4209, 5953, 4125, 5953},
    {L"A2 Save Roll Paper", 257, 5953, 8419, 5869, 8419},
    {L"A1 Save Roll Paper", 606, 8419, 11920, 8335, 11920},
    {L"A0 Save Roll Paper", 605, 11920, 16852, 11836, 16852},
    {L"ANSI B Save Roll Paper", 262, 3960, 6120, 3876, 6120},
    {L"ANSI C Save Roll Paper", 261, 6120, 7920, 6036, 7920},
    {L"ANSI D Save Roll Paper", 611, 7920, 12240, 7836, 12240},
    {L"ANSI E Save Roll Paper", 610, 12240, 15840, 12156, 15840},
    {L"ARCH A Save Roll Paper", 256, 3240, 4320, 3156, 4320},
    {L"ARCH B Save Roll Paper", 256, 4320, 6480, 4236, 6480},
    {L"ARCH C Save Roll Paper", 256, 6480, 8640, 6396, 8640},
    {L"ARCH D Save Roll Paper", 256, 8640, 12960, 8556, 12960},
    {L"ARCH E Save Roll Paper", 256, 12960, 17280, 12876, 17280},
    {L"UserDefined", 256, 0, 0, 0, 0},
};
// Device variant 1, sheets.
inline constexpr const wchar_t* device1_sheet_names[] = {
    L"A4_Sheet", L"A3_Sheet", L"A2_Sheet", L"A1_Sheet", L"A0_Sheet", L"ANSI_B_Sheet",
    L"ANSI_C_Sheet", L"ANSI_D_Sheet", L"ANSI_E_Sheet", L"ARCH_A_Sheet", L"ARCH_B_Sheet",
    L"ARCH_C_Sheet", L"ARCH_D_Sheet", L"ARCH_E_Sheet", L"UserDefined",
};
inline constexpr Paper_Geometry device1_sheet_papers[] = {
    {L"A4 Sheet", 9, 2976, 4209, 2892, 3969},
    {L"A3 Sheet", 8, 4209, 5953, 4125, 5713},
    {L"A2 Sheet", 257, 5953, 8419, 5869, 8179},
    {L"A1 Sheet", 606, 8419, 11920, 8335, 11680},
    {L"A0 Sheet", 605, 11920, 16852, 11836, 16612},
    {L"ANSI B Sheet", 262, 3960, 6120, 3876, 5880},
    {L"ANSI C Sheet", 261, 6120, 7920, 6036, 7680},
    {L"ANSI D Sheet", 611, 7920, 12240, 7836, 12000},
    {L"ANSI E Sheet", 610, 12240, 15840, 12156, 15600},
    {L"ARCH A Sheet", 256, 3240, 4320, 3156, 4080},
    {L"ARCH B Sheet", 256, 4320, 6480, 4236, 6240},
    {L"ARCH C Sheet", 256, 6480, 8640, 6396, 8400},
    {L"ARCH D Sheet", 256, 8640, 12960, 8556, 12720},
    {L"ARCH E Sheet", 256, 12960, 17280, 12876, 17040},
    {L"UserDefined", 256, 0, 0, 0, 0},
};

// One table: `count` host names and the papers at the same positions.
struct Paper_Table {
    const wchar_t* const* host_names;
    const Paper_Geometry* papers;
    int count;
};

template <std::size_t N, std::size_t M>
constexpr Paper_Table make_paper_table(const wchar_t* const (&names)[N], const Paper_Geometry (&papers)[M]) {
    static_assert(N == M, "every recognised name has its paper");
    return Paper_Table{names, papers, static_cast<int>(N)};
}

// By device variant, then paper source.
inline constexpr Paper_Table paper_tables[2][3] = {
    {make_paper_table(device0_roll_names, device0_roll_papers),
     make_paper_table(device0_save_roll_names, device0_save_roll_papers),
     make_paper_table(device0_sheet_names, device0_sheet_papers)},
    {make_paper_table(device1_roll_names, device1_roll_papers),
     make_paper_table(device1_save_roll_names, device1_save_roll_papers),
     make_paper_table(device1_sheet_names, device1_sheet_papers)},
};

// The table of a device variant and paper source; null when either lies outside the tables.
constexpr const Paper_Table* paper_table(std::int32_t device_id, std::int32_t paper_source) {
    if (device_id < 0 || device_id > 1 || paper_source < 0 || paper_source > 2) return nullptr;
    return &paper_tables[device_id][paper_source];
}
