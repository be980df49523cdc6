// The custom-properties dialog played by the scripted user under a host window: construction and
// destruction, the data exchange in both directions with the lists' custom colours, Cancel and
// the export flag, the Help button and the F1 key.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <kvreg9.h>
#include <marlo9.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "definitions_fixture.h"
#include "dialog_description.h"
#include "driver_module_dialogs.h"
#include "driver_module_strings.h"
#include "custom_settings_fixture.h"
#include "host_definition.h"
#include "shared_tables.h"

namespace {

using namespace custom_settings_fixture;
using scripted_user::dialog;

// ---------------------------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsDialog, ConstructionNamesEveryRowWhiteAndLooksNoItemUp) {
    // The change-colour flag is stored as true, yet the fresh object still shows m_color_allowed
    // as 1 and every item handle empty. Construction therefore looks no item up, and none of the
    // stored flags reach the members.
    definition.bool_item(item_change_color, true);
    // The object is built but never run, so no window exists. Each row's list stays unbound
    // (m_hWnd null) until the base's initialisation attaches it.
    CDlgCustomSettings fresh(definition.definition, &parent);
    for (const ColorRow& row : fresh.m_rows) {
        EXPECT_EQ(row.name, module_text(IDS_COLOR_WHITE));
        // A custom colour of -1 is the lists' state before any exchange has set one.
        EXPECT_EQ(row.list.GetCustomColor(), -1);
        EXPECT_EQ(row.list.m_hWnd, nullptr);
    }
    // All item_handle_count handles stay empty; they are only filled by opening the dialog, as the
    // CustomSettingsOpening tests show.
    for (int i = 0; i < item_handle_count; ++i) EXPECT_FALSE(fresh.m_items[i]) << i;
    // The dialog holds the very definition object it was given, compared by pointer, not an equal
    // copy.
    EXPECT_EQ(fresh.m_definition.get(), definition.definition.get());
    EXPECT_EQ(fresh.m_color_allowed, 1);
    EXPECT_EQ(fresh.m_color_dll, nullptr);
}

TEST_F(CustomSettingsDialog, DestructionReleasesTheItemsAndTheDefinition) {
    definition.bool_item(item_change_color, true);
    MX_Smart_Pointer<MX_Custom_Config_Item> item = definition.custom_items()->find_by_name(item_change_color);
    ASSERT_TRUE(item);
    // The baselines are taken before construction, so the deltas below measure only what the
    // dialog itself holds.
    const long item_references = item->ref_count();
    const long definition_references = definition.definition->ref_count();
    {
        CDlgCustomSettings held(definition.definition, &parent);
        // One item is put into every handle, so its count rises by exactly item_handle_count. The
        // destructor must release each handle, not just the first.
        for (auto& handle : held.m_items) handle = item;
        EXPECT_EQ(item->ref_count(), item_references + item_handle_count);
        // The dialog keeps one reference on the definition for its lifetime.
        EXPECT_EQ(definition.definition->ref_count(), definition_references + 1);
    }
    // Leaving the scope must bring both counts back to their baselines; any handle or definition
    // reference left behind would show here as a difference.
    EXPECT_EQ(item->ref_count(), item_references);
    EXPECT_EQ(definition.definition->ref_count(), definition_references);
}

TEST_F(CustomSettingsDialog, RunsFromItsTemplateOwnedByTheHostWindow) {
    // run plays the script inside the modal dialog and hands back the end code checked after it.
    EXPECT_EQ(run([&](dialog& user) {
                  EXPECT_EQ(user.caption(), custom_properties_dialog.caption);
                  // The owner must be the host window. An unowned dialog could fall behind the
                  // host or outlive it.
                  EXPECT_EQ(GetWindow(user.window(), GW_OWNER), host.handle);
                  // The base's initialisation bound the six lists to the rows.
                  for (int i = 0; i < color_row_count; ++i)
                      EXPECT_EQ(CWnd::FromHandlePermanent(user.control(color_row_lists[i])),
                                &d.m_rows[i].list);
                  // Cancelling ends the modal loop, which is what makes run return IDCANCEL here.
                  user.cancel();
              }),
              IDCANCEL);
}

