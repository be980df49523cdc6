// The headless window system driven by the scripted user: modal runs and how they end, the
// controls' own behaviour and notifications, nested and modeless dialogs.
#include "window_fixture.h"

#include <win32_test.h>

namespace {

using namespace window_fixture;
using scripted_user::dialog;

std::string cmd(int id, int code) { return "command " + std::to_string(id) + " " + std::to_string(code); }
std::string note(int id, UINT code) {
    return "notify " + std::to_string(id) + " " + std::to_string(static_cast<int>(code));
}
std::string scroll(int code, int position) {
    return "hscroll " + std::to_string(code) + " " + std::to_string(position);
}

// --- Ending a modal run -----------------------------------------------------------------------

struct ending_case {
    const char* name;
    std::function<bool(dialog&)> gesture;
    INT_PTR result;
};

void PrintTo(const ending_case& c, std::ostream* os) { *os << c.name; }

class ModalEnding : public WindowTest, public testing::WithParamInterface<ending_case> {};

TEST_P(ModalEnding, EndsWithTheButtonsCommand) {
    scripted_user::queue_dialog([](dialog& d) { EXPECT_TRUE(GetParam().gesture(d)); });
    EXPECT_EQ(run_modal(), GetParam().result);
    EXPECT_EQ(events().front(), "init");
    EXPECT_EQ(events().back(), cmd(static_cast<int>(GetParam().result), BN_CLICKED));
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ModalEnding,
    testing::Values(ending_case{"Ok", [](dialog& d) { return d.ok(); }, IDOK},
                    ending_case{"Cancel", [](dialog& d) { return d.cancel(); }, IDCANCEL},
                    ending_case{"EnterOnTheDefaultButton", [](dialog& d) { return d.press_enter(); }, IDOK},
                    ending_case{"Escape", [](dialog& d) { return d.press_escape(); }, IDCANCEL},
                    ending_case{"CloseBox", [](dialog& d) { return d.close_box(); }, IDCANCEL}),
    [](const testing::TestParamInfo<ending_case>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, RunWithoutScriptEndsAsCancel) {
    EXPECT_EQ(run_modal(), IDCANCEL);
    EXPECT_EQ(events().front(), "init");
    EXPECT_EQ(events_of("command"), (std::vector<std::string>{cmd(IDCANCEL, BN_CLICKED)}));
}

TEST_F(WindowTest, ScriptThatLeavesTheDialogOpenEndsWithEscape) {
    scripted_user::queue_dialog([](dialog& d) { d.click(check_box); });
    EXPECT_EQ(run_modal(), IDCANCEL);
}

TEST_F(WindowTest, EnterOnAFocusedPushButtonIsThatButton) {
    on_nested_button() = [](HWND) {};
    scripted_user::queue_dialog([](dialog& d) {
        d.key(nested_button, ' ');  // the space bar clicks the button and leaves the focus there
        EXPECT_TRUE(d.focused(nested_button));
        EXPECT_TRUE(d.press_enter());
        EXPECT_FALSE(d.ended());
        d.ok();
    });
    EXPECT_EQ(run_modal(), IDOK);
    EXPECT_EQ(events_of("command 150"),
              (std::vector<std::string>{cmd(nested_button, BN_CLICKED), cmd(nested_button, BN_CLICKED)}));
}

TEST_F(WindowTest, GesturesOnAnEndedDialogAreProblems) {
    scripted_user::queue_dialog([](dialog& d) {
        d.ok();
        EXPECT_FALSE(d.click(check_box));
    });
    EXPECT_EQ(run_modal(), IDOK);
    ASSERT_EQ(scripted_user::problems().size(), 1u);
    scripted_user::reset();
}

TEST_F(WindowTest, OwnerIsDisabledWhileANestedDialogRunsAndComesBackAfter) {
    on_nested_button() = [](HWND owner) {
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &test_dialog, owner, procedure, 0), IDOK);
    };
    bool owner_enabled_inside = true;
    scripted_user::queue_dialog([&](dialog& outer) {
        outer.click(nested_button);
        EXPECT_TRUE(IsWindowEnabled(outer.window()));
        EXPECT_EQ(GetActiveWindow(), outer.window());
        outer.ok();
    });
    scripted_user::queue_dialog([&](dialog& inner) {
        HWND owner = GetWindow(inner.window(), GW_OWNER);
        owner_enabled_inside = IsWindowEnabled(owner) != FALSE;
        // The outer dialog cannot be used while the inner one runs.
        EXPECT_FALSE(dialog(owner).click(check_box));
        inner.ok();
    });
    EXPECT_EQ(run_modal(), IDOK);
    EXPECT_FALSE(owner_enabled_inside);
}

