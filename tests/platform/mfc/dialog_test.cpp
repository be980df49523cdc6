// Dialogs of the class library played by the scripted user: the modal run and its endings, data
// exchange in both directions with its validation, message-map routing of the controls'
// notifications, nested and modeless dialogs, and the template of the current module state.
#include "exchange_dialog.h"

#include <scripted_user.h>
#include <win32_test.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using exchange::CExchangeDialog;
using scripted_user::dialog;
using strings = std::vector<std::string>;

// The entries of the dialog's log that begin with the prefix.
strings logged(const CExchangeDialog& d, const std::string& prefix) {
    strings found;
    for (const std::string& e : d.log)
        if (e.compare(0, prefix.size(), prefix) == 0) found.push_back(e);
    return found;
}

TEST(DataExchange, ModalRunLoadsTheMembersAndOkSavesTheControls) {
    CExchangeDialog d;
    d.m_check = 1;
    d.m_choice = L"bR";  // loading selects by prefix, case ignored
    d.m_text = L"ab";
    scripted_user::queue_dialog([&](dialog& user) {
        EXPECT_TRUE(user.checked(exchange::check_box));
        EXPECT_EQ(user.text(exchange::list), L"Bravo");
        EXPECT_EQ(user.text(exchange::edit), L"ab");
        EXPECT_EQ(user.edit_limit(exchange::edit), 3);
        EXPECT_EQ(CWnd::FromHandlePermanent(user.control(exchange::slider)), &d.m_slider);
        user.click(exchange::check_box);
        user.choose(exchange::list, L"Alpha");
        user.type(exchange::edit, L"xyz9");  // the fourth character does not fit
        user.ok();
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_check, 0);
    EXPECT_EQ(d.m_choice, L"Alpha");
    EXPECT_EQ(d.m_text, L"xyz");
    EXPECT_EQ(d.log.back(), "ok");
    // The controls' objects let go of their windows when the dialog went.
    EXPECT_EQ(d.m_hWnd, nullptr);
    EXPECT_EQ(d.m_slider.m_hWnd, nullptr);
}

struct ending_case {
    const char* name;
    bool (*gesture)(dialog&);
};

void PrintTo(const ending_case& c, std::ostream* os) { *os << c.name; }

class DialogEnding : public testing::TestWithParam<ending_case> {};

TEST_P(DialogEnding, CancelsWithoutSaving) {
    CExchangeDialog d;
    d.m_text = L"ab";
    scripted_user::queue_dialog([](dialog& user) {
        user.type(exchange::edit, L"new");
        EXPECT_TRUE(GetParam().gesture(user));
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_text, L"ab");
    EXPECT_EQ(d.log.back(), "cancel");
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, DialogEnding,
    testing::Values(ending_case{"CancelButton", [](dialog& u) { return u.cancel(); }},
                    ending_case{"Escape", [](dialog& u) { return u.press_escape(); }},
                    ending_case{"CloseBox", [](dialog& u) { return u.close_box(); }},
                    ending_case{"ScriptEndsWithoutClosing", [](dialog&) { return true; }}),
    [](const testing::TestParamInfo<ending_case>& info) { return std::string(info.param.name); });

TEST(DataExchange, RunWithoutScriptIsCancelled) {
    CExchangeDialog d;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.log.front(), "init");
    EXPECT_EQ(d.log.back(), "cancel");
}

TEST(DataExchange, TextOverItsLimitIsRefusedWithTheClassLibrarysMessage) {
    CExchangeDialog d;
    HWND window = nullptr;
    scripted_user::queue_dialog([&](dialog& user) {
        window = user.window();
        // Typing cannot pass the limit; a program can.
        SetDlgItemTextW(user.window(), exchange::edit, L"abcd");
        user.ok();
        EXPECT_FALSE(user.ended());
        EXPECT_TRUE(user.focused(exchange::edit));
        EXPECT_EQ(user.edit_selection(exchange::edit), std::make_pair(0, 4));
        user.type(exchange::edit, L"xyz");
        user.ok();
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_text, L"xyz");
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Please enter no more than 3 characters.");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].owner, window);
}

TEST(DataExchange, LoadingTheSameTextLeavesTheEditAsItIs) {
    CExchangeDialog d;
    scripted_user::queue_dialog([&](dialog& user) {
        user.type(exchange::edit, L"ab");
        d.m_text = L"ab";
        d.UpdateData(FALSE);
        EXPECT_EQ(user.edit_selection(exchange::edit), std::make_pair(2, 2));  // the caret stays
        d.m_text = L"cd";
        d.UpdateData(FALSE);
        EXPECT_EQ(user.edit_selection(exchange::edit), std::make_pair(0, 0));
    });
    d.DoModal();
}

struct keep_case {
    const char* name;
    const wchar_t* choice;
};

void PrintTo(const keep_case& c, std::ostream* os) { *os << c.name; }

class ListLoading : public testing::TestWithParam<keep_case> {};

TEST_P(ListLoading, KeepsTheSelectionWhenNoEntryBeginsWithTheText) {
    CExchangeDialog d;
    d.preselected = 1;
    d.m_choice = GetParam().choice;
    scripted_user::queue_dialog([](dialog& user) { EXPECT_EQ(user.selection(exchange::list), 1); });
    d.DoModal();
}

INSTANTIATE_TEST_SUITE_P(Texts, ListLoading,
                         testing::Values(keep_case{"NoEntryBeginsWithIt", L"Delta"}, keep_case{"Empty", L""},
                                         keep_case{"LongerThanAnEntry", L"Alphabet"}),
                         [](const testing::TestParamInfo<keep_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(MessageRouting, NotificationsReachTheMapExceptDuringTheDataExchange) {
    CExchangeDialog d;
    scripted_user::queue_dialog([&](dialog& user) {
        user.click(exchange::check_box);
        user.choose(exchange::list, 2);
        SetDlgItemTextW(user.window(), exchange::edit, L"set");
        d.m_text = L"up";
        d.UpdateData(FALSE);  // the edit changes, its notification is ignored
        EXPECT_EQ(user.text(exchange::edit), L"up");
        d.log.push_back("after");
        user.keys(exchange::edit, L"!");
    });
    d.DoModal();
    EXPECT_EQ(logged(d, "check"), strings{"check 1"});
    EXPECT_EQ(logged(d, "list"), (strings{"list closeup", "list selchange"}));
    EXPECT_EQ(logged(d, "edit"), (strings{"edit update set", "edit update !up"}));
    // The notification of the data exchange would stand just before "after".
    const auto after = std::find(d.log.begin(), d.log.end(), "after");
    ASSERT_NE(after, d.log.begin());
    EXPECT_EQ(*(after - 1), "edit update set");
}

TEST(MessageRouting, SliderNotificationsComeThroughTheMap) {
    CExchangeDialog d;
    scripted_user::queue_dialog([&](dialog& user) {
        d.log.clear();
        user.drag_slider(exchange::slider, {20, 30});
        EXPECT_EQ(d.log, (strings{"drawn 20", "drawn 30", "released 30"}));
        d.log.clear();
        user.key(exchange::slider, VK_RIGHT);
        EXPECT_EQ(d.log, strings{"drawn 31"});
    });
    d.DoModal();
}

TEST(MessageRouting, HelpKeyIsTheDialogsHelpHandler) {
    CExchangeDialog d;
    scripted_user::queue_dialog([](dialog& user) {
        user.click(exchange::edit);
        user.press_f1();
    });
    d.DoModal();
    EXPECT_EQ(logged(d, "help"), strings{"help"});
}

TEST(MessageRouting, ControlsWithoutObjectsGetTemporariesOfTheirClass) {
    CExchangeDialog d;
    scripted_user::queue_dialog([&](dialog&) {
        EXPECT_NE(dynamic_cast<CComboBox*>(d.GetDlgItem(exchange::list)), nullptr);
        EXPECT_NE(dynamic_cast<CEdit*>(d.GetDlgItem(exchange::edit)), nullptr);
        EXPECT_NE(dynamic_cast<CButton*>(d.GetDlgItem(IDOK)), nullptr);
        EXPECT_EQ(d.GetDlgItem(exchange::colors), &d.m_colors);
        EXPECT_EQ(d.GetDlgItem(999), nullptr);
    });
    d.DoModal();
}

TEST(NestedDialogs, DialogWithoutParentBelongsToTheActiveDialog) {
    CExchangeDialog outer;
    INT_PTR inner_result = 0;
    outer.on_nested = [&](CExchangeDialog&) {
        CExchangeDialog inner;
        inner_result = inner.DoModal();
    };
    HWND outer_window = nullptr;
    scripted_user::queue_dialog([&](dialog& user) {
        outer_window = user.window();
        user.click(exchange::nested_button);
        user.ok();
    });
    scripted_user::queue_dialog([&](dialog& user) {
        EXPECT_EQ(GetWindow(user.window(), GW_OWNER), outer_window);
        EXPECT_FALSE(IsWindowEnabled(outer_window));
        user.ok();
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(inner_result, IDOK);
}

TEST(ModelessDialogs, AreCreatedFromTheTemplateAndLiveUntilDestroyed) {
    CExchangeDialog d;
    d.m_text = L"mod";
    ASSERT_TRUE(d.Create(exchange::dialog_id));
    ASSERT_NE(d.m_hWnd, nullptr);
    EXPECT_EQ(d.log, strings{"init"});
    dialog user(d.m_hWnd);
    EXPECT_EQ(user.text(exchange::edit), L"mod");
    EXPECT_EQ(user.caption(), L"Exchange test");
    EXPECT_FALSE(d.Create(exchange::dialog_id));  // one window per object
    d.EndDialog(IDOK);
    EXPECT_TRUE(IsWindow(d.m_hWnd));
    EXPECT_TRUE(d.DestroyWindow());
    EXPECT_EQ(d.m_hWnd, nullptr);
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

TEST(ModelessDialogs, DestroyedWithTheirObject) {
    {
        CExchangeDialog d;
        ASSERT_TRUE(d.Create(exchange::dialog_id));
    }
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

TEST(DialogTemplates, ComeFromTheResourceModuleOfTheCurrentModuleState) {
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);

    // A module with other resources: its dialog 101 is no template of the stand-in's form, and
    // it has no dialog 200.
    HMODULE other = LoadLibraryW((std::wstring(WIN32_FIXTURE_DIR_W) + L"/fixture_resources.dll").c_str());
    ASSERT_NE(other, nullptr);
    AFX_MODULE_STATE elsewhere{GetModuleHandleW(nullptr), other, nullptr};
    {
        AFX_MANAGE_STATE(&elsewhere);
        CExchangeDialog d;
        EXPECT_EQ(d.DoModal(), -1);
        CDialog not_a_template(101);
        EXPECT_EQ(not_a_template.DoModal(), -1);
    }
    FreeLibrary(other);
    CExchangeDialog d;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
}

}  // namespace