// The template as the dialog's description gives it, written here apart from the module's data.
namespace described {
// Each constant names a style combination used by the template, so the table below can be compared
// field by field with the module's resource.
constexpr DWORD group_box = BS_GROUPBOX;
constexpr DWORD check_box = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD label = SS_LEFT | WS_GROUP;
// The colour lists are owner-drawn to paint swatches but keep their strings (CBS_HASSTRINGS). This
// lets the text-based selection and the entry texts the tests read still work.
constexpr DWORD color_list =
    CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
// The plain lists carry WS_GROUP so each starts its own tab group, unlike the colour lists.
constexpr DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD radio = BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP;
constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;

// clang-format off
constexpr dialog_description::Control controls[] = {
    {-1, L"button", group_box, L"Print Color Conversion", 6, 5, 325, 103},
    {1001, L"button", check_box, L"Apply Color Conversion", 65, 15, 85, 10},
    {1005, L"button", check_box, L"Convert all to black", 175, 15, 85, 10},
    {-1, L"button", group_box, L"Substitution", 15, 25, 250, 77},
    {-1, L"static", label, L"Original Screen Color", 60, 35, 70, 10},
    {-1, L"static", label, L"Print Converted Color", 168, 36, 70, 10},
    {1021, L"button", check_box, L"Apply", 20, 48, 33, 10},
    {1004, L"combobox", color_list, L"", 54, 45, 80, 70},
    {-1, L"static", label, L"->", 146, 48, 12, 8},
    {1008, L"combobox", color_list, L"", 164, 46, 80, 70},
    {1022, L"button", check_box, L"Apply", 20, 64, 33, 10},
    {1006, L"combobox", color_list, L"", 54, 62, 80, 70},
    {-1, L"static", label, L"->", 146, 64, 12, 8},
    {1009, L"combobox", color_list, L"", 164, 62, 80, 70},
    {1023, L"button", check_box, L"Apply", 20, 80, 33, 10},
    {1007, L"combobox", color_list, L"", 54, 78, 80, 70},
    {-1, L"static", label, L"->", 146, 82, 12, 8},
    {1010, L"combobox", color_list, L"", 164, 78, 80, 70},
    {-1, L"button", group_box, L"Print settings", 6, 114, 325, 84},
    {1026, L"static", label, L"Paper Type", 21, 128, 38, 8},
    {1002, L"combobox", list, L"", 62, 126, 167, 153},
    {1036, L"button", group_box | WS_GROUP, L"Cartridge Option", 15, 145, 300, 47},
    {1037, L"button", radio | WS_GROUP, L"Photo Black \n+ Light Black", 20, 161, 88, 26},
    {1038, L"button", radio, L"Matte Black \n+ Light Black", 110, 161, 90, 26},
    {1039, L"button", radio, L"Matte Black \n+ Matte Black", 204, 161, 106, 26},
    {1028, L"button", check_box, L"Bidirectional Printing", 236, 128, 91, 10},
    {1035, L"button", group_box | WS_GROUP, L"Mode Settings", 6, 203, 196, 50},
    {1031, L"static", label | SS_SUNKEN, L"Quality Selection; High", 23, 216, 101, 10},
    {1011, L"combobox", list, L"", 23, 232, 104, 51},
    {1032, L"button", push, L"Paper Config...", 136, 216, 55, 14},
    {1027, L"static", label, L"Gamma", 213, 209, 29, 8},
    {1012, L"combobox", list, L"", 244, 207, 65, 50},
    {1033, L"button", push, L"Import...", 10, 265, 41, 14},
    {1034, L"button", push, L"Export...", 65, 265, 41, 14},
    {1, L"button", BS_DEFPUSHBUTTON | WS_TABSTOP, L"OK", 141, 265, 50, 14},
    {2, L"button", push, L"Cancel", 206, 265, 50, 14},
    {1003, L"button", push, L"Help", 271, 265, 50, 14},
};
// clang-format on
constexpr dialog_description::Dialog dialog = {337, 289, L"KORVA Custom Properties", 1, controls,
                                                std::size(controls)};
}  // namespace described

// expect_template compares the module's custom_properties_dialog with the description written
// above, control by control and including sizes, styles and captions.
TEST(CustomPropertiesTemplate, IsTheDescribedDialog) {
    dialog_description::expect_template(custom_properties_dialog, described::dialog);
}

// ---------------------------------------------------------------------------------------------
// Data exchange
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsDialog, LoadingTicksTheFlagsAndSelectsTheFirstEntryBeginningWithEachName) {
    // The lists are filled and every row is set to entry 2 before the names are assigned. A row
    // whose name matches nothing can then be seen to keep 2 rather than fall to 0 or CB_ERR.
    run([&](dialog& user) {
        fill_color_lists();
        for (ColorRow& row : d.m_rows) row.list.SetCurSel(2);
        // Only change colour and rows 2 and 3 are set; m_draw2black and m_convert_color1 keep what
        // the fixture gave them, which the unticked boxes below show as 0.
        d.m_change_color = 1;
        d.m_convert_color2 = 1;
        d.m_convert_color3 = 1;
        // "bl" is a prefix of both Blue and Black and picks the earlier entry, 5. "BLACK" still
        // lands on 7, so the prefix match ignores case.
        const wchar_t* names[color_row_count] = {L"bl", L"BLACK", L"other", L"White", L"Purple", L""};
        for (int i = 0; i < color_row_count; ++i) d.m_rows[i].name = names[i];
        // UpdateData(FALSE) pushes the members into the controls; it must succeed for the checks
        // below to mean anything.
        ASSERT_TRUE(d.UpdateData(FALSE));

        // The change-colour member maps to the Apply Color Conversion box, and m_convert_color1 to
        // 3 map to the three row Apply boxes.
        EXPECT_TRUE(user.checked(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_FALSE(user.checked(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_FALSE(user.checked(IDC_APPLY_ROW1));
        EXPECT_TRUE(user.checked(IDC_APPLY_ROW2));
        EXPECT_TRUE(user.checked(IDC_APPLY_ROW3));
        // Blue stands before Black; a name no entry begins with keeps the selection.
        const int expected[color_row_count] = {5, 7, 8, 0, 2, 2};
        for (int i = 0; i < color_row_count; ++i)
            EXPECT_EQ(user.selection(color_row_lists[i]), expected[i]) << "row " << i;
        user.cancel();
    });
}

TEST_F(CustomSettingsDialog, EmptyListTextsLeaveTheSelectionsAndOthersSelectByPrefix) {
    run([&](dialog& user) {
        // The two mode tables and the paper names are loaded straight into the lists so the
        // selections can be driven without opening any definition.
        fill(list(IDC_COLOR_CORRECT), color_correct_modes);
        fill(list(IDC_GAMMA), gamma_modes);
        for (int i = 0; i < paper_type_count; ++i) list(IDC_PAPER_TYPE).AddString(paper_types[i]);
        // These selections are made while the three texts are still empty; the first exchange must
        // leave them exactly as set.
        list(IDC_COLOR_CORRECT).SetCurSel(1);
        list(IDC_GAMMA).SetCurSel(2);
        list(IDC_PAPER_TYPE).SetCurSel(11);
        ASSERT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), 1);
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 11);

        // Non-empty texts are then matched as prefixes. "photo" picks colour-correct entry 0,
        // "1.8" picks gamma entry 1, and "studio" picks paper entry 7.
        d.m_color_correct_text = L"photo";
        d.m_gamma_text = L"1.8";
        d.m_paper_text = L"studio";
        ASSERT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), 0);
        EXPECT_EQ(user.selection(IDC_GAMMA), 1);
        // The paper list is checked by its shown text rather than by index, so the test does not
        // depend on which index paper_types[7] ends up at.
        EXPECT_EQ(user.text(IDC_PAPER_TYPE), paper_types[7]);
        user.cancel();
    });
}