// --- Buttons ----------------------------------------------------------------------------------

TEST_F(WindowTest, AutomaticCheckBoxTogglesBeforeItTellsItsParent) {
    auto recording = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == check_box)
            events().push_back("state " + std::to_string(IsDlgButtonChecked(window, check_box)));
        return procedure(window, message, wParam, lParam);
    };
    scripted_user::queue_dialog([](dialog& d) {
        EXPECT_FALSE(d.checked(check_box));
        d.click(check_box);
        EXPECT_TRUE(d.checked(check_box));
        EXPECT_TRUE(d.focused(check_box));
        d.click(check_box);
        EXPECT_FALSE(d.checked(check_box));
    });
    DialogBoxIndirectParamW(nullptr, &test_dialog, nullptr, recording, 0);
    EXPECT_EQ(events_of("state"), (std::vector<std::string>{"state 1", "state 0"}));
}

TEST_F(WindowTest, AutomaticRadioUnticksOnlyTheRadiosOfItsGroup) {
    scripted_user::queue_dialog([](dialog& d) {
        CheckDlgButton(d.window(), check_in_group, BST_CHECKED);
        CheckDlgButton(d.window(), other_group_radio, BST_CHECKED);
        d.click(radio_one);
        d.click(radio_three);
        EXPECT_FALSE(d.checked(radio_one));
        EXPECT_FALSE(d.checked(radio_two));
        EXPECT_TRUE(d.checked(radio_three));
        EXPECT_TRUE(d.checked(check_in_group));     // not a radio button
        EXPECT_TRUE(d.checked(other_group_radio));  // another group
    });
    run_modal();
    EXPECT_EQ(events_of("command 10"),
              (std::vector<std::string>{cmd(radio_one, BN_CLICKED), cmd(radio_three, BN_CLICKED)}));
}

TEST_F(WindowTest, DisabledOrHiddenControlsCannotBeUsed) {
    scripted_user::queue_dialog([](dialog& d) {
        EnableWindow(d.control(check_box), FALSE);
        ShowWindow(d.control(radio_one), SW_HIDE);
        EXPECT_FALSE(d.click(check_box));
        EXPECT_FALSE(d.click(radio_one));
        EXPECT_FALSE(d.click(999));
        EXPECT_FALSE(d.checked(check_box));
    });
    run_modal();
    EXPECT_TRUE(events_of("command 10").empty());
}

TEST_F(WindowTest, CloseBoxDoesNothingWhileCancelIsDisabled) {
    scripted_user::queue_dialog([](dialog& d) {
        EnableWindow(d.control(IDCANCEL), FALSE);
        d.close_box();
        EXPECT_FALSE(d.ended());
        d.ok();
    });
    EXPECT_EQ(run_modal(), IDOK);
}

// --- Drop-down lists --------------------------------------------------------------------------

