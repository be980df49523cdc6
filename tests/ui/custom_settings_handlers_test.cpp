// The custom-properties dialog's handlers, played by the scripted user through the dialog's
// message routing: the colour-conversion check boxes and the rows they enable, the lists, the
// paper and cartridge changes that store and load the section blocks, bidirectional printing and
// the export flag after each event.
#include <gtest/gtest.h>

#include <scripted_user.h>

#include <functional>
#include <string>
#include <vector>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "custom_settings_fixture.h"
#include "driver_module_ids.h"
#include "shared_tables.h"

namespace {

using namespace custom_settings_fixture;
using scripted_user::dialog;

// Indexed by cartridge option, so entry i lines up with Paper_Case::enabled[i] and with the option
// number that becomes the checked button.
constexpr int cartridge_buttons[3] = {IDC_CARTRIDGE_OPTION0, IDC_CARTRIDGE_OPTION1, IDC_CARTRIDGE_OPTION2};
// row_controls_enabled reads these boxes first, so they fill the first three places of its
// nine-entry vector.
constexpr int row_boxes[3] = {IDC_APPLY_ROW1, IDC_APPLY_ROW2, IDC_APPLY_ROW3};

// Values no preset holds, so that a load shows where they came from.
AdvancedValues marked(int mark) {
    // Each field is set from the mark by position, in the order current_of uses, so marked(5) is
    // {2, 1, 15, 25, 35, 0, 2, 5}. The three middle values differ for every mark, so an equality
    // check shows which stored block was loaded.
    return AdvancedValues{mark % 3, 1, 10 + mark, 20 + mark, 30 + mark, mark % 5, mark % 3, mark % 16};
}

// Reads the block stored for paper, resolution and option. A load that does not answer 1 fails the
// test with the paper and option, but the block is returned all the same.
AdvancedValues section_block(int paper, float resolution, int option) {
    AdvancedValues values{};
    EXPECT_EQ(load_ink_values(paper, resolution, option, values), 1) << paper << " " << option;
    return values;
}

// Gamma and bothway come from the dialog's members, the other six from globals. Tests write those
// globals directly to stand for edits the dialog holds but has not stored yet.
AdvancedValues current_of(const CDlgCustomSettings& d) {
    return AdvancedValues{d.m_gamma,           d.m_bothway,         current_ink_density,
                          current_delay_time,  current_feed_offset, current_vacuum,
                          current_cut_method,  current_paper_thickness};
}

// Handler tests on a definition whose items are all listed, so every handler has something to read
// and OK has something to write.
class CustomSettingsHandlers : public CustomSettingsOpening {
protected:
    // A configuration that holds every item the dialog reads, at 360 dpi.
    void SetUp() override {
        // Starts without an advanced-definitions file, so no block a test stores can come from an
        // earlier test.
        CustomSettingsOpening::SetUp();
        // The RGB entry at 360 dpi, so section_block(..., 360.0f, ...) names the block the dialog
        // is working on; the 720 test selects again.
        definition.select(test_support::entry_rgb, test_support::at_360);
        // Paper 0, option 0 and colour correction 0 are the starting point; a paper choice of 0 is
        // therefore a reselection, not a change.
        listed(item_paper_kind, 0);
        listed(item_cartridge, 0);
        listed(item_color_correct, 0);
        // Both resolutions' items are listed so the opening finds every per-resolution item; the
        // 720 test reads items_720.ink_density after OK.
        for (const Resolution_Items* set : {&items_360, &items_720})
            for (const wchar_t* name : {set->gamma, set->both_side, set->cut_adjust, set->feed_offset,
                                        set->ink_density, set->path_delay, set->paper_thick, set->vacuum})
                listed(name, 0);
    }
    // Three row boxes, then the six lists in color_row_lists order; as the expected vectors show,
    // a row's two lists lie three places apart.
    std::vector<bool> row_controls_enabled(const dialog& user) const {
        std::vector<bool> enabled;
        for (int box : row_boxes) enabled.push_back(user.enabled(box));
        for (int list : color_row_lists) enabled.push_back(user.enabled(list));
        return enabled;
    }
};

// ---------------------------------------------------------------------------------------------
// Check boxes and row enabling
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsHandlers, ConversionSwitchedOffDisablesEverythingBelowIt) {
    // Conversion on with row 1 on, so row 1's lists start enabled and the click has something to
    // switch off.
    definition.bool_item(item_change_color, true).bool_item(item_convert_color[0], true);
    open_and([&](dialog& user) {
        ASSERT_TRUE(user.enabled(IDC_COMPARE_COLOR1));
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_EQ(d.m_change_color, 0);
        EXPECT_FALSE(user.checked(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_FALSE(user.enabled(IDC_CONVERT_ALL_TO_BLACK));
        // The row boxes go too, not only the lists, so all nine are off.
        EXPECT_EQ(row_controls_enabled(user), std::vector<bool>(9, false));
        // The flags of the rows are kept for when the conversion comes back.
        EXPECT_EQ(d.m_convert_color1, 1);
    });
}

TEST_F(CustomSettingsHandlers, ConversionBackOnWithAllToBlackTickedKeepsTheRowsDisabled) {
    // All-to-black is ticked and row 2 is on, so only the all-to-black box keeps the rows disabled
    // after the toggle.
    definition.bool_item(item_change_color, true).bool_item(item_draw_to_black, true);
    definition.bool_item(item_convert_color[1], true);
    open_and([&](dialog& user) {
        // Two clicks: off, then on again.
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_EQ(d.m_change_color, 1);
        EXPECT_TRUE(user.checked(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_TRUE(user.enabled(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_TRUE(user.checked(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_EQ(row_controls_enabled(user), std::vector<bool>(9, false));
    });
}

// Conversion is not set here, so the opening leaves every row control disabled, as the first
// assertion checks.
TEST_F(CustomSettingsHandlers, ConversionBackOnEnablesEveryRowBoxAndTheListsOfRowsThatAreOn) {
    // Row 2's lists stay empty without their items, and are enabled all the same.
    definition.bool_item(item_convert_color[1], true).bool_item(item_convert_color[2], false);
    // Row 1 gets its items but not its flag, so its lists stay disabled after the click even
    // though they have entries.
    definition.long_item(item_compare_color[0], 0).long_item(item_swap_color[0], 0);
    open_and([&](dialog& user) {
        ASSERT_EQ(row_controls_enabled(user), std::vector<bool>(9, false));
        ASSERT_TRUE(user.entries(IDC_COMPARE_COLOR2).empty());
        // Turning conversion on enables all three row boxes, and the lists of row 2 only, whose
        // flag is set.
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
        // Boxes 1021..1023, then lists 1004, 1006, 1007, 1008, 1009, 1010.
        EXPECT_EQ(row_controls_enabled(user),
                  (std::vector<bool>{true, true, true, false, true, false, false, true, false}));
    });
}

// Row 3 is the only row on, so unticking all-to-black should enable just its two lists, the sixth
// and ninth entries.
TEST_F(CustomSettingsHandlers, AllToBlackDisablesTheRowsAndUntickingEnablesThemByTheirFlags) {
    definition.bool_item(item_change_color, true).bool_item(item_convert_color[2], true);
    open_and([&](dialog& user) {
        EXPECT_TRUE(user.click(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_EQ(d.m_draw2black, 1);
        EXPECT_TRUE(user.checked(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_EQ(row_controls_enabled(user), std::vector<bool>(9, false));
        EXPECT_TRUE(user.click(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_EQ(d.m_draw2black, 0);
        EXPECT_FALSE(user.checked(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_EQ(row_controls_enabled(user),
                  (std::vector<bool>{true, true, true, false, false, true, false, false, true}));
    });
}

// Row 2 starts off; the first click enables row 2's two lists, the second disables them, and OK
// writes the cleared flag.
TEST_F(CustomSettingsHandlers, RowBoxTogglesItsFlagAndItsTwoListsOnly) {
    definition.bool_item(item_change_color, true).bool_item(item_convert_color[1], false);
    open_and([&](dialog& user) {
        EXPECT_TRUE(user.click(IDC_APPLY_ROW2));
        EXPECT_EQ(d.m_convert_color2, 1);
        EXPECT_TRUE(user.checked(IDC_APPLY_ROW2));
        EXPECT_EQ(row_controls_enabled(user),
                  (std::vector<bool>{true, true, true, false, true, false, false, true, false}));
        EXPECT_TRUE(user.click(IDC_APPLY_ROW2));
        EXPECT_EQ(d.m_convert_color2, 0);
        EXPECT_FALSE(user.checked(IDC_APPLY_ROW2));
        EXPECT_FALSE(user.enabled(IDC_COMPARE_COLOR2));
        EXPECT_FALSE(user.enabled(IDC_SWAP_COLOR2));
        EXPECT_TRUE(user.ok());
    });
    // The flag reaches the definition only through OK.
    EXPECT_EQ(stored(item_convert_color[1]), 0);
}

// Checks that the handler flips the member and then sets the box from it, rather than reading the
// box.
TEST_F(CustomSettingsHandlers, CheckBoxShowsItsFlagEvenWhenTheyDifferedBefore) {
    definition.bool_item(item_change_color, true);
    open_and([&](dialog& user) {
        // A flag changed behind the box: the handler toggles the flag and the box follows it.
        d.m_convert_color1 = 1;
        EXPECT_TRUE(user.click(IDC_APPLY_ROW1));
        EXPECT_EQ(d.m_convert_color1, 0);
        EXPECT_FALSE(user.checked(IDC_APPLY_ROW1));
    });
}

// ---------------------------------------------------------------------------------------------
// Lists and bidirectional printing
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsHandlers, ListChoicesReachTheirMembersAndOkWritesThem) {
    // Each choice reaches its member at once; OK then writes the items and the current block.
    open_and([&](dialog& user) {
        EXPECT_TRUE(user.choose(IDC_COLOR_CORRECT, 1));
        EXPECT_EQ(d.m_color_correct, 1);
        EXPECT_TRUE(user.choose(IDC_GAMMA, 2));
        EXPECT_EQ(d.m_gamma, 2);
        EXPECT_TRUE(user.click(IDC_BIDIRECTIONAL));
        EXPECT_EQ(d.m_bothway, 1);
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_color_correct), 1);
    EXPECT_EQ(stored(items_360.gamma), 2);
    EXPECT_EQ(stored(items_360.both_side), 1);
    // OK also stores the current values into paper 0, 360 dpi, option 0.
    AdvancedValues block = section_block(0, 360.0f, 0);
    EXPECT_EQ(block.gamma, 2);
    EXPECT_EQ(block.bothway, 1);
}

TEST_F(CustomSettingsHandlers, BidirectionalFollowsTheBoxBothWays) {
    // Listed before opening, so the box starts checked and the two clicks go 1 to 0 to 1.
    listed(items_360.both_side, 1);
    open_and([&](dialog& user) {
        ASSERT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.click(IDC_BIDIRECTIONAL));
        EXPECT_EQ(d.m_bothway, 0);
        EXPECT_TRUE(user.click(IDC_BIDIRECTIONAL));
        EXPECT_EQ(d.m_bothway, 1);
    });
}

// ---------------------------------------------------------------------------------------------
// Paper and cartridge changes
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsHandlers, PaperChangeStoresTheOldBlockMovesTheOptionAndLoadsTheNewOne) {
    // Paper 4 forces option 2, so its block is stored under option 2 before the change; option 0
    // is disabled.
    open_and([&](dialog& user) {
        store_ink_values(4, 360.0f, 2, AdvancedValues{2, 1, 17, 27, 37, 2, 1, 7});
        EXPECT_TRUE(user.choose(IDC_GAMMA, 1));
        // An edit held only in the global, which the paper change must store under the old paper.
        current_feed_offset = -44;
        const AdvancedValues edited = current_of(d);
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 4));
        // The old block, paper 0 and option 0, now holds the edited gamma and feed offset.
        EXPECT_TRUE(section_block(0, 360.0f, 0) == edited);
        EXPECT_EQ(d.m_paper, 4);
        EXPECT_EQ(d.m_cartridge, 2);
        // The loaded block's gamma 2 and bothway 1 are what the list and the box show next.
        EXPECT_TRUE(current_of(d) == (AdvancedValues{2, 1, 17, 27, 37, 2, 1, 7}));
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION2));
        EXPECT_FALSE(user.enabled(IDC_CARTRIDGE_OPTION0));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_paper_kind), 4);
    EXPECT_EQ(stored(item_cartridge), 2);
    // 37 is the loaded block's feed offset, not the -44 edit, which stayed with paper 0.
    EXPECT_EQ(stored(items_360.feed_offset), 37);
}

// Paper 6 disables option 2, so the dialog moves to option 0; the old values are stored under the
// old option, 2.
TEST_F(CustomSettingsHandlers, PaperSixMovesOptionTwoToZero) {
    listed(item_cartridge, 2);
    open_and([&](dialog& user) {
        ASSERT_TRUE(user.checked(IDC_CARTRIDGE_OPTION2));
        const AdvancedValues opened = current_of(d);
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 6));
        EXPECT_TRUE(section_block(0, 360.0f, 2) == opened);
        EXPECT_EQ(d.m_cartridge, 0);
        EXPECT_FALSE(user.enabled(IDC_CARTRIDGE_OPTION2));
        EXPECT_FALSE(user.checked(IDC_CARTRIDGE_OPTION2));
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION0));
        // Nothing was stored for paper 6, so the values come from whatever paper 6, option 0
        // holds.
        EXPECT_TRUE(current_of(d) == section_block(6, 360.0f, 0));
    });
}

// Papers of each row of the cartridge rule, from several options: the option the rule leaves, the
// radio buttons it enables, and the values of exactly that block.
struct Paper_Case {
    // The paper the script chooses.
    int paper;
    // The cartridge option the dialog opens on.
    int option;
    // The option the dialog is on after the change.
    int becomes;
    // Whether each cartridge radio button is enabled after the change, in cartridge_buttons order.
    bool enabled[3];
};

// Names the case in gtest's failure messages.
void PrintTo(const Paper_Case& c, std::ostream* os) { *os << "paper " << c.paper << " option " << c.option; }

class PaperChange : public CustomSettingsHandlers, public testing::WithParamInterface<Paper_Case> {};

TEST_P(PaperChange, LoadsTheBlockOfTheOptionTheRuleLeaves) {
    const Paper_Case& c = GetParam();
    // Opens on paper 1, so that choosing paper 0 in the first case is a change and not a
    // reselection.
    listed(item_paper_kind, 1);
    listed(item_cartridge, c.option);
    open_and([&](dialog& user) {
        for (int option = 0; option < 3; ++option)
            store_ink_values(c.paper, 360.0f, option, marked(3 * c.paper + option));
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, c.paper));
        EXPECT_EQ(d.m_cartridge, c.becomes);
        EXPECT_TRUE(current_of(d) == marked(3 * c.paper + c.becomes));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(user.enabled(cartridge_buttons[i]), c.enabled[i]) << i;
            EXPECT_EQ(user.checked(cartridge_buttons[i]), i == c.becomes) << i;
        }
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_cartridge), c.becomes);
}

// Paper 0 and 3 keep any option with all buttons on; 2 and 6 move option 2 to 0 and disable it; 4
// moves every option to 2 and enables only that; 9 and 11 leave only option 0.
INSTANTIATE_TEST_SUITE_P(
    Papers, PaperChange,
    testing::Values(Paper_Case{0, 0, 0, {true, true, true}}, Paper_Case{2, 2, 0, {true, true, false}},
                    Paper_Case{3, 1, 1, {true, true, true}}, Paper_Case{4, 0, 2, {false, false, true}},
                    Paper_Case{4, 1, 2, {false, false, true}}, Paper_Case{6, 2, 0, {true, true, false}},
                    Paper_Case{6, 1, 1, {true, true, false}}, Paper_Case{9, 0, 0, {true, false, false}},
                    Paper_Case{11, 2, 0, {true, false, false}}),
                         [](const testing::TestParamInfo<Paper_Case>& info) {
                             // Paper and option together name each case once.
                             return "Paper" + std::to_string(info.param.paper) + "Option" +
                                    std::to_string(info.param.option);
                         });

// Choosing the paper already shown reloads its block without storing, so the edits to gamma,
// bothway and ink density are lost.
TEST_F(CustomSettingsHandlers, ReselectingTheCurrentPaperDiscardsUnstoredChanges) {
    open_and([&](dialog& user) {
        const AdvancedValues block = section_block(0, 360.0f, 0);
        EXPECT_TRUE(user.choose(IDC_GAMMA, 2));
        EXPECT_TRUE(user.click(IDC_BIDIRECTIONAL));
        current_ink_density = 33;
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 0));
        EXPECT_TRUE(current_of(d) == block);
        // Reselection stored nothing, so the block still equals what it held before the edits.
        EXPECT_TRUE(section_block(0, 360.0f, 0) == block);
        EXPECT_EQ(user.selection(IDC_GAMMA), block.gamma);
        EXPECT_EQ(user.checked(IDC_BIDIRECTIONAL), block.bothway == 1);
    });
}