TEST_F(CustomSettingsDialog, SavingTakesTheChecksAndTheSelectedTexts) {
    // Stored items so that the opening fills and enables every list.
    definition.bool_item(item_change_color, true);
    // Each of the three rows gets its flag ticked and both its colours stored as 0. With every row
    // switched on, all six lists are filled and enabled, so choose can reach them.
    for (int i = 0; i < 3; ++i) {
        definition.bool_item(item_convert_color[i], true);
        definition.long_item(item_compare_color[i], 0).long_item(item_swap_color[i], 0);
    }
    run([&](dialog& user) {
        // Each click disables what lies below it, so the lists come first.
        for (int i = 0; i < color_row_count; ++i) EXPECT_TRUE(user.choose(color_row_lists[i], i + 1));
        // Clicking ticked row 2 unticks it, so m_convert_color2 is expected as 0 while row 1 stays
        // 1.
        EXPECT_TRUE(user.click(IDC_APPLY_ROW2));
        EXPECT_TRUE(user.click(IDC_CONVERT_ALL_TO_BLACK));
        // The master box is clicked last: unticking it disables everything below, which would make
        // the earlier clicks impossible.
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
        // A paper change loads its gamma: the paper first.
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 4));
        EXPECT_TRUE(user.choose(IDC_GAMMA, 2));
        EXPECT_TRUE(user.choose(IDC_COLOR_CORRECT, 1));
        // UpdateData(TRUE) pulls the controls back into the members; this is the saving direction
        // under test.
        ASSERT_TRUE(d.UpdateData(TRUE));

        EXPECT_EQ(d.m_change_color, 0);
        EXPECT_EQ(d.m_draw2black, 1);
        EXPECT_EQ(d.m_convert_color1, 1);
        EXPECT_EQ(d.m_convert_color2, 0);
        for (int i = 0; i < color_row_count; ++i)
            EXPECT_EQ(d.m_rows[i].name, driver_module_texts[i + 1].text) << "row " << i;
        EXPECT_EQ(d.m_gamma_text, gamma_modes[2].name);
        EXPECT_EQ(d.m_paper_text, paper_types[4]);
        EXPECT_EQ(d.m_color_correct_text, color_correct_modes[1].name);
        user.cancel();
    });
}

// A row's colour against the lists' custom colour, which only a picker colour that is no basic
// value takes.
struct Custom_Color_Case {
    // The name is only used to label the gtest instance.
    const char* name;
    int color;
    // Whether the exchange should copy this colour into the lists' custom colour.
    bool becomes_custom;
};

// gtest prints the parameter through this overload, so failures show the case name instead of raw
// bytes.
void PrintTo(const Custom_Color_Case& c, std::ostream* os) { *os << c.name; }

// The colour cases reuse the dialog fixture and add gtest's parameter access.
class CustomColorRule : public CustomSettingsDialog, public testing::WithParamInterface<Custom_Color_Case> {};

TEST_P(CustomColorRule, ExchangeInEitherDirectionSetsOnlyAPickerColourThatIsNoBasicValue) {
    const Custom_Color_Case& c = GetParam();
    // The lists start every pass with this preset custom colour, so any write by the exchange
    // shows as a change.
    const int unchanged = 0x010203;
    const int expected = c.becomes_custom ? c.color : unchanged;
    run([&](dialog& user) {
        // The same rule is checked for loading (FALSE) and then saving (TRUE) in one run; each
        // pass resets the rows first.
        for (BOOL save : {FALSE, TRUE}) {
            for (int i = 0; i < color_row_count; ++i) {
                d.m_rows[i].list.SetCustomColor(unchanged);
                // Only row 4 carries the case's colour; the others hold 0, which must never become
                // custom.
                d.m_rows[i].color = i == 4 ? c.color : 0;
            }
            ASSERT_TRUE(d.UpdateData(save));
            // Rows other than 4 must keep the preset, so the exchange writes the custom colour
            // only from a qualifying row.
            for (int i = 0; i < color_row_count; ++i)
                EXPECT_EQ(d.m_rows[i].list.GetCustomColor(), i == 4 ? expected : unchanged)
                    << "row " << i << (save ? " saving" : " loading");
        }
        user.cancel();
    });
}

// Scans index_colors linearly. Being constexpr, it can run inside the static_assert below.
constexpr bool picker_color(Color_Value value) {
    for (Color_Value color : index_colors)
        if (color == value) return true;
    return false;
}
constexpr int neither_value = 0x123456;
// Proves at compile time that neither_value is not a picker colour. If index_colors ever contained
// it, the build would fail instead of the InNeitherTable case quietly testing something else.
static_assert(!picker_color(neither_value));

