// The paper-configuration dialog played by the scripted user: its template, the opening from the
// current values, the edit validators as the user types, the sliders dragged and keyed, Reset To
// Defaults (also with a key that names no preset), OK, a failing OK and Cancel.
#include <gtest/gtest.h>

#include <scripted_user.h>
#include <win32_test.h>

#include <climits>
#include <cwctype>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "advanced_definitions.h"
#include "advanced_values.h"
#include "detail_setting_dialog.h"
#include "dialog_description.h"
#include "driver_module_dialogs.h"
#include "shared_tables.h"

namespace {

using scripted_user::dialog;

// The process-wide current value that OK writes each group's value to.
int* const current_of_group[] = {&current_ink_density, &current_delay_time, &current_feed_offset,
                                 &current_paper_thickness};
// Both tables are indexed by the same group number, so their lengths must match.
static_assert(std::size(current_of_group) == std::size(detail_groups));

// The six current values, in the order of the fields below. The default is what the dialog opens
// with: no value is a preset's, so a reset shows in every value.
struct Opening {
    // Each value lies inside its slider's range (density -50..50, drying 0..50, feed -70..70,
    // vacuum 0..4) and differs from every preset row.
    int density = 10;
    int drying = 5;
    int feed = -3;
    int vacuum = 2;
    int cut = 1;
    int thickness = 4;
};

struct Current_Of {
    // A pointer to one of Opening's members, paired with the global it mirrors, so that setting,
    // saving and checking can loop over all six values.
    int Opening::*field;
    int* current;
};
// Unlike current_of_group, this also covers the vacuum and the cut method, which have no edit
// group.
const Current_Of currents[] = {
    {&Opening::density, &current_ink_density}, {&Opening::drying, &current_delay_time},
    {&Opening::feed, &current_feed_offset},    {&Opening::vacuum, &current_vacuum},
    {&Opening::cut, &current_cut_method},      {&Opening::thickness, &current_paper_thickness}};

// The entries the cut-method list must show, in the table's order.
std::vector<std::wstring> cut_method_names() {
    std::vector<std::wstring> names;
    for (int i = 0; i < option_count(cut_methods); ++i) names.push_back(cut_methods[i].name);
    return names;
}

// Formats a value the way the edits show it, e.g. -3 as L"-3".
std::wstring number(int value) { return std::to_wstring(value); }

// The sliders as the dialog's description sets them up, at the opening and at Reset To Defaults:
// range, tick marks (at both ends and every tick-frequency step between; the drying slider has
// no automatic ticks and shows only its ends) and the page size.
struct Described_Slider {
    int id;
    int lowest, highest;
    // The count the slider reports: the ticked density slider's 3 are its two ends and one mark
    // between, and the drying slider's 2 are only its ends.
    int ticks;
    int page_size;
};
constexpr Described_Slider described_sliders[] = {
    {1034, -50, 50, 3, 1}, {1038, 0, 50, 2, 1}, {1039, -70, 70, 3, 1}, {1040, 0, 4, 5, 1}};

// The longest text each edit takes.
struct Described_Edit {
    int id;
    int max_chars;
};
// The limits fit each range's longest text: "-50" and "-70" need 3 characters, "50" and "15" need
// 2.
constexpr Described_Edit described_edits[] = {{1035, 3}, {1037, 2}, {1033, 2}, {1036, 3}};

void expect_sliders_as_described(const dialog& user) {
    for (const Described_Slider& slider : described_sliders) {
        // The trace labels a failure with the slider's id.
        SCOPED_TRACE(testing::Message() << "slider " << slider.id);
        EXPECT_EQ(user.slider_range(slider.id), std::make_pair(slider.lowest, slider.highest));
        EXPECT_EQ(user.slider_tick_count(slider.id), slider.ticks);
        EXPECT_EQ(user.slider_page_size(slider.id), slider.page_size);
    }
}

class DetailSettingDialog : public testing::Test {
protected:
    // The six globals and detail_key are saved before being overwritten, and TearDown restores
    // them, so no test leaks values into the next.
    void SetUp() override {
        for (const Current_Of& c : currents) saved.*c.field = *c.current;
        saved_key = detail_key;
        set_current(opening);
        // Key 0 unless a test sets another before run.
        detail_key = 0;
    }
    void TearDown() override {
        set_current(saved);
        detail_key = saved_key;
    }

    static void set_current(const Opening& values) {
        for (const Current_Of& c : currents) *c.current = values.*c.field;
    }
    static void expect_current(const Opening& values) {
        for (const Current_Of& c : currents) EXPECT_EQ(*c.current, values.*c.field);
    }