// The stored bothway of 2 is neither off nor on. The click before the change ticks the box, and
// loading the 2 leaves it ticked.
TEST_F(CustomSettingsHandlers, SectionBothwayOfTwoLeavesTheBoxAsItWas) {
    open_and([&](dialog& user) {
        store_ink_values(1, 360.0f, 0, AdvancedValues{0, 2, 0, 0, 0, 0, 0, 1});
        EXPECT_TRUE(user.click(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 1));
        EXPECT_EQ(d.m_bothway, 2);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.ok());
    });
    // OK writes the 2 as it stands, not the box's 1.
    EXPECT_EQ(stored(items_360.both_side), 2);
}

TEST_F(CustomSettingsHandlers, OptionChangeStoresTheOldBlockAndLoadsTheNewOne) {
    // At 720 dpi the blocks are read and stored under 720, and items_720 is what OK writes.
    definition.select(test_support::entry_rgb, test_support::at_720);
    open_and([&](dialog& user) {
        ASSERT_EQ(d.m_res_x, 720.0f);
        // marked(5) has gamma 2 and bothway 1, which the list and the box must show after the
        // option change.
        store_ink_values(0, 720.0f, 1, marked(5));
        current_delay_time = 41;
        const AdvancedValues edited = current_of(d);
        EXPECT_TRUE(user.click(IDC_CARTRIDGE_OPTION1));
        EXPECT_EQ(d.m_cartridge, 1);
        // The edit made under option 0 was stored there before option 1's block was loaded.
        EXPECT_TRUE(section_block(0, 720.0f, 0) == edited);
        EXPECT_TRUE(current_of(d) == marked(5));
        EXPECT_EQ(user.selection(IDC_GAMMA), marked(5).gamma);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION1));
        EXPECT_FALSE(user.checked(IDC_CARTRIDGE_OPTION0));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_cartridge), 1);
    // marked(5) has ink density 15.
    EXPECT_EQ(stored(items_720.ink_density), marked(5).inkdensity);
}