// Entries 10 and 255 of the picker table become custom. Entries 0 and 1 also equal basic values
// and do not, nor does a value outside the picker table, nor -1.
INSTANTIATE_TEST_SUITE_P(
    Colors, CustomColorRule,
    testing::Values(Custom_Color_Case{"TenthPickerColour", static_cast<int>(index_colors[10]), true},
                    Custom_Color_Case{"LastPickerColour", static_cast<int>(index_colors[255]), true},
                    Custom_Color_Case{"InNeitherTable", neither_value, false},
                    Custom_Color_Case{"WhiteOfThePickerIsTheBlackValue", static_cast<int>(index_colors[0]),
                                      false},
                    Custom_Color_Case{"BasicRedAlsoAPickerColour", static_cast<int>(index_colors[1]), false},
                    Custom_Color_Case{"NoColour", -1, false}),
    [](const testing::TestParamInfo<Custom_Color_Case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Cancel and help
// ---------------------------------------------------------------------------------------------

struct Cancel_Case {
    const char* name;
    // Performs one way of closing, or none, and returns whether the scripted user could deliver
    // it.
    bool (*gesture)(dialog&);
};

void PrintTo(const Cancel_Case& c, std::ostream* os) { *os << c.name; }

class CancelGesture : public CustomSettingsDialog, public testing::WithParamInterface<Cancel_Case> {};

TEST_P(CancelGesture, EndsWithCancelAndClearsTheExportFlagAnEarlierOkSet) {
    // A value of 1 stands for an export set by an earlier OK; every cancelling path must clear it
    // back to 0.
    settings_exported = 1;
    // The lambda captures nothing, yet it can call GetParam because that is a static member of
    // WithParamInterface.
    EXPECT_EQ(run([](dialog& user) { EXPECT_TRUE(GetParam().gesture(user)); }), IDCANCEL);
    EXPECT_EQ(settings_exported, 0);
}

// ScriptEndsWithoutClosing returns without any gesture; the run still ends with IDCANCEL and
// clears the flag like the real gestures.
INSTANTIATE_TEST_SUITE_P(
    Gestures, CancelGesture,
    testing::Values(Cancel_Case{"CancelButton", [](dialog& u) { return u.cancel(); }},
                    Cancel_Case{"Escape", [](dialog& u) { return u.press_escape(); }},
                    Cancel_Case{"CloseBox", [](dialog& u) { return u.close_box(); }},
                    Cancel_Case{"ScriptEndsWithoutClosing", [](dialog&) { return true; }}),
    [](const testing::TestParamInfo<Cancel_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomSettingsDialog, HelpButtonOpensTheDriverTopicAndKeepsTheDialogOpen) {
    run([&](dialog& user) {
        // The Help button must not close the dialog, hence the check of ended before cancelling.
        EXPECT_TRUE(user.click(IDC_HELP_BUTTON));
        EXPECT_FALSE(user.ended());
        user.cancel();
    });
    // Exactly one help request is recorded, so the click opens help once and not, say, once per
    // message.
    EXPECT_EQ(kvreg9_test::help_request_count(), 1);
    const kvreg9_test::Help_Request request = kvreg9_test::last_help_request();
    EXPECT_EQ(request.file, L"drv_korva_tr4410_en.chm");
    EXPECT_EQ(request.topic, L"html/menu02");
    // The request names the driver's help file and topic with command 0, and the host window's own
    // help handling receives nothing.
    EXPECT_EQ(request.command, 0);
    EXPECT_EQ(Host_Window::help_messages, 0);
}

TEST_F(CustomSettingsDialog, HelpKeyIsAnsweredWithoutOpeningAnyHelp) {
    run([&](dialog& user) {
        // The click gives the box the focus, so the F1 key is delivered to a control of the dialog
        // rather than to the host.
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));  // the key goes to this control
        EXPECT_TRUE(user.press_f1());
        // A WM_HELP is also sent directly with a filled HELPINFO. The TRUE result shows the dialog
        // answers the message itself instead of passing it on.
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, user.window(), 0, {0, 0}};
        EXPECT_EQ(SendMessageW(user.window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
        EXPECT_FALSE(user.ended());
        user.cancel();
    });
    // Neither F1 nor WM_HELP reaches the help call, and no message box is shown in place of help.
    EXPECT_EQ(kvreg9_test::help_request_count(), 0);
    EXPECT_EQ(Host_Window::help_messages, 0);  // the host's own help was not asked either
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

// ---------------------------------------------------------------------------------------------
// Opening and OK
// ---------------------------------------------------------------------------------------------


TEST_F(CustomSettingsOpening, MissingFileGetsTheDefaultsWithoutAMessage) {
    // An empty script is enough: opening alone creates the missing file.
    open_and([](dialog&) {});
    EXPECT_TRUE(win32_test::message_boxes().empty());
    // The file must come out byte for byte equal to the golden defaults, and the loaded sections
    // must be the default ones too.
    EXPECT_TRUE(file_text(definitions_file()) == definitions_fixture::golden_defaults());
    expect_default_sections();
}

// A FIFO or a device in the file's place is met as a file that cannot be read: no wait for a
// writer, no endless read, no message, and the defaults take its place.
TEST_F(CustomSettingsOpening, FifoOrDeviceInTheFilesPlaceIsUnreadableAndGetsTheDefaults) {
    // The same expectations are run once for a FIFO and once for a device, each placed freshly
    // where the file is expected.
    for (const bool fifo : {true, false}) {
        // Removes what the previous round left, whether a file or a link, so mkfifo and
        // create_symlink do not fail on an existing name.
        std::filesystem::remove(definitions_file());
        if (fifo)
            ASSERT_EQ(mkfifo(definitions_file().c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", definitions_file());
        open_and([](dialog&) {});
        EXPECT_TRUE(win32_test::message_boxes().empty()) << fifo;
        // Fatal: what stands there is read next, and a FIFO or device left in place would be
        // read for ever.
        ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(definitions_file()))) << fifo;
        EXPECT_TRUE(file_text(definitions_file()) == definitions_fixture::golden_defaults()) << fifo;
        expect_default_sections();
        // Clears the recorded boxes so the second round's empty check concerns only its own
        // opening.
        win32_test::clear_message_boxes();
    }
}

TEST_F(CustomSettingsOpening, InvalidFileBringsOneMessageThenTheDefaults) {
    // The text is well-formed markup but not the definitions, so it must be rejected as wrong
    // contents, not as unreadable.
    write_file(definitions_file(), "<korva>not the definitions</korva>");
    // Captured during the run so the message box's owner can be compared with the dialog window
    // after it has closed.
    HWND window = nullptr;
    open_and([&](dialog& user) { window = user.window(); });
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(boxes[0].text, L"The contents of the definition file are incorrect.\nDefaults will be used.");
    EXPECT_EQ(boxes[0].caption, L"Custom Properties Error");
    // A single box with a stop icon and only an OK button; after it, the file is rewritten with
    // the defaults.
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONSTOP | MB_OK));
    EXPECT_TRUE(file_text(definitions_file()) == definitions_fixture::golden_defaults());
    expect_default_sections();
}

TEST_F(CustomSettingsOpening, FileLongerThanTheTextBufferCountsAsInvalid) {
    // Valid contents followed by more than the buffer holds: never read past its end.
    write_file(definitions_file(),
               definitions_fixture::golden_defaults() + std::string(definitions_text.capacity, ' '));
    open_and([](dialog&) {});
    EXPECT_EQ(win32_test::message_boxes().size(), 1u);
    EXPECT_TRUE(file_text(definitions_file()) == definitions_fixture::golden_defaults());
    expect_default_sections();
}

TEST_F(CustomSettingsOpening, ValidFileIsUsedAndLeftAsItIs) {
    // Anything around the elements is accepted, and the file keeps it.
    const std::string text = definitions_fixture::golden_defaults() + "\n<!-- kept -->\n";
    write_file(definitions_file(), text);
    open_and([](dialog&) {});
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_TRUE(file_text(definitions_file()) == text);
    expect_default_sections();
}

struct Resolution_Case {
    const char* name;
    float dpi;
    bool at_360;
};

void PrintTo(const Resolution_Case& c, std::ostream* os) { *os << c.name; }

class OpeningResolution : public CustomSettingsOpening, public testing::WithParamInterface<Resolution_Case> {};

TEST_P(OpeningResolution, ReadsTheItemsOfItsSuffixAndShowsItsQuality) {
    const Resolution_Case& c = GetParam();
    // The test then fills both item sets, its own and the other, with distinct values, so reading
    // the wrong set would show.
    select_resolution(c.dpi);
    const Resolution_Items& mine = c.at_360 ? items_360 : items_720;
    const Resolution_Items& other = c.at_360 ? items_720 : items_360;
    const wchar_t* const mine_names[] = {mine.gamma,       mine.both_side,  mine.cut_adjust, mine.feed_offset,
                                         mine.ink_density, mine.path_delay, mine.paper_thick, mine.vacuum};
    const wchar_t* const other_names[] = {other.gamma,       other.both_side,  other.cut_adjust,
                                          other.feed_offset, other.ink_density, other.path_delay,
                                          other.paper_thick, other.vacuum};
    for (int i = 0; i < 8; ++i) {
        // The own set gets gamma 2, both_side 1, and 10+i for the rest, so cut adjust to vacuum
        // read 12 to 17.
        listed(mine_names[i], i == 0 ? 2 : i == 1 ? 1 : 10 + i);
        // The other set gets 0 for gamma and both_side and 42 to 47 for the rest; none of these
        // values appears among the expectations.
        listed(other_names[i], i < 2 ? 0 : 40 + i);
    }
    open_and([&](dialog& user) {
        // Exactly 360 dpi shows Fast and every other resolution shows High. This is why 300 and 0
        // are expected to behave as 720.
        EXPECT_EQ(user.text(IDC_QUALITY_TEXT), c.at_360 ? L"Quality Selection: Fast" : L"Quality Selection: High");
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
    });
    // The dialog keeps the resolution it was given even when that resolution selects the 720 set.
    EXPECT_EQ(d.m_res_x, c.dpi);
    EXPECT_EQ(d.m_gamma, 2);
    EXPECT_EQ(d.m_bothway, 1);
    EXPECT_EQ(current_cut_method, 12);
    EXPECT_EQ(current_feed_offset, 13);
    EXPECT_EQ(current_ink_density, 14);
    EXPECT_EQ(current_delay_time, 15);
    EXPECT_EQ(current_paper_thickness, 16);
    EXPECT_EQ(current_vacuum, 17);
    // OK writes through the handles of the dialog's own resolution.
    EXPECT_EQ(d.m_items[static_cast<int>(Item_Handle::GammaMode)].get(),
              definition.custom_items()->find_by_name(mine.gamma).get());
    EXPECT_EQ(d.m_items[static_cast<int>(Item_Handle::VacuumIndex)].get(),
              definition.custom_items()->find_by_name(mine.vacuum).get());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, OpeningResolution,
                         testing::Values(Resolution_Case{"Exactly360", 360.0f, true},
                                         Resolution_Case{"At720", 720.0f, false},
                                         Resolution_Case{"At300CountsAs720", 300.0f, false},
                                         Resolution_Case{"ZeroCountsAs720", 0.0f, false}),
                         [](const testing::TestParamInfo<Resolution_Case>& info) { return std::string(info.param.name); });

struct Color_Value_Case {
    const char* name;
    int entry;
    bool allowed;
};

void PrintTo(const Color_Value_Case& c, std::ostream* os) { *os << c.name; }

class OpeningColorValue : public CustomSettingsOpening, public testing::WithParamInterface<Color_Value_Case> {};

TEST_P(OpeningColorValue, OffersColourCorrectionOnlyForFourAndTwoHundredFiftySix) {
    const Color_Value_Case& c = GetParam();
    // The entry is chosen at 360 dpi; only the entry differs between cases.
    definition.select(c.entry, test_support::at_360);
    listed(item_color_correct, 1);
    open_and([&](dialog& user) {
        // The colour-correct list is enabled only for the allowed entries. A disabled list is left
        // with no entries at all, not merely greyed out.
        EXPECT_EQ(user.enabled(IDC_COLOR_CORRECT), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(user.entries(IDC_COLOR_CORRECT),
                      (std::vector<std::wstring>{color_correct_modes[0].name, color_correct_modes[1].name}));
            // The stored value 1 selects the second of the two modes.
            EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), 1);
        } else {
            EXPECT_TRUE(user.entries(IDC_COLOR_CORRECT).empty());
        }
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(d.m_color_allowed, c.allowed ? 1 : 0);
    // OK stores the value even when the list was disabled and empty, so a disallowed entry does
    // not lose the setting.
    EXPECT_EQ(stored(item_color_correct), 1);  // written back whether shown or not
}

// The case names give the colour value each entry stands for; only Four and TwoHundredFiftySix
// allow colour correction.
INSTANTIATE_TEST_SUITE_P(Entries, OpeningColorValue,
                         testing::Values(Color_Value_Case{"Four", test_support::entry_rgb, true},
                                         Color_Value_Case{"TwoHundredFiftySix", test_support::entry_indexed, true},
                                         Color_Value_Case{"MinusTwoHundredFiftySix", test_support::entry_grey, false},
                                         Color_Value_Case{"Two", test_support::entry_bitonal, false}),
                         [](const testing::TestParamInfo<Color_Value_Case>& info) { return std::string(info.param.name); });

struct Enabling_Case {
    const char* name;
    bool change, black, row1, row2, row3;
};

void PrintTo(const Enabling_Case& c, std::ostream* os) { *os << c.name; }

class OpeningEnabling : public CustomSettingsOpening, public testing::WithParamInterface<Enabling_Case> {};

TEST_P(OpeningEnabling, EnablesTheRowsByTheFlags) {
    const Enabling_Case& c = GetParam();
    // Every flag is stored in its own item, including combinations such as black without
    // conversion.
    definition.bool_item(item_change_color, c.change).bool_item(item_draw_to_black, c.black);
    const bool rows[3] = {c.row1, c.row2, c.row3};
    for (int i = 0; i < 3; ++i) {
        definition.bool_item(item_convert_color[i], rows[i]);
        // Both colours of each row are stored as 0, so the lists are filled and only the flags
        // decide whether they are enabled.
        definition.long_item(item_compare_color[i], 0).long_item(item_swap_color[i], 0);
    }
    open_and([&](dialog& user) {
        // The master box is always enabled and simply shows the stored flag.
        EXPECT_TRUE(user.enabled(IDC_APPLY_COLOR_CONVERSION));
        EXPECT_EQ(user.checked(IDC_APPLY_COLOR_CONVERSION), c.change);
        EXPECT_EQ(user.checked(IDC_CONVERT_ALL_TO_BLACK), c.black);
        EXPECT_EQ(user.enabled(IDC_CONVERT_ALL_TO_BLACK), c.change);
        const int boxes[3] = {IDC_APPLY_ROW1, IDC_APPLY_ROW2, IDC_APPLY_ROW3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(user.checked(boxes[i]), rows[i]) << i;
            // Row boxes need conversion on and all-to-black off. In ConversionAndBlack they
            // therefore stay ticked but disabled.
            EXPECT_EQ(user.enabled(boxes[i]), c.change && !c.black) << i;
            // A row's two lists, compare at i and swap at i+3, also need that row's own box
            // ticked.
            EXPECT_EQ(user.enabled(color_row_lists[i]), c.change && !c.black && rows[i]) << i;
            EXPECT_EQ(user.enabled(color_row_lists[i + 3]), c.change && !c.black && rows[i]) << i;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Flags, OpeningEnabling,
                         testing::Values(Enabling_Case{"AllOffButRows", false, false, true, true, true},
                                         Enabling_Case{"BlackWithoutConversion", false, true, true, false, true},
                                         Enabling_Case{"ConversionAndBlack", true, true, true, true, true},
                                         Enabling_Case{"RowsOneAndThree", true, false, true, false, true},
                                         Enabling_Case{"RowTwoOnly", true, false, false, true, false}),
                         [](const testing::TestParamInfo<Enabling_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomSettingsOpening, RowWhoseItemIsAbsentStaysEmptyWhileItsRowIsOn) {
    // Row 1 is switched on, but only its swap colour is stored; its compare item is never created.
    definition.bool_item(item_change_color, true).bool_item(item_convert_color[0], true);
    definition.long_item(item_swap_color[0], 0x0000FF);
    open_and([&](dialog& user) {
        // The compare list stays empty yet enabled, because enabling follows the flags and not
        // whether an item was found.
        EXPECT_TRUE(user.entries(IDC_COMPARE_COLOR1).empty());
        EXPECT_TRUE(user.enabled(IDC_COMPARE_COLOR1));
        // The swap list is filled with its nine entries, and the stored colour selects entry 1.
        EXPECT_EQ(user.entries(IDC_SWAP_COLOR1).size(), 9u);
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), 1);
    });
    // The handle for the absent compare item stays empty, and that row's colour stays 0.
    EXPECT_FALSE(d.m_items[static_cast<int>(Item_Handle::RASTER_RGB_Compare1_IndexColor)]);
    EXPECT_EQ(d.m_rows[0].color, 0);
    // Row 3, the swap side of row 1, records position 8, while the compare row keeps 0.
    EXPECT_EQ(d.m_rows[3].other_pos, 8);
    EXPECT_EQ(d.m_rows[0].other_pos, 0);
}

TEST_F(CustomSettingsOpening, PickerColourShowsWhiteOnScreenAndOtherColorsInPrint) {
    // A picker colour with no matching list entry; both colours of row 1 are stored as it.
    const int picker = static_cast<int>(index_colors[20]);
    definition.long_item(item_compare_color[0], picker).long_item(item_swap_color[0], picker);
    open_and([&](dialog& user) {
        // On the screen side such a colour has no entry of its own and falls to entry 0, the White
        // entry.
        EXPECT_EQ(user.selection(IDC_COMPARE_COLOR1), 0);
        EXPECT_EQ(user.selection(IDC_SWAP_COLOR1), 8);
        // On the print side, entry 8 takes the picker colour as its item data, and the lists'
        // custom colour is set to it.
        EXPECT_EQ(static_cast<int>(user.item_data(IDC_SWAP_COLOR1, 8)), picker);
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(d.m_rows[3].list.GetCustomColor(), picker);
    // The screen colour goes back as the White entry's value, the print colour unchanged.
    EXPECT_EQ(stored(item_compare_color[0]), 0);
    EXPECT_EQ(stored(item_swap_color[0]), picker);
}

TEST_F(CustomSettingsOpening, PaperOutOfRangeSelectsNoneAndLeavesEveryCartridgeEnabled) {
    // Paper 12 lies past the last entry, so no entry is selected, but m_paper keeps 12.
    listed(item_paper_kind, 12);
    listed(item_cartridge, 1);
    open_and([&](dialog& user) {
        EXPECT_EQ(user.entries(IDC_PAPER_TYPE).size(), static_cast<std::size_t>(paper_type_count));
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), CB_ERR);
        // With no paper selected, no cartridge rule applies and all three options stay enabled,
        // keeping stored option 1 checked.
        for (int id : {IDC_CARTRIDGE_OPTION0, IDC_CARTRIDGE_OPTION1, IDC_CARTRIDGE_OPTION2})
            EXPECT_TRUE(user.enabled(id)) << id;
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION1));
    });
    EXPECT_EQ(d.m_paper, 12);
}

TEST_F(CustomSettingsOpening, CartridgeRuleMovesTheOptionThePaperForbids) {
    // Paper 4 forbids options 0 and 1. The stored option 0 is moved to option 2, the only one left
    // enabled, and OK stores 2.
    listed(item_paper_kind, 4);
    listed(item_cartridge, 0);
    open_and([&](dialog& user) {
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 4);
        EXPECT_FALSE(user.enabled(IDC_CARTRIDGE_OPTION0));
        EXPECT_FALSE(user.enabled(IDC_CARTRIDGE_OPTION1));
        EXPECT_TRUE(user.enabled(IDC_CARTRIDGE_OPTION2));
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION2));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_cartridge), 2);
}