    // The dialog's members hold these values.
    void expect_shown_members(const Opening& values) {
        // This order must follow detail_groups: density, drying, feed, thickness.
        const int group_values[] = {values.density, values.drying, values.feed, values.thickness};
        for (int group = 0; group < static_cast<int>(std::size(detail_groups)); ++group) {
            const Detail_Group& g = detail_groups[group];
            // g.value and g.text are pointers to the dialog's number and CString members of this
            // group, so one loop checks every edit.
            EXPECT_EQ(d.*g.value, group_values[group]) << "edit " << g.edit;
            EXPECT_EQ(d.*g.text, number(group_values[group]).c_str()) << "edit " << g.edit;
        }
        EXPECT_EQ(d.m_suction, values.vacuum);
        EXPECT_EQ(d.m_cut, values.cut);
    }

    // The dialog's members and controls show these values.
    void expect_shown(dialog& user, const Opening& values) {
        expect_shown_members(values);
        const int group_values[] = {values.density, values.drying, values.feed, values.thickness};
        for (int group = 0; group < static_cast<int>(std::size(detail_groups)); ++group) {
            const Detail_Group& g = detail_groups[group];
            SCOPED_TRACE(testing::Message() << "edit " << g.edit);
            EXPECT_EQ(user.text(g.edit), number(group_values[group]));
            // Thickness has no slider, and its zero slider id skips the check.
            if (g.slider) {
                EXPECT_EQ(user.slider_position(g.slider), group_values[group]);
            }
        }
        EXPECT_EQ(user.slider_position(IDC_DETAIL_SUCTION_SLIDER), values.vacuum);
        EXPECT_EQ(user.selection(IDC_DETAIL_CUT_METHOD), values.cut);
    }

    INT_PTR run(std::function<void(dialog&)> play) {
        // The script is queued first; it is played once DoModal's dialog is up, and the return
        // value is IDOK or IDCANCEL by how it ended.
        scripted_user::queue_dialog(std::move(play));
        return d.DoModal();
    }