// Set before opening; the click on the option already chosen still takes the flag back, though it
// stores and loads nothing.
TEST_F(CustomSettingsHandlers, ClickingTheCurrentOptionStoresAndLoadsNothing) {
    settings_exported = 1;
    open_and([&](dialog& user) {
        store_ink_values(0, 360.0f, 0, marked(2));
        current_vacuum = 3;
        const AdvancedValues edited = current_of(d);
        EXPECT_TRUE(user.click(IDC_CARTRIDGE_OPTION0));
        EXPECT_TRUE(current_of(d) == edited);
        EXPECT_TRUE(section_block(0, 360.0f, 0) == marked(2));
        EXPECT_EQ(settings_exported, 0);
    });
}

// ---------------------------------------------------------------------------------------------
// The export flag
// ---------------------------------------------------------------------------------------------

struct Export_Case {
    // The test name.
    const char* name;
    // Plays one event and answers whether the scripted user delivered it.
    std::function<bool(dialog&)> event;
    // The value settings_exported must have after the event.
    int flag_after;
};

// Names the case in gtest's failure messages.
void PrintTo(const Export_Case& c, std::ostream* os) { *os << c.name; }

class ExportFlag : public CustomSettingsHandlers, public testing::WithParamInterface<Export_Case> {};

// An OK of an earlier opening allows Export; only the events that change what a section holds
// take that back.
TEST_P(ExportFlag, IsClearedOnlyByEventsThatChangeASection) {
    // Row 1 is on with its items, so the substitution list has entries for the
    // "SubstitutionColour" case to choose.
    definition.bool_item(item_change_color, true).bool_item(item_convert_color[0], true);
    definition.long_item(item_compare_color[0], 0).long_item(item_swap_color[0], 0);
    // The first opening's OK is what sets the flag that the second opening may take back.
    open_and([](dialog& user) { EXPECT_TRUE(user.ok()); });
    ASSERT_EQ(settings_exported, 1);
    // open_and cancels afterwards, so only the event changes the flag.
    open_and([&](dialog& user) {
        EXPECT_TRUE(GetParam().event(user));
        EXPECT_EQ(settings_exported, GetParam().flag_after);
    });
}