TEST_F(CustomSettingsOpening, BothSideProcessOfTwoLeavesTheBoxUntickedAndIsKept) {
    // Only the value 1 ticks the box, so 2 shows unticked. Because the box is not clicked, OK
    // writes the 2 back instead of 0.
    listed(items_360.both_side, 2);
    open_and([&](dialog& user) {
        EXPECT_FALSE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(items_360.both_side), 2);
}

TEST_F(CustomSettingsOpening, ItemsWithoutCapabilityTakeTheirDefaultsAndOkWritesThem) {
    // The entry and resolution selected here give these items no capability, so the stored values
    // are ignored.
    definition.select(test_support::entry_rgb, test_support::at_720);
    // Stored values of 1 and 5 fall back to 0 and 0, and paper thickness 7 and feed offset 30 fall
    // back to 1 and 0. OK then overwrites the stored values with these defaults.
    definition.long_item(item_device_id, 1).long_item(item_paper_kind, 5);
    definition.long_item(items_720.paper_thick, 7).long_item(items_720.feed_offset, 30);
    open_and([&](dialog& user) {
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 0);
        EXPECT_EQ(d.m_device_id, 0);
        EXPECT_EQ(current_paper_thickness, 1);
        EXPECT_EQ(current_feed_offset, 0);
        EXPECT_TRUE(user.ok());
    });
    EXPECT_EQ(stored(item_device_id), 0);
    EXPECT_EQ(stored(item_paper_kind), 0);
    EXPECT_EQ(stored(items_720.paper_thick), 1);
    EXPECT_EQ(stored(items_720.feed_offset), 0);
}