    Opening opening;
    Opening saved;
    int saved_key = 0;
    // A fresh dialog object for each test, run at most once per run() call.
    CDlgDetailSetting d;
};

// ---------------------------------------------------------------------------------------------
// Construction and the template
// ---------------------------------------------------------------------------------------------

// The template as the dialog's description gives it, written here apart from the module's data.
namespace described {
constexpr DWORD group_box = BS_GROUPBOX;
constexpr DWORD label = SS_LEFT | WS_GROUP;
// The drying slider's entry below uses only WS_TABSTOP, which is why it has no automatic ticks.
constexpr DWORD ticked_slider = TBS_AUTOTICKS | WS_TABSTOP;
constexpr DWORD edit = ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;

// clang-format off
constexpr dialog_description::Control controls[] = {
    {-1, L"button", group_box, L"Color Density", 7, 5, 206, 54},
    {1034, L"msctls_trackbar32", ticked_slider, L"Slider1", 50, 15, 95, 27},
    {1036, L"edit", edit, L"", 155, 20, 20, 12},
    {-1, L"static", label, L"(%)", 180, 23, 12, 8},
    {-1, L"static", label, L"-50", 53, 46, 12, 8},
    {-1, L"static", label, L"50", 135, 45, 12, 8},
    {-1, L"button", group_box, L"Drying Time Per Head Pass", 7, 64, 206, 54},
    {1038, L"msctls_trackbar32", WS_TABSTOP, L"Slider1", 50, 74, 95, 25},
    {1037, L"edit", edit, L"", 155, 79, 20, 12},
    {-1, L"static", label, L"(0.1sec.)", 177, 81, 32, 8},
    {-1, L"static", label, L"0", 57, 104, 8, 8},
    {-1, L"static", label, L"50", 135, 104, 11, 8},
    {-1, L"button", group_box, L"Paper Feed Adjustment", 7, 124, 206, 56},
    {1039, L"msctls_trackbar32", ticked_slider, L"Slider1", 50, 134, 95, 27},
    {1035, L"edit", edit, L"", 155, 139, 20, 12},
    {-1, L"static", label, L"-70", 53, 166, 12, 8},
    {-1, L"static", label, L"70", 134, 166, 12, 8},
    {-1, L"button", group_box, L"Paper Thickness", 7, 186, 206, 40},
    {1033, L"edit", edit, L"", 62, 203, 20, 12},
    {-1, L"static", label, L"(0.1mm)", 87, 205, 38, 8},
    {-1, L"button", group_box, L"Paper Suction", 7, 231, 206, 56},
    {1040, L"msctls_trackbar32", ticked_slider, L"Slider1", 50, 241, 95, 27},
    {-1, L"static", label, L"Standard    -1       -2       -3       -4", 39, 273, 114, 8},
    {-1, L"button", group_box, L"Cut Method", 6, 293, 207, 40},
    {1032, L"combobox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, L"", 70, 309, 82, 70},
    {1031, L"button", push, L"Reset To Defaults", 7, 341, 66, 14},
    {1, L"button", BS_DEFPUSHBUTTON | WS_TABSTOP, L"OK", 86, 341, 50, 14},
    {2, L"button", push, L"Cancel", 153, 341, 50, 14},
};
// clang-format on
constexpr dialog_description::Dialog dialog = {219, 363, L"Paper Config", 0, controls, std::size(controls)};
}  // namespace described

TEST(PaperConfigTemplate, IsTheDescribedDialog) {
    // The module's template is compared with this independent description, so a change to either
    // shows up.
    dialog_description::expect_template(paper_config_dialog, described::dialog);
}

TEST_F(DetailSettingDialog, ConstructionStartsEveryMemberEmptyAndBindsNoSlider) {
    // This instance is never run, so no window or slider handle exists; the template name is the
    // resource id wrapped by MAKEINTRESOURCEW.
    CDlgDetailSetting fresh;
    for (const Detail_Group& g : detail_groups) {
        EXPECT_TRUE((fresh.*g.text).IsEmpty());
        EXPECT_EQ(fresh.*g.value, 0);
    }
    EXPECT_TRUE(fresh.m_cut_text.IsEmpty());
    EXPECT_EQ(fresh.m_cut, 0);
    EXPECT_EQ(fresh.m_suction, 0);
    for (const CSliderCtrl* slider :
         {&fresh.m_density_slider, &fresh.m_drying_slider, &fresh.m_feed_slider, &fresh.m_suction_slider})
        EXPECT_EQ(slider->m_hWnd, nullptr);
    EXPECT_EQ(fresh.m_pParentWnd, nullptr);
    EXPECT_EQ(fresh.m_lpszTemplateName, MAKEINTRESOURCEW(IDD_PAPER_CONFIG));
}

TEST_F(DetailSettingDialog, RunsFromItsTemplateWithEveryControlInTabOrder) {
    run([&](dialog& user) {
        EXPECT_EQ(user.caption(), paper_config_dialog.caption);
        const auto style = static_cast<DWORD>(GetWindowLongW(user.window(), GWL_STYLE));
        EXPECT_EQ(style & paper_config_dialog.style, paper_config_dialog.style);
        HWND control = GetWindow(user.window(), GW_CHILD);
        // Children are walked from GW_CHILD through GW_HWNDNEXT, so the controls must exist in the
        // table's order, which is their tab order.
        for (const DIALOG_ITEM& item : paper_config_controls) {
            ASSERT_NE(control, nullptr);
            SCOPED_TRACE(testing::Message() << "control " << item.id << " " << (item.text ? item.text : L""));
            EXPECT_EQ(GetDlgCtrlID(control), item.id);
            wchar_t name[64] = L"";
            GetClassNameW(control, name, 64);
            // Class names are compared without case, so "edit" and "Edit" are the same class.
            EXPECT_EQ(CString(name).CompareNoCase(item.class_name), 0) << name;
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), item.style);
            // The dialog manager converts the position and the size each on its own.
            RECT at{item.x, item.y, 0, 0}, size{0, 0, item.cx, item.cy};
            MapDialogRect(user.window(), &at);
            MapDialogRect(user.window(), &size);
            RECT placed{}, origin{};
            GetWindowRect(control, &placed);
            GetWindowRect(user.window(), &origin);
            EXPECT_EQ(placed.left - origin.left, at.left);
            EXPECT_EQ(placed.top - origin.top, at.top);
            EXPECT_EQ(placed.right - placed.left, size.right);
            EXPECT_EQ(placed.bottom - placed.top, size.bottom);
            // The edits show their values and the list its selection; every other control its
            // template's text.
            if (std::wstring(item.class_name) != L"Edit" && std::wstring(item.class_name) != L"ComboBox") {
                wchar_t text[128] = L"";
                GetWindowTextW(control, text, 128);
                EXPECT_EQ(std::wstring(text), item.text ? item.text : L"");
            }
            control = GetWindow(control, GW_HWNDNEXT);
        }
        // A remaining child would be a control the table does not list.
        EXPECT_EQ(control, nullptr);
        // The base's initialisation bound the four sliders.
        EXPECT_EQ(CWnd::FromHandlePermanent(user.control(IDC_DETAIL_DENSITY_SLIDER)), &d.m_density_slider);
        EXPECT_EQ(CWnd::FromHandlePermanent(user.control(IDC_DETAIL_DRYING_SLIDER)), &d.m_drying_slider);
        EXPECT_EQ(CWnd::FromHandlePermanent(user.control(IDC_DETAIL_FEED_SLIDER)), &d.m_feed_slider);
        EXPECT_EQ(CWnd::FromHandlePermanent(user.control(IDC_DETAIL_SUCTION_SLIDER)), &d.m_suction_slider);
        user.cancel();
    });
}