// Gamma, paper, bidirectional and option events clear the flag even when they choose the value
// already shown; the colour events and Help leave it set.
INSTANTIATE_TEST_SUITE_P(
    Events, ExportFlag,
    testing::Values(
        Export_Case{"ColorCorrection", [](dialog& u) { return u.choose(IDC_COLOR_CORRECT, 1); }, 1},
        Export_Case{"ApplyConversion", [](dialog& u) { return u.click(IDC_APPLY_COLOR_CONVERSION); }, 1},
        Export_Case{"AllToBlack", [](dialog& u) { return u.click(IDC_CONVERT_ALL_TO_BLACK); }, 1},
        Export_Case{"RowBox", [](dialog& u) { return u.click(IDC_APPLY_ROW1); }, 1},
        Export_Case{"SubstitutionColour", [](dialog& u) { return u.choose(IDC_SWAP_COLOR1, 2); }, 1},
        Export_Case{"Help", [](dialog& u) { return u.click(IDC_HELP_BUTTON); }, 1},
        Export_Case{"Gamma", [](dialog& u) { return u.choose(IDC_GAMMA, 1); }, 0},
        Export_Case{"SameGamma", [](dialog& u) { return u.choose(IDC_GAMMA, u.selection(IDC_GAMMA)); }, 0},
        Export_Case{"Paper", [](dialog& u) { return u.choose(IDC_PAPER_TYPE, 3); }, 0},
        Export_Case{"SamePaper", [](dialog& u) { return u.choose(IDC_PAPER_TYPE, 0); }, 0},
        Export_Case{"Bidirectional", [](dialog& u) { return u.click(IDC_BIDIRECTIONAL); }, 0},
        Export_Case{"OtherOption", [](dialog& u) { return u.click(IDC_CARTRIDGE_OPTION2); }, 0},
        Export_Case{"SameOption", [](dialog& u) { return u.click(IDC_CARTRIDGE_OPTION0); }, 0}),
    [](const testing::TestParamInfo<Export_Case>& info) { return std::string(info.param.name); });