TEST_F(CustomSettingsOpening, SecondOpeningReadsTheItemsAndTheFileAgain) {
    listed(item_paper_kind, 3);
    open_and([&](dialog& user) {
        // The changed paper and the stored ink block are discarded by Cancel; the second opening
        // must not see them.
        d.m_paper = 7;
        store_ink_values(0, 360.0f, 0, AdvancedValues{2, 1, 9, 9, 9, 4, 2, 15});
        user.cancel();
    });
    // A new dialog on the same definition rereads paper 3 from its item and reloads the file,
    // which brings the sections back to the defaults.
    CDlgCustomSettings second(definition.definition, &parent);
    scripted_user::queue_dialog([](dialog& user) { user.cancel(); });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.m_paper, 3);
    expect_default_sections();
}

TEST_F(CustomSettingsOpening, OkWithoutItemsStoresNothingButRewritesTheFile) {
    // A comment appended to a valid file shows whether OK rewrites the file or keeps it as it is.
    write_file(definitions_file(), definitions_fixture::golden_defaults() + "<!-- extra -->");
    // Cleared first so the 1 below can only come from this OK.
    settings_exported = 0;
    EXPECT_EQ(open_and([](dialog& user) { EXPECT_TRUE(user.ok()); }), IDOK);
    EXPECT_EQ(settings_exported, 1);
    // No item existed and OK creates none.
    EXPECT_EQ(definition.custom_items()->count(), 0);
    // The dialog's defaults replace the first block of the first paper at 360 dpi; the file is
    // written anew from the sections.
    AdvancedValues values{};
    // load_ink_values returns 1 when a block exists for paper 0 at 360 dpi with option 0. The
    // block holds the dialog's defaults: all zero except the last value, 1.
    ASSERT_EQ(load_ink_values(0, 360.0f, 0, values), 1);
    EXPECT_TRUE(values == (AdvancedValues{0, 0, 0, 0, 0, 0, 0, 1}));
    const std::string text = file_text(definitions_file());
    // The file now equals the text rebuilt from the sections, so the appended comment is gone.
    EXPECT_TRUE(text == definitions_text.text());
    EXPECT_EQ(text.find("extra"), std::string::npos);
}