void fill(HWND dialog_window) {
    for (const wchar_t* text : {L"Alpha", L"Beta", L"Bravo", L"Gamma"})
        SendDlgItemMessageW(dialog_window, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

TEST_F(WindowTest, ChoosingInAListClosesItThenTellsTheChange) {
    scripted_user::queue_dialog([](dialog& d) {
        fill(d.window());
        EXPECT_EQ(d.selection(list), CB_ERR);
        d.choose(list, L"Beta");
        EXPECT_EQ(d.selection(list), 1);
        EXPECT_EQ(d.text(list), L"Beta");
        EXPECT_FALSE(d.dropped(list));
        events().clear();
        d.choose(list, 1);  // the same entry again, picked with the mouse: told all the same
        d.close_list(list);
        d.open_list(list);
        EXPECT_TRUE(d.dropped(list));
        d.close_list(list);
        EXPECT_EQ(d.selection(list), 1);
        d.ok();
    });
    run_modal();
    std::vector<std::string> seen = events_of("command 110");
    ASSERT_EQ(seen.size(), 8u);
    seen.pop_back();  // the focus leaving with the dialog
    EXPECT_EQ(seen, (std::vector<std::string>{cmd(list, CBN_DROPDOWN), cmd(list, CBN_SELENDOK),
                                              cmd(list, CBN_CLOSEUP), cmd(list, CBN_SELCHANGE),
                                              cmd(list, CBN_DROPDOWN),
                                              cmd(list, CBN_SELENDCANCEL), cmd(list, CBN_CLOSEUP)}));
}

TEST_F(WindowTest, FirstChoiceRaisesSelectionChangeAfterCloseUp) {
    scripted_user::queue_dialog([](dialog& d) {
        fill(d.window());
        events().clear();
        d.choose(list, 3);
        d.ok();
    });
    run_modal();
    std::vector<std::string> seen = events_of("command 110");
    ASSERT_EQ(seen.back(), cmd(list, CBN_KILLFOCUS));  // the focus leaving with the dialog
    seen.pop_back();
    EXPECT_EQ(seen, (std::vector<std::string>{cmd(list, CBN_SETFOCUS), cmd(list, CBN_DROPDOWN),
                                              cmd(list, CBN_SELENDOK), cmd(list, CBN_CLOSEUP),
                                              cmd(list, CBN_SELCHANGE)}));
}

TEST_F(WindowTest, ProgramSelectionRaisesNothingAndPrefixSearchIgnoresCase) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND l = d.control(list);
        fill(d.window());
        events().clear();
        EXPECT_EQ(SendMessageW(l, CB_SETCURSEL, 3, 0), 3);
        EXPECT_EQ(SendMessageW(l, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"br")),
                  2);
        EXPECT_EQ(d.text(list), L"Bravo");
        // No entry begins with it, or nothing to look for: the selection stays.
        EXPECT_EQ(
            SendMessageW(l, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Delta")),
            CB_ERR);
        EXPECT_EQ(SendMessageW(l, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"")),
                  CB_ERR);
        EXPECT_EQ(d.selection(list), 2);
        // A search starts after the given entry and wraps round.
        EXPECT_EQ(SendMessageW(l, CB_FINDSTRING, 2, reinterpret_cast<LPARAM>(L"b")), 1);
        EXPECT_EQ(SendMessageW(l, CB_SETCURSEL, 9, 0), CB_ERR);
        EXPECT_EQ(d.selection(list), CB_ERR);
        EXPECT_EQ(d.text(list), L"");
    });
    run_modal();
    EXPECT_TRUE(events_of("command 110").empty());
}

TEST_F(WindowTest, ListKeepsItemDataPerEntryAcrossInsertions) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND l = d.control(list);
        fill(d.window());
        SendMessageW(l, CB_SETITEMDATA, 1, 0xFF00BF);
        SendMessageW(l, CB_SETCURSEL, 1, 0);
        SendMessageW(l, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"First"));
        EXPECT_EQ(d.selection(list), 2);
        EXPECT_EQ(d.item_data(list, 2), 0xFF00BFu);
        EXPECT_EQ(SendMessageW(l, CB_GETITEMDATA, 7, 0), CB_ERR);
        EXPECT_EQ(d.entries(list),
                  (std::vector<std::wstring>{L"First", L"Alpha", L"Beta", L"Bravo", L"Gamma"}));
    });
    run_modal();
}

// --- Edits ------------------------------------------------------------------------------------

TEST_F(WindowTest, EveryTextChangeRaisesUpdateThenChange) {
    scripted_user::queue_dialog([](dialog& d) {
        events().clear();
        d.type(edit, L"12");
        EXPECT_EQ(d.text(edit), L"12");
        d.keys(edit, L"\b");
        EXPECT_EQ(d.text(edit), L"1");
        SetDlgItemTextW(d.window(), edit, L"same");
        SetDlgItemTextW(d.window(), edit, L"same");
    });
    run_modal();
    const std::string update = cmd(edit, EN_UPDATE), change = cmd(edit, EN_CHANGE);
    std::vector<std::string> text_events;
    for (const std::string& e : events_of("command 120"))
        if (e == update || e == change) text_events.push_back(e);
    // Two typed characters, one backspace, two texts set.
    EXPECT_EQ(text_events, (std::vector<std::string>{update, change, update, change, update, change, update,
                                                     change, update, change}));
}

