// The custom-properties dialog played by the scripted user under a host window: construction and
// destruction, the data exchange in both directions with the lists' custom colours, Cancel and
// the export flag, the Help button and the F1 key.
#include <gtest/gtest.h>

#include <kvreg9.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <functional>
#include <string>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "driver_module_dialogs.h"
#include "driver_module_strings.h"
#include "host_definition.h"
#include "shared_tables.h"

namespace {

using scripted_user::dialog;

// The host's main window, which counts the help messages that reach it.
class Host_Window {
public:
    Host_Window()
        : handle(CreateWindowExW(0, L"Static", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr)) {
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Host_Window::procedure)));
        help_messages = 0;
    }
    ~Host_Window() { DestroyWindow(handle); }
    Host_Window(const Host_Window&) = delete;
    Host_Window& operator=(const Host_Window&) = delete;

    HWND handle;
    static inline WNDPROC previous = nullptr;
    static inline int help_messages = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_HELP) ++help_messages;
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
};

const wchar_t* module_text(unsigned id) {
    for (const Resource_Text& entry : driver_module_texts)
        if (entry.id == id) return entry.text;
    return L"";
}

template <std::size_t N>
void fill(CComboBox& list, const OptionEntry (&table)[N]) {
    for (int i = 0; i < option_count(table); ++i) list.AddString(table[i].name);
}

// The dialog of a host definition, parented to the host's window as the plug-in parents it.
class CustomSettingsDialog : public testing::Test {
protected:
    void SetUp() override { parent.Attach(host.handle); }
    void TearDown() override { parent.Detach(); }

    // Runs the dialog modally with the script and answers how it ended.
    INT_PTR run(std::function<void(dialog&)> play) {
        scripted_user::queue_dialog(std::move(play));
        return d.DoModal();
    }
    // Fills every colour list with the module's colour names, "Other Colors" last.
    void fill_color_lists() {
        for (ColorRow& row : d.m_rows)
            for (const Resource_Text& entry : driver_module_texts) row.list.AddString(entry.text);
    }
    CComboBox& list(int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }

    test_support::Host_Definition definition;
    Host_Window host;
    CWnd parent;
    CDlgCustomSettings d{definition.definition, &parent};
};

// ---------------------------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsDialog, ConstructionNamesEveryRowWhiteAndLooksNoItemUp) {
    definition.bool_item(item_change_color, true);
    CDlgCustomSettings fresh(definition.definition, &parent);
    for (const ColorRow& row : fresh.m_rows) {
        EXPECT_EQ(row.name, module_text(IDS_COLOR_WHITE));
        EXPECT_EQ(row.list.GetCustomColor(), -1);
        EXPECT_EQ(row.list.m_hWnd, nullptr);
    }
    for (int i = 0; i < item_handle_count; ++i) EXPECT_FALSE(fresh.m_items[i]) << i;
    EXPECT_EQ(fresh.m_definition.get(), definition.definition.get());
    EXPECT_EQ(fresh.m_color_allowed, 1);
    EXPECT_EQ(fresh.m_color_dll, nullptr);
}

TEST_F(CustomSettingsDialog, DestructionReleasesTheItemsAndTheDefinition) {
    definition.bool_item(item_change_color, true);
    MX_Smart_Pointer<MX_Custom_Config_Item> item = definition.custom_items()->find_by_name(item_change_color);
    ASSERT_TRUE(item);
    const long item_references = item->ref_count();
    const long definition_references = definition.definition->ref_count();
    {
        CDlgCustomSettings held(definition.definition, &parent);
        for (auto& handle : held.m_items) handle = item;
        EXPECT_EQ(item->ref_count(), item_references + item_handle_count);
        EXPECT_EQ(definition.definition->ref_count(), definition_references + 1);
    }
    EXPECT_EQ(item->ref_count(), item_references);
    EXPECT_EQ(definition.definition->ref_count(), definition_references);
}