// Run without a parent from within another dialog, as Paper Config runs it, the dialog belongs to
// the dialog that is active.
TEST_F(DetailSettingDialog, WithoutAParentBelongsToTheActiveDialog) {
    // The outer dialog's script is queued first; the inner dialog's script is queued from inside
    // it, while the outer dialog is modal.
    CDialog outer(IDD_CUSTOM_PROPERTIES);
    scripted_user::queue_dialog([&](dialog& outer_user) {
        EXPECT_EQ(run([&](dialog& user) {
                      EXPECT_EQ(GetWindow(user.window(), GW_OWNER), outer_user.window());
                      // While the inner dialog runs, its owner is disabled, and it is enabled
                      // again once the inner dialog has ended.
                      EXPECT_FALSE(IsWindowEnabled(outer_user.window()));
                      user.ok();
                  }),
                  IDOK);
        EXPECT_TRUE(IsWindowEnabled(outer_user.window()));
        outer_user.cancel();
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // Zero unplayed scripts shows both dialogs actually ran.
    EXPECT_EQ(scripted_user::unplayed(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

TEST_F(DetailSettingDialog, OpensShowingTheCurrentValuesWithTheSlidersAndListPrepared) {
    EXPECT_EQ(run([&](dialog& user) {
                  expect_shown(user, opening);
                  for (const Described_Edit& edit : described_edits) {
                      // The edits' character limits are checked here, at opening.
                      EXPECT_EQ(user.edit_limit(edit.id), edit.max_chars) << "edit " << edit.id;
                  }
                  expect_sliders_as_described(user);
                  EXPECT_EQ(user.entries(IDC_DETAIL_CUT_METHOD), cut_method_names());
                  user.cancel();
              }),
              IDCANCEL);
    // Cancel leaves all six globals as they were before the dialog opened.
    expect_current(opening);
}

// Values beyond the bounds reach the dialog from a hand-edited definitions file: the validators
// that showing the texts runs clamp them at once.
TEST_F(DetailSettingDialog, OpeningClampsCurrentValuesBeyondTheBounds) {
    // density, drying, feed, vacuum, cut, thickness
    set_current(Opening{-99, 51, 200, 2, 1, 16});
    // Traced: density -99 becomes -50, drying 51 becomes 50, feed 200 becomes 70 and thickness 16
    // becomes 15; vacuum and cut have no validator and pass through.
    const Opening clamped{-50, 50, 70, 2, 1, 15};
    run([&](dialog& user) {
        expect_shown(user, clamped);
        user.ok();
    });
    expect_current(clamped);
}

// ---------------------------------------------------------------------------------------------
// The edit validators
// ---------------------------------------------------------------------------------------------

struct Typing_Case {
    const char* name;
    // An index into detail_groups and current_of_group.
    int group;
    std::wstring typed;  // into the whole text selected
    std::wstring text;   // what the edit then shows
    int value;           // the group's value, also what OK stores
    int caret;           // -1: not looked at
};

void PrintTo(const Typing_Case& c, std::ostream* os) { *os << c.name; }

class TypingIntoAnEdit : public DetailSettingDialog, public testing::WithParamInterface<Typing_Case> {};

TEST_P(TypingIntoAnEdit, LeavesTheTextValueSliderAndCaretThatOkStores) {
    const Typing_Case& c = GetParam();
    const Detail_Group& g = detail_groups[c.group];
    EXPECT_EQ(run([&](dialog& user) {
                  // The typed text replaces the whole selected text, so each case starts from an
                  // empty edit.
                  ASSERT_TRUE(user.type(g.edit, c.typed));
                  EXPECT_EQ(user.text(g.edit), c.text);
                  EXPECT_EQ(d.*g.value, c.value);
                  if (g.slider) {
                      EXPECT_EQ(user.slider_position(g.slider), c.value);
                  }
                  if (c.caret >= 0) {
                      EXPECT_EQ(user.edit_selection(g.edit), std::make_pair(c.caret, c.caret));
                  }
                  // OK must succeed with no message box, so the value checked above is the one
                  // stored.
                  EXPECT_TRUE(user.ok());
              }),
              IDOK);
    EXPECT_EQ(*current_of_group[c.group], c.value);
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

// The values the fixture opens with; cases whose typing leaves the value name these fields.
const Opening opened;

// Traced: feed "12a" is cut to "12" with the caret at 2; density "-60" becomes "-50" with the
// caret at 3; a lone sign stays as text but keeps the old value; drying and thickness refuse any
// sign and are emptied; a backspace empties drying and keeps its 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingIntoAnEdit,
    testing::Values(
        Typing_Case{"LoneMinusKeepsTheDensity", density_group, L"-", L"-", opened.density, -1},
        Typing_Case{"LonePlusKeepsTheFeed", feed_group, L"+", L"+", opened.feed, -1},
        Typing_Case{"SignedDensity", density_group, L"-7", L"-7", -7, 2},
        // The slider repaints at its new position and its text replaces the typed one.
        Typing_Case{"PlusSignedFeedShownUnsigned", feed_group, L"+9", L"9", 9, 1},
        Typing_Case{"PlusIntoDryingEmptiesItAndKeepsTheValue", drying_group, L"+", L"", opened.drying, -1},
        Typing_Case{"MinusIntoThicknessEmptiesItAndKeepsTheValue", thickness_group, L"-", L"",
                    opened.thickness, -1},
        Typing_Case{"LetterFirstEmptiesTheFeed", feed_group, L"x", L"", opened.feed, -1},
        Typing_Case{"FeedCutToItsValidBeginning", feed_group, L"12a", L"12", 12, 2},
        Typing_Case{"SignThenLetterLeavesTheLoneSign", density_group, L"-a", L"-", opened.density, -1},
        Typing_Case{"ThicknessAboveItsHighest", thickness_group, L"99", L"15", 15, -1},
        Typing_Case{"ThicknessZeroStays", thickness_group, L"0", L"0", 0, -1},
        Typing_Case{"DensityBelowItsLowest", density_group, L"-60", L"-50", -50, 3},
        Typing_Case{"DryingAboveItsHighest", drying_group, L"51", L"50", 50, 2},
        Typing_Case{"FeedBelowItsLowest", feed_group, L"-71", L"-70", -70, 3},
        Typing_Case{"EmptiedDryingKeepsTheValue", drying_group, L"\b", L"", opened.drying, -1}),
    [](const testing::TestParamInfo<Typing_Case>& info) { return std::string(info.param.name); });

TEST_F(DetailSettingDialog, SevenTypedAfterALoneMinusGivesMinusSevenAndMovesTheSlider) {
    run([&](dialog& user) {
        ASSERT_TRUE(user.type(IDC_DETAIL_DENSITY_EDIT, L"-"));
        EXPECT_EQ(user.text(IDC_DETAIL_DENSITY_EDIT), L"-");
        EXPECT_EQ(d.m_density, opening.density);
        EXPECT_EQ(user.slider_position(IDC_DETAIL_DENSITY_SLIDER), opening.density);
        // keys() inserts at the caret behind the minus, so the text becomes "-7" and the value and
        // slider follow.
        ASSERT_TRUE(user.keys(IDC_DETAIL_DENSITY_EDIT, L"7"));
        EXPECT_EQ(user.text(IDC_DETAIL_DENSITY_EDIT), L"-7");
        EXPECT_EQ(d.m_density, -7);
        EXPECT_EQ(user.slider_position(IDC_DETAIL_DENSITY_SLIDER), -7);
        EXPECT_EQ(user.edit_selection(IDC_DETAIL_DENSITY_EDIT), std::make_pair(2, 2));
        user.cancel();
    });
    expect_current(opening);
}

TEST_F(DetailSettingDialog, TypingStopsAtTheEditsLimits) {
    run([&](dialog& user) {
        // The thickness edit takes 2 characters, so "105" stops at "10"; feed takes 3, so "-123"
        // stops at "-12"; both are inside their bounds and are stored as shown.
        ASSERT_TRUE(user.type(IDC_DETAIL_THICKNESS_EDIT, L"105"));
        EXPECT_EQ(user.text(IDC_DETAIL_THICKNESS_EDIT), L"10");
        EXPECT_EQ(d.m_thickness, 10);
        ASSERT_TRUE(user.type(IDC_DETAIL_FEED_EDIT, L"-123"));
        EXPECT_EQ(user.text(IDC_DETAIL_FEED_EDIT), L"-12");
        EXPECT_EQ(d.m_feed, -12);
        user.ok();
    });
    EXPECT_EQ(current_paper_thickness, 10);
    EXPECT_EQ(current_feed_offset, -12);
}

// A program can set a text longer than typing allows: the validator takes its number, and OK
// refuses the text with the class library's message and keeps the dialog open. (Thickness has
// no slider, whose repainting would replace the text.)
TEST_F(DetailSettingDialog, OkRefusingAnOverlongTextKeepsTheDialogOpen) {
    bool open_after_ok = false;
    EXPECT_EQ(run([&](dialog& user) {
                  // SetWindowText passes the character limit; the validator still reads the number
                  // 7 from "0007".
                  SetWindowTextW(user.control(IDC_DETAIL_THICKNESS_EDIT), L"0007");
                  EXPECT_EQ(d.m_thickness, 7);
                  win32_test::clear_message_boxes();
                  user.ok();
                  // Captured here and checked after run returns, because the dialog must still be
                  // open when the message is looked at.
                  open_after_ok = !user.ended();
                  const auto boxes = win32_test::message_boxes();
                  ASSERT_EQ(boxes.size(), 1u);
                  EXPECT_EQ(boxes[0].text, L"Please enter no more than 2 characters.");
                  EXPECT_TRUE(user.focused(IDC_DETAIL_THICKNESS_EDIT));
                  // A text within the limit lets the second OK end the dialog and store 8.
                  ASSERT_TRUE(user.type(IDC_DETAIL_THICKNESS_EDIT, L"8"));
                  user.ok();
              }),
              IDOK);
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(current_paper_thickness, 8);
}

// An overlong number clamps like any other beyond the bounds.
TEST_F(DetailSettingDialog, AProgramsOverlongNumberClampsToTheBound) {
    run([&](dialog& user) {
        // The twenty-digit text overflows an int yet ends at the bound, like any value beyond it.
        SetWindowTextW(user.control(IDC_DETAIL_FEED_EDIT), L"-99999999999999999999");
        EXPECT_EQ(user.text(IDC_DETAIL_FEED_EDIT), L"-70");
        EXPECT_EQ(d.m_feed, -70);
        SetWindowTextW(user.control(IDC_DETAIL_FEED_EDIT), L"99999999999999999999");
        EXPECT_EQ(user.text(IDC_DETAIL_FEED_EDIT), L"70");
        EXPECT_EQ(d.m_feed, 70);
        user.cancel();
    });
}

// ---------------------------------------------------------------------------------------------
// The sliders
// ---------------------------------------------------------------------------------------------

// Records the texts the drying edit is given and the capture releases the dialog hears, in one
// sequence.
struct Event_Log {
    // Window procedures get no context pointer, so the log and the replaced procedures are static,
    // shared by the two hooks.
    static inline std::vector<std::wstring> events;
    static inline WNDPROC edit_before = nullptr;
    static inline WNDPROC dialog_before = nullptr;

    static LRESULT CALLBACK edit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Each text the drying edit is given is logged before the message goes on to its own
        // procedure.
        if (message == WM_SETTEXT) events.push_back(reinterpret_cast<LPCWSTR>(lParam));
        return CallWindowProcW(edit_before, window, message, wParam, lParam);
    }
    static LRESULT CALLBACK dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The trackbar sends NM_RELEASEDCAPTURE when a drag ends, so its place in the log shows
        // which texts came before the release.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_RELEASEDCAPTURE)
            events.push_back(L"released");
        return CallWindowProcW(dialog_before, window, message, wParam, lParam);
    }
    // Must be called from inside the script, once the edit and the dialog windows exist; it clears
    // any previous log.
    static void install(dialog& user) {
        events.clear();
        edit_before = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            user.control(IDC_DETAIL_DRYING_EDIT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&edit)));
        dialog_before = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(user.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&dialog_proc)));
    }
};