class OkResolution : public CustomSettingsOpening, public testing::WithParamInterface<Resolution_Case> {};

TEST_P(OkResolution, DialogValuesGoToItsResolutionAndTheOtherTakesItsSection) {
    const Resolution_Case& c = GetParam();
    select_resolution(c.dpi);
    const Resolution_Items& mine = c.at_360 ? items_360 : items_720;
    const Resolution_Items& other = c.at_360 ? items_720 : items_360;
    // Every item of both sets starts at 0. This makes the other set's later values come only from
    // the preset.
    for (const Resolution_Items* set : {&mine, &other})
        for (const wchar_t* name : {set->gamma, set->both_side, set->cut_adjust, set->feed_offset,
                                    set->ink_density, set->path_delay, set->paper_thick, set->vacuum})
            listed(name, 0);
    listed(item_paper_kind, 6);
    listed(item_cartridge, 1);
    // The dialog's own set gets feed offset -33 and paper thickness 11; these must survive OK
    // unchanged.
    listed(mine.feed_offset, -33);
    listed(mine.paper_thick, 11);
    EXPECT_EQ(open_and([&](dialog& user) {
                  EXPECT_TRUE(user.choose(IDC_GAMMA, 1));
                  EXPECT_TRUE(user.ok());
              }),
              IDOK);
    // The preset is looked up for paper 6 and option 1 at the resolution the dialog is not using,
    // for example 720 when the dialog runs at 360.
    const AdvancedValues& preset = advanced_defaults[paper_config_key(6, c.at_360 ? 720.0 : 360.0, 1)];
    EXPECT_EQ(stored(other.gamma), preset.gamma);
    EXPECT_EQ(stored(other.both_side), preset.bothway);
    EXPECT_EQ(stored(other.cut_adjust), preset.adjustmode);
    EXPECT_EQ(stored(other.feed_offset), preset.feedoffset);
    EXPECT_EQ(stored(other.ink_density), preset.inkdensity);
    EXPECT_EQ(stored(other.path_delay), preset.delaytime);
    EXPECT_EQ(stored(other.paper_thick), preset.paperthick);
    EXPECT_EQ(stored(other.vacuum), preset.vacuum);
    EXPECT_EQ(stored(mine.feed_offset), -33);
    EXPECT_EQ(stored(mine.paper_thick), 11);
    // The gamma choice reaches no item without its handler; the dialog's own block reaches the
    // section of its resolution and the file.
    AdvancedValues values{};
    // The dialog's own block is found under paper 6 and option 1 at its own resolution, and it
    // carries -33 and 11.
    ASSERT_EQ(load_ink_values(6, c.at_360 ? 360.0f : 720.0f, 1, values), 1);
    EXPECT_EQ(values.feedoffset, -33);
    EXPECT_EQ(values.paperthick, 11);
    EXPECT_TRUE(file_text(definitions_file()) == definitions_text.text());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, OkResolution,
                         testing::Values(Resolution_Case{"Exactly360", 360.0f, true},
                                         Resolution_Case{"At720", 720.0f, false},
                                         Resolution_Case{"At300CountsAs720", 300.0f, false}),
                         [](const testing::TestParamInfo<Resolution_Case>& info) { return std::string(info.param.name); });

