// The tables shared by the device and its dialog: item names, option tables, paper types, colours,
// the preset key and the cartridge rule.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <devmodel9_meta.h>
#include <qnutil9.h>
#include <windows.h>

#include <climits>
#include <cwchar>
#include <set>
#include <string>

#include "shared_tables.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Item names
// ---------------------------------------------------------------------------------------------

std::set<std::wstring> distinct(const std::array<const wchar_t*, 32>& names) {
    return std::set<std::wstring>(names.begin(), names.end());
}

TEST(CustomItemNames, ListHoldsEveryNamedItemOnceInTableOrder) {
    EXPECT_EQ(custom_item_names.size(), 32u);
    EXPECT_EQ(distinct(custom_item_names).size(), custom_item_names.size());

    const wchar_t* expected[32] = {item_back_color, item_change_color, item_draw_to_black};
    for (int row = 0; row < 3; ++row) {
        expected[3 + row] = item_convert_color[row];
        expected[6 + row] = item_compare_color[row];
        expected[9 + row] = item_swap_color[row];
    }
    expected[12] = item_device_id;
    expected[13] = item_paper_kind;
    expected[14] = item_color_correct;
    expected[15] = item_cartridge;
    int next = 16;
    for (const Resolution_Items* items : {&items_360, &items_720})
        for (const wchar_t* name : {items->gamma, items->both_side, items->cut_adjust, items->feed_offset,
                                    items->ink_density, items->path_delay, items->paper_thick, items->vacuum})
            expected[next++] = name;
    for (int i = 0; i < 32; ++i) EXPECT_STREQ(custom_item_names[i], expected[i]) << "position " << i;
}

TEST(CustomItemNames, ResolutionItemsDifferOnlyInTheirSuffix) {
    const wchar_t* const names_360[] = {items_360.gamma, items_360.both_side, items_360.cut_adjust,
                                        items_360.feed_offset, items_360.ink_density,
                                        items_360.path_delay, items_360.paper_thick, items_360.vacuum};
    const wchar_t* const names_720[] = {items_720.gamma, items_720.both_side, items_720.cut_adjust,
                                        items_720.feed_offset, items_720.ink_density,
                                        items_720.path_delay, items_720.paper_thick, items_720.vacuum};
    for (int i = 0; i < 8; ++i) {
        std::wstring name_360 = names_360[i];
        ASSERT_GT(name_360.size(), 4u);
        EXPECT_EQ(name_360.substr(name_360.size() - 4), L"_360");
        EXPECT_EQ(name_360.substr(0, name_360.size() - 4) + L"_720", names_720[i]);
    }
}

TEST(CustomItemNames, KeepTheDeviceSpellings) {
    EXPECT_STREQ(item_cartridge, L"CartrigeOpt");
    EXPECT_STREQ(item_draw_to_black, L"RASTER_Draw2Black");
    EXPECT_STREQ(item_compare_color[1], L"RASTER_RGB_Compare2_IndexColor");
    EXPECT_STREQ(items_720.path_delay, L"PathDelayTime_720");
}

// The host finds an item's capability by its name: the shipped catalog must list the same names.
TEST(CustomItemNames, MatchTheCustomCapabilitiesOfTheShippedCatalogInOrder) {
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);  // the catalog lies beside it
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Error_Handler> handler(new MX_Error_Handler);
    MX_Smart_Pointer<MX_Plotter_Definition> definition(factory.MQ_Create_Plotter_Definition(handler));
    MX_Meta_Capabilities* meta = new MX_Meta_Capabilities;
    meta->set_driver_path(program);
    definition->set_meta_capabilities(meta);
    ASSERT_TRUE(QN_DRC_Caps_Loader(handler).Load(definition, MX_Caps_Loader::Load_Replace));

    const auto custom = definition->get_plotter_capabilities()->get_custom_capabilities();
    ASSERT_EQ(custom->count(), static_cast<int>(custom_item_names.size()));
    for (int i = 0; i < custom->count(); ++i)
        EXPECT_STREQ(custom->at(i)->name().c_str(), custom_item_names[i]) << "position " << i;
}