TEST_F(DetailSettingDialog, TheDryingEditFollowsItsSliderWhileItIsDragged) {
    run([&](dialog& user) {
        Event_Log::install(user);
        ASSERT_TRUE(user.drag_slider(IDC_DETAIL_DRYING_SLIDER, {14, 23}));
        ASSERT_GE(Event_Log::events.size(), 3u);
        // "14" and "23" logged before "released" show the edit following each position during the
        // drag, not just at its end.
        EXPECT_EQ(Event_Log::events[0], L"14");
        EXPECT_EQ(Event_Log::events[1], L"23");
        EXPECT_EQ(Event_Log::events[2], L"released");
        EXPECT_EQ(user.text(IDC_DETAIL_DRYING_EDIT), L"23");
        EXPECT_EQ(d.m_drying, 23);
        EXPECT_EQ(d.m_drying_text, L"23");
        user.ok();
    });
    EXPECT_EQ(current_delay_time, 23);
}

TEST_F(DetailSettingDialog, KeyedSlidersMoveTheirEditsAndValues) {
    run([&](dialog& user) {
        ASSERT_TRUE(user.key(IDC_DETAIL_DENSITY_SLIDER, VK_RIGHT));
        // Home takes the feed slider to its lowest, -70.
        ASSERT_TRUE(user.key(IDC_DETAIL_FEED_SLIDER, VK_HOME));
        ASSERT_TRUE(user.key(IDC_DETAIL_DRYING_SLIDER, VK_NEXT));
        EXPECT_EQ(user.text(IDC_DETAIL_DENSITY_EDIT), number(opening.density + 1));
        EXPECT_EQ(user.text(IDC_DETAIL_FEED_EDIT), L"-70");
        // Page Down moves by the page size, one.
        EXPECT_EQ(user.text(IDC_DETAIL_DRYING_EDIT), number(opening.drying + 1));
        user.ok();
    });
    EXPECT_EQ(current_ink_density, opening.density + 1);
    EXPECT_EQ(current_feed_offset, -70);
    EXPECT_EQ(current_delay_time, opening.drying + 1);
}