// Edit notifications do not come from these drop-down lists; sent by hand they take the lists'
// texts into the members, and the gamma and paper ones take the export flag back.
struct Edit_Case {
    const char* name;
    // The drop-down list the notification claims to come from.
    int list;
    // CBN_EDITCHANGE or CBN_EDITUPDATE.
    WORD code;
    // The value settings_exported must have after the notification.
    int flag_after;
};

// Names the case in gtest's failure messages.
void PrintTo(const Edit_Case& c, std::ostream* os) { *os << c.name; }

class EditNotification : public CustomSettingsHandlers, public testing::WithParamInterface<Edit_Case> {};

TEST_P(EditNotification, RunsTheSavingExchange) {
    const Edit_Case& c = GetParam();
    // Set again inside the script, so only the notification decides the value checked below.
    settings_exported = 1;
    open_and([&](dialog& user) {
        settings_exported = 1;
        // A marker that no list entry matches, so a change shows the exchange ran.
        d.m_rows[0].name = L"unchanged";
        // Built as Windows builds a control's notification: the id and code in wParam, the
        // control's window in lParam.
        SendMessageW(user.window(), WM_COMMAND, MAKEWPARAM(c.list, c.code),
                     reinterpret_cast<LPARAM>(user.control(c.list)));
        // The saving exchange took every list's selected text, the rows' too.
        EXPECT_NE(d.m_rows[0].name, L"unchanged");
        EXPECT_EQ(settings_exported, c.flag_after);
    });
}

