// The tables shared by the device and its dialog, where a rule or a source outside the tables
// fixes them: item names against the shipped catalog, option positions outside a list, the preset
// key, the index colours and the cartridge rule. Their sizes, orders and relations are checked
// beside the data; their texts against the golden text file (texts_test.cpp).
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <devmodel9_meta.h>
#include <qnutil9.h>
#include <windows.h>

#include <cstdint>
#include <set>

#include "shared_tables.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Item names
// ---------------------------------------------------------------------------------------------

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
// Option tables
// ---------------------------------------------------------------------------------------------

TEST(OptionTables, PositionOutsideTheListHasNoValue) {
    // The ending record's position counts as outside too: it is not an entry.
    for (std::int32_t position : {-1, 3, 4, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(option_value(gamma_modes, position).has_value()) << position;
        EXPECT_FALSE(option_value(cut_methods, position).has_value()) << position;
    }
    for (std::int32_t position : {-1, 2, 3})
        EXPECT_FALSE(option_value(color_correct_modes, position).has_value()) << position;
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