TEST_F(CustomSettingsDialog, RunsFromItsTemplateOwnedByTheHostWindow) {
    EXPECT_EQ(run([&](dialog& user) {
                  EXPECT_EQ(user.caption(), custom_properties_dialog.caption);
                  EXPECT_EQ(GetWindow(user.window(), GW_OWNER), host.handle);
                  // The base's initialisation bound the six lists to the rows.
                  for (int i = 0; i < color_row_count; ++i)
                      EXPECT_EQ(CWnd::FromHandlePermanent(user.control(color_row_lists[i])),
                                &d.m_rows[i].list);
                  user.cancel();
              }),
              IDCANCEL);
}

// ---------------------------------------------------------------------------------------------
// Data exchange
// ---------------------------------------------------------------------------------------------

TEST_F(CustomSettingsDialog, LoadingTicksTheFlagsAndSelectsTheFirstEntryBeginningWithEachName) {
    run([&](dialog& user) {
        fill_color_lists();
        for (ColorRow& row : d.m_rows) row.list.SetCurSel(2);
        d.m_change_color = 1;
        d.m_convert_color2 = 1;
        d.m_convert_color3 = 1;
        const wchar_t* names[color_row_count] = {L"bl", L"BLACK", L"other", L"White", L"Purple", L""};
        for (int i = 0; i < color_row_count; ++i) d.m_rows[i].name = names[i];
        ASSERT_TRUE(d.UpdateData(FALSE));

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
        fill(list(IDC_COLOR_CORRECT), color_correct_modes);
        fill(list(IDC_GAMMA), gamma_modes);
        for (int i = 0; i < paper_type_count; ++i) list(IDC_PAPER_TYPE).AddString(paper_types[i]);
        list(IDC_COLOR_CORRECT).SetCurSel(1);
        list(IDC_GAMMA).SetCurSel(2);
        list(IDC_PAPER_TYPE).SetCurSel(11);
        ASSERT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), 1);
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 11);

        d.m_color_correct_text = L"photo";
        d.m_gamma_text = L"1.8";
        d.m_paper_text = L"studio";
        ASSERT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), 0);
        EXPECT_EQ(user.selection(IDC_GAMMA), 1);
        EXPECT_EQ(user.text(IDC_PAPER_TYPE), paper_types[7]);
        user.cancel();
    });
}

TEST_F(CustomSettingsDialog, SavingTakesTheChecksAndTheSelectedTexts) {
    run([&](dialog& user) {
        fill_color_lists();
        fill(list(IDC_GAMMA), gamma_modes);
        for (int i = 0; i < paper_type_count; ++i) list(IDC_PAPER_TYPE).AddString(paper_types[i]);
        EXPECT_TRUE(user.click(IDC_CONVERT_ALL_TO_BLACK));
        EXPECT_TRUE(user.click(IDC_APPLY_ROW1));
        for (int i = 0; i < color_row_count; ++i) EXPECT_TRUE(user.choose(color_row_lists[i], i + 1));
        EXPECT_TRUE(user.choose(IDC_GAMMA, 2));
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 4));
        ASSERT_TRUE(d.UpdateData(TRUE));

        EXPECT_EQ(d.m_change_color, 0);
        EXPECT_EQ(d.m_draw2black, 1);
        EXPECT_EQ(d.m_convert_color1, 1);
        EXPECT_EQ(d.m_convert_color2, 0);
        for (int i = 0; i < color_row_count; ++i)
            EXPECT_EQ(d.m_rows[i].name, driver_module_texts[i + 1].text) << "row " << i;
        EXPECT_EQ(d.m_gamma_text, gamma_modes[2].name);
        EXPECT_EQ(d.m_paper_text, paper_types[4]);
        EXPECT_EQ(d.m_color_correct_text, L"");  // an empty list has no text
        user.cancel();
    });
}