// Gamma and paper notifications clear the flag; colour-correction ones leave it set.
INSTANTIATE_TEST_SUITE_P(Notifications, EditNotification,
                         testing::Values(Edit_Case{"ColorCorrectChange", IDC_COLOR_CORRECT, CBN_EDITCHANGE, 1},
                                         Edit_Case{"ColorCorrectUpdate", IDC_COLOR_CORRECT, CBN_EDITUPDATE, 1},
                                         Edit_Case{"GammaChange", IDC_GAMMA, CBN_EDITCHANGE, 0},
                                         Edit_Case{"GammaUpdate", IDC_GAMMA, CBN_EDITUPDATE, 0},
                                         Edit_Case{"PaperChange", IDC_PAPER_TYPE, CBN_EDITCHANGE, 0},
                                         Edit_Case{"PaperUpdate", IDC_PAPER_TYPE, CBN_EDITUPDATE, 0}),
                         [](const testing::TestParamInfo<Edit_Case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Paper Config
// ---------------------------------------------------------------------------------------------

struct Key_Case {
    const char* name;
    // The resolution of the device entry selected before opening.
    float dpi;
    // The paper and option the dialog opens on, and the key the Paper Config dialog must see.
    int paper, option, key;
};

// Names the case in gtest's failure messages.
void PrintTo(const Key_Case& c, std::ostream* os) { *os << c.name; }

class PaperConfigKey : public CustomSettingsHandlers, public testing::WithParamInterface<Key_Case> {};

TEST_P(PaperConfigKey, OpensOnTheRowOfPaperResolutionAndOption) {
    const Key_Case& c = GetParam();
    // Adds and selects an entry with this resolution, so the dialog opens at that dpi.
    select_resolution(c.dpi);
    listed(item_paper_kind, c.paper);
    listed(item_cartridge, c.option);
    int key_seen = -1;
    open_and([&](dialog& user) {
        // Queued for the Paper Config dialog that the click opens, which the scripted user plays
        // while the main dialog waits.
        scripted_user::queue_dialog([&](dialog& details) {
            // Read while Paper Config is open, so the key is the one it runs with.
            key_seen = detail_key;
            EXPECT_EQ(details.caption(), L"Paper Config");
            // Without a parent of its own it belongs to the dialog that runs it.
            EXPECT_EQ(GetWindow(details.window(), GW_OWNER), user.window());
            EXPECT_TRUE(details.cancel());
        });
        EXPECT_TRUE(user.click(IDC_PAPER_CONFIG_BUTTON));
        // Cancelling Paper Config leaves the main dialog open.
        EXPECT_FALSE(user.ended());
    });
    EXPECT_EQ(key_seen, c.key);
}

// For the same paper and option, the 720 key is 4 above the 360 one; 300 dpi gives the 360 key.
INSTANTIATE_TEST_SUITE_P(Keys, PaperConfigKey,
                         testing::Values(Key_Case{"Paper3Option1At360", 360.0f, 3, 1, 25},
                                         Key_Case{"Paper3Option1At720", 720.0f, 3, 1, 29},
                                         Key_Case{"Paper0Option0At720", 720.0f, 0, 0, 4},
                                         // Only exactly 720 counts as 720 in the key.
                                         Key_Case{"Paper3Option1At300", 300.0f, 3, 1, 25}),
                         [](const testing::TestParamInfo<Key_Case>& info) { return std::string(info.param.name); });

// Paper Config's OK changes the current globals and clears the flag; the section changes only when
// a paper change stores them.
TEST_F(CustomSettingsHandlers, PaperConfigOkChangesTheCurrentValuesUntilTheNextStore) {
    settings_exported = 1;
    open_and([&](dialog& user) {
        // Set again inside, so only Paper Config's OK clears it.
        settings_exported = 1;
        const AdvancedValues block = section_block(0, 360.0f, 0);
        scripted_user::queue_dialog([](dialog& details) {
            EXPECT_TRUE(details.type(IDC_DETAIL_FEED_EDIT, L"-12"));
            EXPECT_TRUE(details.drag_slider(IDC_DETAIL_SUCTION_SLIDER, {3}));
            EXPECT_TRUE(details.choose(IDC_DETAIL_CUT_METHOD, 2));
            EXPECT_TRUE(details.ok());
        });
        EXPECT_TRUE(user.click(IDC_PAPER_CONFIG_BUTTON));
        EXPECT_EQ(settings_exported, 0);
        EXPECT_EQ(current_feed_offset, -12);
        EXPECT_EQ(current_vacuum, 3);
        EXPECT_EQ(current_cut_method, 2);
        // Nothing reached the section yet; a paper change stores them under the old paper.
        EXPECT_TRUE(section_block(0, 360.0f, 0) == block);
        // Stores the current values under paper 0 before loading paper 1.
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 1));
        const AdvancedValues stored_block = section_block(0, 360.0f, 0);
        EXPECT_EQ(stored_block.feedoffset, -12);
        EXPECT_EQ(stored_block.vacuum, 3);
        // The chosen cut method is stored in the block's adjustmode field.
        EXPECT_EQ(stored_block.adjustmode, 2);
        // Going back loads the block just stored, so the -12 comes back.
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 0));
        EXPECT_EQ(current_feed_offset, -12);
        EXPECT_TRUE(user.ok());
    });
    // OK writes the reloaded values to the 360 items.
    EXPECT_EQ(stored(items_360.feed_offset), -12);
    EXPECT_EQ(stored(items_360.vacuum), 3);
    EXPECT_EQ(stored(items_360.cut_adjust), 2);
}

