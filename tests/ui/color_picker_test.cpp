// The colour lists' close-ups with the colour picker module: the picker's position of an item
// value, the selection of a basic value, Other Colors with the user's pick or cancel, the
// picker's context and palette, and a picker module that is missing or lacks an export.
#include <gtest/gtest.h>

#include <scripted_user.h>
#include <win32_test.h>

#include <string>
#include <vector>

#include "color_picker.h"
#include "custom_settings_fixture.h"
#include "display_palette.h"
#include "driver_install.h"
#include "driver_module_ids.h"
#include "shared_tables.h"

namespace {

using custom_settings_fixture::Dialog_Test;
using scripted_user::dialog;

// ---------------------------------------------------------------------------------------------
// color_to_index and select_color_item
// ---------------------------------------------------------------------------------------------

TEST(ColorToIndex, BasicItemValuesGiveTheirListPositions) {
    for (int i = 0; i < basic_color_count; ++i)
        EXPECT_EQ(color_to_index(static_cast<int>(*basic_colors[i].item_value)), i) << i;
}

struct Index_Case {
    const char* name;
    int value;
    int index;
};

void PrintTo(const Index_Case& c, std::ostream* os) { *os << c.name; }

class ColorToIndexOfOtherValues : public testing::TestWithParam<Index_Case> {};

TEST_P(ColorToIndexOfOtherValues, IsTheFirstPaletteEntryHoldingIt) {
    EXPECT_EQ(color_to_index(GetParam().value), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorToIndexOfOtherValues,
    testing::Values(Index_Case{"NearWhite", static_cast<int>(index_colors[8]), 8},
                    Index_Case{"FirstOfTheWheel", static_cast<int>(index_colors[10]), 10},
                    Index_Case{"PaleHue", 0x7F9FFF, 21},
                    Index_Case{"LastGrey", static_cast<int>(index_colors[255]), 255},
                    Index_Case{"NotInThePalette", 0x123456, 0},
                    Index_Case{"TopByteSet", static_cast<int>(0x01FEFEFEu), 0},
                    Index_Case{"Negative", -1, 0}),
    [](const testing::TestParamInfo<Index_Case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The close-ups, played by the user in the dialog
// ---------------------------------------------------------------------------------------------

constexpr int swap1 = 3;  // the row of list 1008 in m_rows
constexpr int other_colors = basic_color_count;
constexpr Color_Value red = 0x0000FF;

class ColorCloseUp : public Dialog_Test {
protected:
    void SetUp() override {
        Dialog_Test::SetUp();
        definition.bool_item(item_change_color, true);
        definition.bool_item(item_convert_color[0], true);
    }
    void rows(long compare, long swap) {
        definition.long_item(item_compare_color[0], compare);
        definition.long_item(item_swap_color[0], swap);
    }
    static int init_count(HMODULE picker) {
        auto count = reinterpret_cast<int (*)()>(GetProcAddress(picker, "KorvaPickerTest_InitCount"));
        return count ? count() : -1;
    }
};

// What the user answers in the picker: an index, or Cancel.
struct Pick_Case {
    const char* name;
    long start;  // the row's item
    bool cancel;
    int answer;
    int current;       // the index the picker opens at
    long color;        // the row's colour afterwards, and what OK stores
    int selection;     // of list 1008 afterwards
    int custom_color;  // the list's custom colour afterwards
    int picked;        // the row's entry of m_custom_colors afterwards
};

void PrintTo(const Pick_Case& c, std::ostream* os) { *os << c.name; }

class OtherColors : public ColorCloseUp, public testing::WithParamInterface<Pick_Case> {};

TEST_P(OtherColors, TakesThePickersAnswerIntoTheRow) {
    const Pick_Case& c = GetParam();
    rows(0, c.start);
    run([&](dialog& user) {
        if (c.cancel)
            scripted_user::queue_color_picker_cancel();
        else
            scripted_user::queue_color_picker(c.answer);
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), c.selection);
        EXPECT_EQ(static_cast<long>(user.item_data(IDC_SWAP_COLOR1, other_colors)), c.color);
        EXPECT_EQ(d.m_rows[swap1].color, c.color);
        EXPECT_EQ(d.m_rows[swap1].list.GetCustomColor(), c.custom_color);
        EXPECT_EQ(d.m_custom_colors[swap1], c.picked);
        EXPECT_EQ(d.m_picked_color, c.picked);
        user.ok();
    });
    const auto pickers = scripted_user::color_pickers();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].current, c.current);
    EXPECT_EQ(pickers[0].count, 256);
    EXPECT_EQ(pickers[0].reserved1, 0);
    EXPECT_EQ(pickers[0].reserved2, 0);
    EXPECT_NE(pickers[0].dc_object, nullptr);
    EXPECT_NE(pickers[0].dc, nullptr);
    EXPECT_EQ(stored(item_swap_color[0]), c.color);
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherColors,
    testing::Values(
        // Red, Other Colors, and the user changes their mind: Red again.
        Pick_Case{"RedCancelled", red, true, 0, 1, red, 1, -1, -1},
        Pick_Case{"RedAnsweredNothing", red, false, 0, 1, red, 1, -1, -1},
        Pick_Case{"Index200", red, false, 200, 1, 0xFF00BF, other_colors, 0xFF00BF, 0xFF00BF},
        Pick_Case{"Index3IsGreen", red, false, 3, 1, 0x00FF00, 3, 0x00FF00, 0x00FF00},
        Pick_Case{"Index7IsStoredAsBlack", red, false, 7, 1, 0xFFFFFF, 7, 0xFFFFFF, 0xFFFFFF},
        Pick_Case{"IndexBeyondThePalette", red, false, 256, 1, red, 1, -1, -1},
        Pick_Case{"NegativeIndex", red, false, -1, 1, red, 1, -1, -1},
        // 0xFEFEFE is entry 8: the opening already gave the list that swatch.
        Pick_Case{"NearWhiteStartsAt8", 0xFEFEFE, true, 0, 8, 0xFEFEFE, other_colors, 0xFEFEFE, -1},
        Pick_Case{"NearWhiteToIndex0StaysNearWhite", 0xFEFEFE, false, 0, 8, 0xFEFEFE, other_colors, 0xFEFEFE,
                  -1},
        Pick_Case{"ValueOutsideThePaletteStartsAt0", 0x123456, true, 0, 0, 0x123456, other_colors, -1, -1}),
    [](const testing::TestParamInfo<Pick_Case>& info) { return std::string(info.param.name); });