TEST_F(WindowTest, TextLimitBindsTypingOnly) {
    scripted_user::queue_dialog([](dialog& d) {
        SendDlgItemMessageW(d.window(), edit, EM_LIMITTEXT, 3, 0);
        EXPECT_EQ(d.edit_limit(edit), 3);
        d.type(edit, L"12345");
        EXPECT_EQ(d.text(edit), L"123");
        SetDlgItemTextW(d.window(), edit, L"longer text");
        EXPECT_EQ(d.text(edit), L"longer text");
        EXPECT_EQ(d.edit_selection(edit), std::make_pair(0, 0));
        SendDlgItemMessageW(d.window(), edit, EM_SETSEL, 2, 2);
        EXPECT_EQ(d.edit_selection(edit), std::make_pair(2, 2));
    });
    run_modal();
    EXPECT_EQ(events_of(cmd(edit, EN_MAXTEXT)).size(), 2u);
}

TEST_F(WindowTest, TypingContinuesAtTheCaret) {
    scripted_user::queue_dialog([](dialog& d) {
        d.type(edit, L"-");
        d.keys(edit, L"7");
        EXPECT_EQ(d.text(edit), L"-7");
        SendDlgItemMessageW(d.window(), edit, EM_SETSEL, 1, 1);
        d.keys(edit, L"4");
        EXPECT_EQ(d.text(edit), L"-47");
    });
    run_modal();
}

// --- Sliders and progress bars ----------------------------------------------------------------

TEST_F(WindowTest, SliderDragTracksPaintsAndReleasesTheCaptureLast) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND s = d.control(slider);
        SendMessageW(s, TBM_SETRANGEMIN, FALSE, -50);
        SendMessageW(s, TBM_SETRANGEMAX, TRUE, 50);
        win32_test::paint_pending();
        events().clear();
        d.drag_slider(slider, {10, 60});
        EXPECT_EQ(d.slider_position(slider), 50);
    });
    run_modal();
    EXPECT_EQ(events_of("hscroll").front(), scroll(TB_THUMBTRACK, 10));
    std::vector<std::string> sequence;
    for (const std::string& e : events())
        if (e.compare(0, 7, "hscroll") == 0 || e.compare(0, 10, "notify 130") == 0) sequence.push_back(e);
    EXPECT_EQ(sequence, (std::vector<std::string>{scroll(TB_THUMBTRACK, 10), note(slider, NM_CUSTOMDRAW),
                                                  scroll(TB_THUMBTRACK, 50), note(slider, NM_CUSTOMDRAW),
                                                  scroll(TB_THUMBPOSITION, 50), scroll(TB_ENDTRACK, 0),
                                                  note(slider, NM_RELEASEDCAPTURE)}));
}

TEST_F(WindowTest, SliderKeysMoveByLineAndPageWithoutReleasingACapture) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND s = d.control(slider);
        SendMessageW(s, TBM_SETPAGESIZE, 0, 10);
        win32_test::paint_pending();
        events().clear();
        d.key(slider, VK_RIGHT);
        EXPECT_EQ(d.slider_position(slider), 1);
        d.key(slider, VK_NEXT);
        EXPECT_EQ(d.slider_position(slider), 11);
        d.key(slider, VK_END);
        EXPECT_EQ(d.slider_position(slider), 100);
        d.key(slider, VK_LEFT);
        EXPECT_EQ(d.slider_position(slider), 99);
    });
    run_modal();
    EXPECT_EQ(events_of("hscroll"), (std::vector<std::string>{scroll(TB_LINEDOWN, 0), scroll(TB_ENDTRACK, 0),
                                                              scroll(TB_PAGEDOWN, 0), scroll(TB_ENDTRACK, 0),
                                                              scroll(TB_BOTTOM, 0), scroll(TB_ENDTRACK, 0),
                                                              scroll(TB_LINEUP, 0), scroll(TB_ENDTRACK, 0)}));
    EXPECT_EQ(events_of(note(slider, NM_CUSTOMDRAW)).size(), 4u);
    EXPECT_TRUE(events_of(note(slider, NM_RELEASEDCAPTURE)).empty());
}