// Two Right keys take the slider to 4, but m_suction stays 2, so OK stores the opening value.
TEST_F(DetailSettingDialog, SuctionMovedByKeyboardOnlyIsNotStored) {
    run([&](dialog& user) {
        ASSERT_TRUE(user.key(IDC_DETAIL_SUCTION_SLIDER, VK_RIGHT));
        ASSERT_TRUE(user.key(IDC_DETAIL_SUCTION_SLIDER, VK_RIGHT));
        EXPECT_EQ(user.slider_position(IDC_DETAIL_SUCTION_SLIDER), opening.vacuum + 2);
        EXPECT_EQ(d.m_suction, opening.vacuum);
        user.ok();
    });
    expect_current(opening);
}

TEST_F(DetailSettingDialog, SuctionDraggedToThreeIsStored) {
    run([&](dialog& user) {
        // The drag passes 4 and ends at 3; only the final position is stored.
        ASSERT_TRUE(user.drag_slider(IDC_DETAIL_SUCTION_SLIDER, {4, 3}));
        EXPECT_EQ(d.m_suction, 3);
        user.ok();
    });
    EXPECT_EQ(current_vacuum, 3);
}

// ---------------------------------------------------------------------------------------------
// Cut method, Reset To Defaults, OK and Cancel
// ---------------------------------------------------------------------------------------------