// Each close-up starts from its own row's picked colour, not from what another row picked last.
TEST_F(ColorCloseUp, CloseUpOfAnotherRowStartsFromThatRowsOwnColour) {
    constexpr int swap2 = 4;  // the row of list 1009
    rows(red, red);
    definition.bool_item(item_convert_color[1], true);
    definition.long_item(item_compare_color[1], red).long_item(item_swap_color[1], red);
    run([&](dialog& user) {
        scripted_user::queue_color_picker(200);
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        ASSERT_EQ(d.m_custom_colors[swap1], 0xFF00BF);
        // What this row picked in an earlier close-up.
        const int own = static_cast<int>(index_colors[43]);
        d.m_custom_colors[swap2] = own;
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR2, 5));
        EXPECT_EQ(d.m_picked_color, own);
        EXPECT_EQ(d.m_custom_colors[swap2], own);
        EXPECT_EQ(d.m_custom_colors[swap1], 0xFF00BF);
    });
}

TEST_F(ColorCloseUp, ScreenColourListNeverOpensThePicker) {
    rows(red, red);
    run([&](dialog& user) {
        ASSERT_TRUE(user.choose(IDC_COMPARE_COLOR1, 5));
        EXPECT_EQ(d.m_rows[0].color, static_cast<int>(*basic_colors[5].item_value));
        EXPECT_EQ(user.selection(IDC_COMPARE_COLOR1), 5);
        EXPECT_EQ(user.entries(IDC_COMPARE_COLOR1).size(), static_cast<std::size_t>(basic_color_count));
        user.ok();
    });
    EXPECT_TRUE(scripted_user::color_pickers().empty());
    EXPECT_EQ(d.m_color_dll, nullptr);
    EXPECT_EQ(stored(item_compare_color[0]), static_cast<long>(*basic_colors[5].item_value));
}

TEST_F(ColorCloseUp, BasicEntryOfAPrintListIsTakenWithoutThePicker) {
    rows(red, 0x7F9FFF);
    run([&](dialog& user) {
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, 4));
        EXPECT_EQ(d.m_rows[swap1].color, static_cast<int>(*basic_colors[4].item_value));
        // Other Colors now carries the row's colour.
        EXPECT_EQ(user.item_data(IDC_SWAP_COLOR1, other_colors), *basic_colors[4].item_value);
    });
    EXPECT_TRUE(scripted_user::color_pickers().empty());
}