TEST_F(WindowTest, SliderPositionStaysInItsRangeAndTicksFollowTheFrequency) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND s = d.control(slider);
        SendMessageW(s, TBM_SETPOS, TRUE, 80);
        SendMessageW(s, TBM_SETRANGE, TRUE, MAKELPARAM(-70, 70));
        EXPECT_EQ(d.slider_range(slider), std::make_pair(-70, 70));
        EXPECT_EQ(d.slider_position(slider), 70);
        SendMessageW(s, TBM_SETTICFREQ, 70, 0);
        EXPECT_EQ(d.slider_tick_count(slider), 3);
        SendMessageW(s, TBM_SETTICFREQ, 60, 0);
        EXPECT_EQ(d.slider_tick_count(slider), 4);  // -70, -10, 50 and the end
    });
    run_modal();
}

TEST_F(WindowTest, ProgressBarTakesSixteenBitRangesAndStartsOverPastTheEnd) {
    scripted_user::queue_dialog([](dialog& d) {
        HWND bar = d.control(progress);
        EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 70000)), MAKELONG(0, 100));
        EXPECT_EQ(d.progress_range(progress), std::make_pair(0, 70000 % 65536));
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3));
        SendMessageW(bar, PBM_SETSTEP, 1, 0);
        for (int i = 0; i < 3; ++i) SendMessageW(bar, PBM_STEPIT, 0, 0);
        EXPECT_EQ(d.progress_position(progress), 3);
        EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 3);
        EXPECT_EQ(d.progress_position(progress), 1);
        EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 9, 0), 1);
        EXPECT_EQ(d.progress_position(progress), 3);
    });
    run_modal();
}

// --- Modeless dialogs -------------------------------------------------------------------------

TEST_F(WindowTest, ModelessDialogLivesUntilItIsDestroyed) {
    DIALOG_TEMPLATE visible = test_dialog;
    visible.style |= WS_VISIBLE | DS_SETFOREGROUND;
    HWND window = CreateDialogIndirectParamW(nullptr, &visible, nullptr, procedure, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"init"}));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, check_box));  // the first tab stop

    // Bars made by the program: a child without identifier.
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25, 300, 20,
                               window, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(bar), 0);
    EXPECT_EQ(GetParent(bar), window);

    EXPECT_TRUE(EndDialog(window, 0));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(dialog(window).ended());
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

TEST_F(WindowTest, DialogWithAnUnknownControlClassIsNotCreated) {
    const DIALOG_ITEM items[] = {{1, L"NoSuchClass", child, 0, nullptr, 0, 0, 10, 10}};
    DIALOG_TEMPLATE broken = test_dialog;
    broken.items = items;
    broken.item_count = 1;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &broken, nullptr, procedure, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

TEST_F(WindowTest, ControlsTakeTheTemplatesPlaceInDialogUnits) {
    scripted_user::queue_dialog([](dialog& d) {
        // Place and size are each mapped, as the dialog manager maps them.
        RECT expected{5, 90, 95, 20};
        MapDialogRect(d.window(), &expected);
        const RECT r = d.rect(slider);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.right - r.left, expected.right);
        EXPECT_EQ(r.bottom - r.top, expected.bottom);
        EXPECT_EQ(d.caption(), L"Window test");
        EXPECT_EQ(d.text(slider), L"Slider1");
        EXPECT_EQ(d.class_name(list), L"ComboBox");
        EXPECT_EQ(d.control_ids().size(), std::size(controls));
    });
    run_modal();
}

// --- Help -------------------------------------------------------------------------------------

TEST_F(WindowTest, HelpKeyReachesTheDialogFromTheFocusedControl) {
    scripted_user::queue_dialog([](dialog& d) {
        d.click(check_box);
        d.press_f1();
    });
    auto help_procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_HELP) {
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            events().push_back("help " + std::to_string(info->iCtrlId));
            return TRUE;
        }
        return procedure(window, message, wParam, lParam);
    };
    DialogBoxIndirectParamW(nullptr, &test_dialog, nullptr, help_procedure, 0);
    EXPECT_EQ(events_of("help"), (std::vector<std::string>{"help 100"}));
}

}  // namespace