TEST_F(DetailSettingDialog, ChosenCutMethodIsStored) {
    run([&](dialog& user) {
        ASSERT_TRUE(user.choose(IDC_DETAIL_CUT_METHOD, 2));
        EXPECT_EQ(d.m_cut, 2);
        user.ok();
    });
    EXPECT_EQ(current_cut_method, 2);
    // m_cut_text then holds the name of the entry chosen.
    EXPECT_EQ(d.m_cut_text, cut_methods[2].name);
}

// The list has no edit field of its own; a program that sends its edit notifications gets the
// selected text saved, and the position stays.
TEST_F(DetailSettingDialog, CutMethodEditNotificationsSaveTheSelectedText) {
    run([&](dialog& user) {
        HWND list = user.control(IDC_DETAIL_CUT_METHOD);
        for (WORD code : {CBN_EDITCHANGE, CBN_EDITUPDATE}) {
            // Entry 0 is selected for the change notification and entry 2 for the update, so each
            // notification must save the text selected at that moment.
            SendMessageW(list, CB_SETCURSEL, code == CBN_EDITCHANGE ? 0 : 2, 0);
            SendMessageW(user.window(), WM_COMMAND, MAKEWPARAM(IDC_DETAIL_CUT_METHOD, code),
                         reinterpret_cast<LPARAM>(list));
            EXPECT_EQ(d.m_cut_text, cut_methods[code == CBN_EDITCHANGE ? 0 : 2].name);
            EXPECT_EQ(d.m_cut, opening.cut);
        }
        user.cancel();
    });
}