// A row's colour against the lists' custom colour, which only a picker colour that is no basic
// value takes.
struct Custom_Color_Case {
    const char* name;
    int color;
    bool becomes_custom;
};

void PrintTo(const Custom_Color_Case& c, std::ostream* os) { *os << c.name; }

class CustomColorRule : public CustomSettingsDialog, public testing::WithParamInterface<Custom_Color_Case> {};

TEST_P(CustomColorRule, ExchangeInEitherDirectionSetsOnlyAPickerColourThatIsNoBasicValue) {
    const Custom_Color_Case& c = GetParam();
    const int unchanged = 0x010203;
    const int expected = c.becomes_custom ? c.color : unchanged;
    run([&](dialog& user) {
        for (BOOL save : {FALSE, TRUE}) {
            for (int i = 0; i < color_row_count; ++i) {
                d.m_rows[i].list.SetCustomColor(unchanged);
                d.m_rows[i].color = i == 4 ? c.color : 0;
            }
            ASSERT_TRUE(d.UpdateData(save));
            for (int i = 0; i < color_row_count; ++i)
                EXPECT_EQ(d.m_rows[i].list.GetCustomColor(), i == 4 ? expected : unchanged)
                    << "row " << i << (save ? " saving" : " loading");
        }
        user.cancel();
    });
}

constexpr bool picker_color(Color_Value value) {
    for (Color_Value color : index_colors)
        if (color == value) return true;
    return false;
}
constexpr int neither_value = 0x123456;
static_assert(!picker_color(neither_value));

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
    bool (*gesture)(dialog&);
};

void PrintTo(const Cancel_Case& c, std::ostream* os) { *os << c.name; }

class CancelGesture : public CustomSettingsDialog, public testing::WithParamInterface<Cancel_Case> {};

TEST_P(CancelGesture, EndsWithCancelAndClearsTheExportFlagAnEarlierOkSet) {
    settings_exported = 1;
    EXPECT_EQ(run([](dialog& user) { EXPECT_TRUE(GetParam().gesture(user)); }), IDCANCEL);
    EXPECT_EQ(settings_exported, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, CancelGesture,
    testing::Values(Cancel_Case{"CancelButton", [](dialog& u) { return u.cancel(); }},
                    Cancel_Case{"Escape", [](dialog& u) { return u.press_escape(); }},
                    Cancel_Case{"CloseBox", [](dialog& u) { return u.close_box(); }},
                    Cancel_Case{"ScriptEndsWithoutClosing", [](dialog&) { return true; }}),
    [](const testing::TestParamInfo<Cancel_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomSettingsDialog, HelpButtonOpensTheDriverTopicAndKeepsTheDialogOpen) {
    run([&](dialog& user) {
        EXPECT_TRUE(user.click(IDC_HELP_BUTTON));
        EXPECT_FALSE(user.ended());
        user.cancel();
    });
    EXPECT_EQ(kvreg9_test::help_request_count(), 1);
    const kvreg9_test::Help_Request request = kvreg9_test::last_help_request();
    EXPECT_EQ(request.file, L"drv_korva_tr4410_en.chm");
    EXPECT_EQ(request.topic, L"html/menu02");
    EXPECT_EQ(request.command, 0);
    EXPECT_EQ(Host_Window::help_messages, 0);
}

TEST_F(CustomSettingsDialog, HelpKeyIsAnsweredWithoutOpeningAnyHelp) {
    run([&](dialog& user) {
        EXPECT_TRUE(user.click(IDC_APPLY_COLOR_CONVERSION));  // the key goes to this control
        EXPECT_TRUE(user.press_f1());
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, user.window(), 0, {0, 0}};
        EXPECT_EQ(SendMessageW(user.window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
        EXPECT_FALSE(user.ended());
        user.cancel();
    });
    EXPECT_EQ(kvreg9_test::help_request_count(), 0);
    EXPECT_EQ(Host_Window::help_messages, 0);  // the host's own help was not asked either
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

}  // namespace