// ---------------------------------------------------------------------------------------------
// Option tables and paper types
// ---------------------------------------------------------------------------------------------

template <std::size_t N>
void expect_ends_with_empty_record(const OptionEntry (&table)[N], int entries) {
    EXPECT_EQ(option_count(table), entries);
    EXPECT_EQ(N, static_cast<std::size_t>(entries) + 1);
    EXPECT_EQ(table[N - 1].name[0], L'\0');
    for (std::size_t i = 0; i < N; ++i) EXPECT_LT(std::wcslen(table[i].name), 50u) << i;
}

TEST(OptionTables, EachEndsWithTheEmptyRecordAfterItsEntries) {
    expect_ends_with_empty_record(gamma_modes, 3);
    expect_ends_with_empty_record(color_correct_modes, 2);
    expect_ends_with_empty_record(cut_methods, 3);
}

TEST(OptionTables, PositionMapsToTheDeviceValue) {
    EXPECT_EQ(option_value(gamma_modes, 0), 150);
    EXPECT_EQ(option_value(gamma_modes, 1), 180);
    EXPECT_EQ(option_value(gamma_modes, 2), 220);
    EXPECT_EQ(option_value(color_correct_modes, 0), 0);
    EXPECT_EQ(option_value(color_correct_modes, 1), 2);  // "Vivid" is 2, not its position
    EXPECT_EQ(option_value(cut_methods, 0), 0);
    EXPECT_EQ(option_value(cut_methods, 2), 2);
}