// The five flags in the order change colour, all to black, rows 1 to 3: shown as stored, one
// box clicked, and each written to its own item.
struct Flags_Case {
    const char* name;
    // Each array follows the order the struct comment gives: change colour, all to black, rows 1
    // to 3.
    bool stored[5];
    int click;
    bool written[5];
};

void PrintTo(const Flags_Case& c, std::ostream* os) { *os << c.name; }

class OkFlags : public CustomSettingsOpening, public testing::WithParamInterface<Flags_Case> {};

TEST_P(OkFlags, EachFlagIsShownAndWrittenThroughItsOwnItem) {
    const Flags_Case& c = GetParam();
    const wchar_t* const items[5] = {item_change_color, item_draw_to_black, item_convert_color[0],
                                     item_convert_color[1], item_convert_color[2]};
    const int boxes[5] = {IDC_APPLY_COLOR_CONVERSION, IDC_CONVERT_ALL_TO_BLACK, IDC_APPLY_ROW1, IDC_APPLY_ROW2,
                          IDC_APPLY_ROW3};
    // The flags are stored separately, so a mix-up between, say, rows 2 and 3 would show in the
    // written values.
    for (int i = 0; i < 5; ++i) definition.bool_item(items[i], c.stored[i]);
    EXPECT_EQ(open_and([&](dialog& user) {
                  for (int i = 0; i < 5; ++i) EXPECT_EQ(user.checked(boxes[i]), c.stored[i]) << i;
                  EXPECT_TRUE(user.click(c.click));
                  EXPECT_TRUE(user.ok());
              }),
              IDOK);
    // Each item must hold exactly the flag of its own box after OK: 1 when set, 0 otherwise.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stored(items[i]), c.written[i] ? 1 : 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OkFlags,
    testing::Values(Flags_Case{"RowTwoOnRowThreeOff", {1, 0, 0, 1, 0}, IDC_APPLY_ROW1, {1, 0, 1, 1, 0}},
                    Flags_Case{"RowThreeOnRowTwoOff", {1, 0, 0, 0, 1}, IDC_APPLY_ROW1, {1, 0, 1, 0, 1}},
                    Flags_Case{"ConversionOnOverAllToBlack", {0, 1, 1, 0, 0}, IDC_APPLY_COLOR_CONVERSION,
                               {1, 1, 1, 0, 0}}),
    [](const testing::TestParamInfo<Flags_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomSettingsOpening, OkWithAnUnwritableFileStillStoresTheItemsAndEnds) {
    // Stored as false, so the click below flips it to 1; only then does the stored 1 prove that OK
    // still wrote the item.
    definition.bool_item(item_change_color, false);
    EXPECT_EQ(open_and([&](dialog& user) {
                  // A folder in the file's place cannot be opened for writing.
                  std::filesystem::remove_all(definitions_file());
                  std::filesystem::create_directory(definitions_file());
                  EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));
                  EXPECT_TRUE(user.ok());
              }),
              IDOK);
    EXPECT_EQ(stored(item_change_color), 1);
    // The failed write shows no message, and the folder is left in place.
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_TRUE(std::filesystem::is_directory(definitions_file()));
}

// The first allocation of OK is the first item's new data object, the second the item's copy of
// it; either failing skips that item only.
class OkAllocationFailure : public CustomSettingsOpening, public testing::WithParamInterface<unsigned> {};

TEST_P(OkAllocationFailure, SkipsTheItemAndWritesTheOthers) {
    listed(item_paper_kind, 3);
    listed(item_cartridge, 0);
    EXPECT_EQ(open_and([&](dialog& user) {
                  // Paper and cartridge are changed after opening. Each item therefore has a new
                  // value to write, and a skipped write leaves the old one.
                  d.m_paper = 5;
                  d.m_cartridge = 1;
                  // The parameter picks which allocation of OK fails: 1 for the paper item's new
                  // data object, 2 for its copy.
                  mx_test::fail_allocation(GetParam());
                  EXPECT_TRUE(user.ok());
              }),
              IDOK);
    // Resets the failure setting after the run, so the checks below run with it at 0.
    mx_test::fail_allocation(0);
    // The paper item keeps its old 3 because its write was skipped, while the cartridge item still
    // receives the new 1.
    EXPECT_EQ(stored(item_paper_kind), 3);
    EXPECT_EQ(stored(item_cartridge), 1);
}

INSTANTIATE_TEST_SUITE_P(Allocations, OkAllocationFailure, testing::Values(1u, 2u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             // The names follow the class comment: 1 is the new data object, 2 the
                             // item's copy.
                             return info.param == 1 ? std::string("NewDataObject") : std::string("ItemsCopy");
                         });

}  // namespace