// Neither the typed value nor Reset reaches the dialog when Paper Config is cancelled.
TEST_F(CustomSettingsHandlers, PaperConfigCancelLeavesTheValuesAndTheExportFlag) {
    settings_exported = 1;
    open_and([&](dialog& user) {
        settings_exported = 1;
        const AdvancedValues before = current_of(d);
        scripted_user::queue_dialog([](dialog& details) {
            EXPECT_TRUE(details.type(IDC_DETAIL_FEED_EDIT, L"40"));
            EXPECT_TRUE(details.click(IDC_DETAIL_RESET));
            EXPECT_TRUE(details.cancel());
        });
        EXPECT_TRUE(user.click(IDC_PAPER_CONFIG_BUTTON));
        EXPECT_EQ(settings_exported, 1);
        EXPECT_TRUE(current_of(d) == before);
    });
}

// A stored paper position beyond the table gives a key that names no preset: Reset there keeps
// what the dialog shows, and OK stores it.
TEST_F(CustomSettingsHandlers, PaperConfigOnAPaperBeyondTheTableResetsNothing) {
    // Paper 40 lies beyond the papers the table holds, so the key names no preset.
    listed(item_paper_kind, 40);
    open_and([&](dialog& user) {
        scripted_user::queue_dialog([](dialog& details) {
            EXPECT_TRUE(details.type(IDC_DETAIL_FEED_EDIT, L"7"));
            EXPECT_TRUE(details.click(IDC_DETAIL_RESET));
            EXPECT_EQ(details.text(IDC_DETAIL_FEED_EDIT), L"7");
            EXPECT_TRUE(details.ok());
        });
        EXPECT_TRUE(user.click(IDC_PAPER_CONFIG_BUTTON));
        // Any key above 95 names no preset.
        EXPECT_GT(detail_key, 95);
        // OK takes the shown 7 into the current feed offset.
        EXPECT_EQ(current_feed_offset, 7);
    });
}

}  // namespace