TEST(OptionTables, PositionOutsideTheListHasNoValue) {
    // The ending record's position counts as outside too: it is not an entry.
    for (std::int32_t position : {-1, 3, 4, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(option_value(gamma_modes, position).has_value()) << position;
        EXPECT_FALSE(option_value(cut_methods, position).has_value()) << position;
    }
    for (std::int32_t position : {-1, 2, 3})
        EXPECT_FALSE(option_value(color_correct_modes, position).has_value()) << position;
}

TEST(PaperTypes, TwelveDistinctNamesEndedByAnEmptyName) {
    EXPECT_EQ(paper_type_count, 12);
    EXPECT_EQ(std::size(paper_types), 13u);
    EXPECT_EQ(paper_types[12][0], L'\0');
    std::set<std::wstring> names;
    for (int i = 0; i < paper_type_count; ++i) {
        EXPECT_LT(std::wcslen(paper_types[i]), 50u);
        names.insert(paper_types[i]);
    }
    EXPECT_EQ(names.size(), 12u);
    EXPECT_STREQ(paper_types[0], L"Uncoated Bond");
    EXPECT_STREQ(paper_types[11], L"High-Shine Film");
}

// ---------------------------------------------------------------------------------------------
// Preset key
// ---------------------------------------------------------------------------------------------

static_assert(paper_config_key(11, 720.0, 2) == 94, "usable where a constant is needed");

TEST(PaperConfigKey, AddsFourOnlyForExactly720) {
    const struct {
        int paper;
        double x_resolution;
        int option;
        int key;
    } cases[] = {
        {11, 720.0, 2, 94}, {0, 360.0, 0, 0},  {0, 720.5, 0, 0},  {0, 719.999, 0, 0},
        {5, 720.0, 1, 45},  {3, 300.0, 2, 26}, {1, 360.0, 2, 10}, {0, 720.0, 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paper_config_key(c.paper, c.x_resolution, c.option), c.key)
            << c.paper << ", " << c.x_resolution << ", " << c.option;
}

TEST(PaperConfigKey, ValidInputsGiveDistinctRowsBelow95NeverTheFourthSlot) {
    std::set<int> keys;
    for (int paper = 0; paper < paper_type_count; ++paper)
        for (double resolution : {360.0, 720.0})
            for (int option = 0; option < 3; ++option) {
                const int key = paper_config_key(paper, resolution, option);
                EXPECT_GE(key, 0);
                EXPECT_LE(key, 94);
                EXPECT_NE(key % 4, 3);
                keys.insert(key);
            }
    EXPECT_EQ(keys.size(), 72u);
}

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

TEST(BasicColors, RowsRunInListOrderWithStringIds3To11) {
    for (int i = 0; i <= basic_color_count; ++i) {
        EXPECT_EQ(basic_colors[i].position, i);
        EXPECT_EQ(basic_colors[i].string_id, 3u + i);
    }
    EXPECT_FALSE(basic_colors[8].item_value.has_value());  // "Other Colors" keeps the row's value
    EXPECT_FALSE(basic_colors[8].swatch.has_value());
}

TEST(BasicColors, ItemValuesAreTheSwatchesWithWhiteAndBlackExchanged) {
    EXPECT_EQ(basic_colors[0].item_value, 0x000000u);  // White
    EXPECT_EQ(basic_colors[0].swatch, 0xFFFFFFu);
    EXPECT_EQ(basic_colors[7].item_value, 0xFFFFFFu);  // Black
    EXPECT_EQ(basic_colors[7].swatch, 0x000000u);
    std::set<Color_Value> item_values;
    for (int i = 0; i < basic_color_count; ++i) {
        ASSERT_TRUE(basic_colors[i].item_value && basic_colors[i].swatch) << i;
        EXPECT_EQ(named_colors[i], *basic_colors[i].swatch) << i;
        if (i != 0 && i != 7) {
            EXPECT_EQ(*basic_colors[i].item_value, *basic_colors[i].swatch) << i;
        }
        item_values.insert(*basic_colors[i].item_value);
    }
    EXPECT_EQ(item_values.size(), 8u);  // a stored value finds at most one row
}

TEST(IndexColors, SampleRowsFollowTheRule) {
    const struct {
        int position;
        Color_Value color;
    } cases[] = {
        // Basic colours and near-whites.
        {0, 0xFFFFFF}, {1, 0x0000FF}, {2, 0x00FFFF}, {3, 0x00FF00}, {4, 0xFFFF00},
        {5, 0xFF0000}, {6, 0xFF00FF}, {7, 0x000000}, {8, 0xFEFEFE}, {9, 0xFDFDFD},
        // The wheel.
        {11, 0x7F7FFF}, {12, 0x0000A5}, {13, 0x5252A5}, {20, 0x003FFF}, {21, 0x7F9FFF},
        {43, 0x5291A5}, {249, 0x171326},
        // Pure hues at full level: zero components lifted to 1.
        {10, 0x0101FF}, {50, 0x01FFFF}, {90, 0x01FF01}, {130, 0xFFFF01}, {170, 0xFF0101},
        {210, 0xFF01FF},
        // Pure hues below full level keep their zeros.
        {52, 0x00A5A5}, {216, 0x4C004C},
        // Greys.
        {250, 0x545454}, {251, 0x767676}, {252, 0x989898}, {253, 0xBABABA}, {254, 0xDCDCDC},
        {255, 0xFCFCFC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index_colors[c.position], c.color)
            << "position " << c.position << ": " << std::hex << index_colors[c.position];
}

TEST(IndexColors, AllDistinctWithTheBasicColoursFirst) {
    EXPECT_EQ(std::set<Color_Value>(index_colors.begin(), index_colors.end()).size(), 256u);
    for (int i = 0; i < basic_color_count; ++i) EXPECT_EQ(index_colors[i], named_colors[i]) << i;
    for (Color_Value color : index_colors) EXPECT_EQ(color >> 24, 0u);
}

// A print colour item holding any further index colour matches no basic row: it is "Other Colors".
TEST(IndexColors, NoFurtherIndexColourEqualsABasicItemValue) {
    for (std::size_t i = basic_color_count; i < index_colors.size(); ++i)
        for (int row = 0; row < basic_color_count; ++row)
            EXPECT_NE(index_colors[i], *basic_colors[row].item_value) << "position " << i;
}

// ---------------------------------------------------------------------------------------------
// Cartridge rule
// ---------------------------------------------------------------------------------------------

constexpr Check_Mark U = Check_Mark::unchanged, T = Check_Mark::ticked, O = Check_Mark::unticked;

struct Cartridge_Case {
    std::int32_t paper, option;
    bool enabled[3];
    Check_Mark checked[3];
    std::int32_t result;
};

const Cartridge_Case cartridge_cases[] = {
    // Papers 2 and 6: no option 2.
    {2, 0, {true, true, false}, {T, O, O}, 0},
    {2, 1, {true, true, false}, {O, T, O}, 1},
    {2, 2, {true, true, false}, {T, O, O}, 0},
    {6, 2, {true, true, false}, {T, O, O}, 0},
    {6, 1, {true, true, false}, {O, T, O}, 1},
    // Papers 4 and 5: option 2 only.
    {4, 0, {false, false, true}, {O, O, T}, 2},
    {4, 2, {false, false, true}, {O, O, T}, 2},
    {5, 1, {false, false, true}, {O, O, T}, 2},
    // Papers 7 to 11: option 0 only.
    {7, 1, {true, false, false}, {T, O, O}, 0},
    {9, 0, {true, false, false}, {T, O, O}, 0},
    {11, 2, {true, false, false}, {T, O, O}, 0},
    // Papers 0, 1, 3 and any other value: every option.
    {0, 2, {true, true, true}, {O, O, T}, 2},
    {1, 1, {true, true, true}, {O, T, O}, 1},
    {3, 0, {true, true, true}, {T, O, O}, 0},
    {12, 1, {true, true, true}, {O, T, O}, 1},
    {-1, 2, {true, true, true}, {O, O, T}, 2},
    // Options outside 0..2 stay; only the paper's own rule touches the marks.
    {0, 5, {true, true, true}, {U, U, U}, 5},
    {3, -1, {true, true, true}, {U, U, U}, -1},
    {12, 3, {true, true, true}, {U, U, U}, 3},
    {2, 5, {true, true, false}, {U, U, O}, 5},
    {6, -1, {true, true, false}, {U, U, O}, -1},
    {4, 5, {false, false, true}, {O, O, T}, 5},
    {5, -1, {false, false, true}, {O, O, T}, -1},
    {7, 3, {true, false, false}, {T, O, O}, 3},
    {11, INT32_MIN, {true, false, false}, {T, O, O}, INT32_MIN},
};

TEST(CartridgeRule, FollowsThePaperRowsAndLeavesOptionsOutside0To2) {
    for (const auto& c : cartridge_cases) {
        const Cartridge_State state = apply_cartridge_rule(c.paper, c.option);
        for (int button = 0; button < 3; ++button) {
            EXPECT_EQ(state.enabled[button], c.enabled[button])
                << "paper " << c.paper << " option " << c.option << " button " << button;
            EXPECT_EQ(state.checked[button], c.checked[button])
                << "paper " << c.paper << " option " << c.option << " button " << button;
        }
        EXPECT_EQ(state.option, c.result) << "paper " << c.paper << " option " << c.option;
    }
}

TEST(CartridgeRule, ValidOptionEndsOnItsOwnEnabledAndOnlyTickedButton) {
    for (std::int32_t paper = -2; paper <= 14; ++paper)
        for (std::int32_t option = 0; option < 3; ++option) {
            const Cartridge_State state = apply_cartridge_rule(paper, option);
            ASSERT_GE(state.option, 0);
            ASSERT_LE(state.option, 2);
            EXPECT_TRUE(state.enabled[state.option]) << "paper " << paper << " option " << option;
            for (int button = 0; button < 3; ++button)
                EXPECT_EQ(state.checked[button], button == state.option ? T : O)
                    << "paper " << paper << " option " << option << " button " << button;
            // An allowed option is never moved.
            if (state.enabled[option]) {
                EXPECT_EQ(state.option, option);
            }
        }
}

}  // namespace