TEST_F(ColorCloseUp, ListWithoutSelectionChangesNothing) {
    rows(red, red);
    run([&](dialog& user) {
        SendMessageW(user.control(IDC_SWAP_COLOR1), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        d.m_custom_colors[swap1] = 0x123;
        ASSERT_TRUE(user.open_list(IDC_SWAP_COLOR1));
        ASSERT_TRUE(user.close_list(IDC_SWAP_COLOR1));
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), CB_ERR);
        EXPECT_EQ(d.m_rows[swap1].color, static_cast<int>(red));
        EXPECT_EQ(d.m_custom_colors[swap1], 0x123);
    });
    EXPECT_TRUE(scripted_user::color_pickers().empty());
}

TEST_F(ColorCloseUp, PickerDrawsOnAMemoryContextWithTheDisplayPaletteAndLeavesNoContext) {
    win32_test::set_display_palette(true);
    rows(red, red);
    run([&](dialog& user) {
        scripted_user::queue_color_picker(200);
        ASSERT_NE(display_palette, nullptr);
        const long objects = win32_test::live_gdi_objects();
        win32_test::clear_drawing_log();
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_EQ(win32_test::live_gdi_objects(), objects);
        const auto pickers = scripted_user::color_pickers();
        ASSERT_EQ(pickers.size(), 1u);
        bool selected = false;
        for (const win32_test::draw_record& record : win32_test::drawing_log())
            if (record.kind == win32_test::draw_record::select_palette && record.dc == pickers[0].dc &&
                record.palette == static_cast<HPALETTE>(*display_palette) && !record.background)
                selected = true;
        EXPECT_TRUE(selected);
    });
}

TEST_F(ColorCloseUp, PickerIsInitialisedOncePerDialogObject) {
    rows(red, red);
    run([&](dialog& user) {
        for (int i = 0; i < 2; ++i) scripted_user::queue_color_picker_cancel();
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        ASSERT_NE(d.m_color_dll, nullptr);
        const int after_first = init_count(d.m_color_dll);
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_EQ(init_count(d.m_color_dll), after_first);
    });
    const int first_dialog = init_count(d.m_color_dll);
    CDlgCustomSettings second(definition.definition, &parent);
    run(second, [&](dialog& user) {
        scripted_user::queue_color_picker_cancel();
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
    });
    EXPECT_EQ(second.m_color_dll, d.m_color_dll);
    EXPECT_EQ(init_count(second.m_color_dll), first_dialog + 1);
    EXPECT_EQ(scripted_user::color_pickers().size(), 3u);
    release_picker(second);
}

TEST_F(ColorCloseUp, WithoutAPickerModuleTheColourStaysAndTheNextUseLooksAgain) {
    test_support::Driver_Install folder;
    SetDllDirectoryW(test_support::widen(folder.dir()).c_str());
    rows(red, red);
    run([&](dialog& user) {
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_EQ(d.m_color_dll, nullptr);
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), 1);
        EXPECT_EQ(d.m_rows[swap1].color, static_cast<int>(red));
        EXPECT_TRUE(scripted_user::color_pickers().empty());

        // The user installs the picker while the dialog is open.
        folder.copy(test_support::built_drivers_dir() + "/tintex.dll", "tintex.dll");
        scripted_user::queue_color_picker(200);
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_NE(d.m_color_dll, nullptr);
        EXPECT_EQ(d.m_rows[swap1].color, 0xFF00BF);
    });
    EXPECT_EQ(scripted_user::color_pickers().size(), 1u);
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

TEST_F(ColorCloseUp, PickerWithoutItsDialogLeavesOtherColorsOnAColourOfItsOwn) {
    SetDllDirectoryW(test_support::widen(test_support::built_file("tests/pickers/without-dialog")).c_str());
    rows(red, 0x123456);
    run([&](dialog& user) {
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_NE(d.m_color_dll, nullptr);
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), other_colors);
        EXPECT_EQ(d.m_rows[swap1].color, 0x123456);
    });
    EXPECT_TRUE(scripted_user::color_pickers().empty());
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

TEST_F(ColorCloseUp, PickerWithoutItsInitialisationIsUsedAllTheSame) {
    SetDllDirectoryW(test_support::widen(test_support::built_file("tests/pickers/without-init")).c_str());
    rows(red, red);
    run([&](dialog& user) {
        scripted_user::queue_color_picker(3);
        ASSERT_TRUE(user.choose(IDC_SWAP_COLOR1, other_colors));
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), 3);
    });
    EXPECT_EQ(scripted_user::color_pickers().size(), 1u);
}

}  // namespace