TEST_F(DetailSettingDialog, OutOfMemoryFromASliderChangesNothing) {
    run([&](dialog& user) {
        for (int slider : {IDC_DETAIL_DENSITY_SLIDER, IDC_DETAIL_DRYING_SLIDER, IDC_DETAIL_FEED_SLIDER,
                           IDC_DETAIL_SUCTION_SLIDER}) {
            // FALSE moves each slider to 0 without repainting, and the NM_OUTOFMEMORY notification
            // that follows must not copy that position into any member.
            SendMessageW(user.control(slider), TBM_SETPOS, FALSE, 0);
            NMHDR header{user.control(slider), static_cast<UINT_PTR>(slider),
                         static_cast<UINT>(NM_OUTOFMEMORY)};
            SendMessageW(user.window(), WM_NOTIFY, static_cast<WPARAM>(slider),
                         reinterpret_cast<LPARAM>(&header));
        }
        expect_shown_members(opening);
        user.ok();
    });
    expect_current(opening);
}

TEST_F(DetailSettingDialog, OkWithoutChangeStoresTheOpeningValues) {
    // ok() returns true when the dialog ended.
    EXPECT_EQ(run([&](dialog& user) { EXPECT_TRUE(user.ok()); }), IDOK);
    expect_current(opening);
}

TEST_F(DetailSettingDialog, ResetShowsThePresetRowAndCancelKeepsTheCurrentValues) {
    // Key 4 picks advanced_defaults[4]; its feed offset is asserted first so that the expected row
    // below stays tied to the table.
    detail_key = 4;
    const AdvancedValues& preset = advanced_defaults[4];
    ASSERT_EQ(preset.feedoffset, -17);
    EXPECT_EQ(run([&](dialog& user) {
                  ASSERT_TRUE(user.click(IDC_DETAIL_RESET));
                  const Opening shown{0, 0, -17, 0, 0, 1};
                  expect_shown(user, shown);
                  // Reset To Defaults sets the sliders up again as at opening, so their ranges,
                  // ticks and page sizes must be unchanged.
                  expect_sliders_as_described(user);
                  EXPECT_EQ(user.entries(IDC_DETAIL_CUT_METHOD), cut_method_names());
                  user.cancel();
              }),
              IDCANCEL);
    expect_current(opening);
}

TEST_F(DetailSettingDialog, ResetThenOkStoresThePresetRow) {
    // paper_config_key turns a paper position, a resolution and an option into the index of the
    // matching preset row.
    detail_key = paper_config_key(3, 360.0, 0);
    run([&](dialog& user) {
        ASSERT_TRUE(user.click(IDC_DETAIL_RESET));
        user.ok();
    });
    const AdvancedValues& preset = advanced_defaults[static_cast<std::size_t>(paper_config_key(3, 360.0, 0))];
    // The preset's fields are taken in Opening's order: density, drying, feed, vacuum, cut,
    // thickness.
    const Opening stored{preset.inkdensity, preset.delaytime,  preset.feedoffset,
                         preset.vacuum,     preset.adjustmode, preset.paperthick};
    expect_current(stored);
}

// A stored paper position outside the paper types gives a key beyond the presets: nothing is
// reset, and nothing is said.
TEST_F(DetailSettingDialog, ResetWithAKeyNamingNoPresetLeavesTheShownValues) {
    for (int key :
         {-1, static_cast<int>(advanced_defaults.size()), paper_config_key(1000, 720.0, 2), INT_MIN}) {
        SCOPED_TRACE(testing::Message() << "detail_key " << key);
        detail_key = key;
        run([&](dialog& user) {
            ASSERT_TRUE(user.type(IDC_DETAIL_FEED_EDIT, L"33"));
            ASSERT_TRUE(user.click(IDC_DETAIL_RESET));
            Opening shown = opening;
            // The typed 33 must survive the reset, which shows nothing was replaced.
            shown.feed = 33;
            expect_shown(user, shown);
            user.cancel();
        });
    }
    // No message box appeared for any of the four keys.
    EXPECT_TRUE(win32_test::message_boxes().empty());
    expect_current(opening);
}

TEST_F(DetailSettingDialog, EscapeAndTheCloseBoxCancelWithoutStoring) {
    for (bool close_box : {false, true}) {
        EXPECT_EQ(run([&](dialog& user) {
                      ASSERT_TRUE(user.type(IDC_DETAIL_DENSITY_EDIT, L"20"));
                      ASSERT_TRUE(user.drag_slider(IDC_DETAIL_SUCTION_SLIDER, {0}));
                      // Both the Escape key and the close box must end with IDCANCEL, discarding
                      // the typed density and the dragged suction.
                      EXPECT_TRUE(close_box ? user.close_box() : user.press_escape());
                  }),
                  IDCANCEL);
        expect_current(opening);
    }
}

}  // namespace
