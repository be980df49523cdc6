// Module states: the main program's state, the guard that switches states (also when an
// exception passes), states per thread, and the class library's message box.
#include <afxwin.h>
#include <win32_test.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(ModuleState, ProcessStartsWithTheMainProgramsState) {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_hCurrentInstanceHandle, GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(ModuleState, GuardSwitchesAndRestoresInNestedOrder) {
    AFX_MODULE_STATE* main_state = AfxGetModuleState();
    AFX_MODULE_STATE outer{}, inner{};
    {
        AFX_MANAGE_STATE(&outer);
        EXPECT_EQ(AfxGetModuleState(), &outer);
        {
            AFX_MANAGE_STATE(&inner);
            EXPECT_EQ(AfxGetModuleState(), &inner);
        }
        EXPECT_EQ(AfxGetModuleState(), &outer);
    }
    EXPECT_EQ(AfxGetModuleState(), main_state);
}

TEST(ModuleState, GuardRestoresThePreviousStateWhenAnExceptionPasses) {
    AFX_MODULE_STATE* main_state = AfxGetModuleState();
    AFX_MODULE_STATE other{};
    other.m_hCurrentInstanceHandle = reinterpret_cast<HINSTANCE>(0x1000);
    EXPECT_THROW(
        {
            AFX_MANAGE_STATE(&other);
            EXPECT_EQ(AfxGetInstanceHandle(), reinterpret_cast<HINSTANCE>(0x1000));
            throw std::runtime_error("passes through");
        },
        std::runtime_error);
    EXPECT_EQ(AfxGetModuleState(), main_state);
}

TEST(ModuleState, EachThreadHasItsOwnCurrentState) {
    AFX_MODULE_STATE* main_state = AfxGetModuleState();
    AFX_MODULE_STATE other{};
    AFX_MANAGE_STATE(&other);
    AFX_MODULE_STATE* seen_by_thread = nullptr;
    std::thread([&] { seen_by_thread = AfxGetModuleState(); }).join();
    EXPECT_EQ(seen_by_thread, main_state);
    EXPECT_EQ(AfxGetModuleState(), &other);
}

TEST(AfxMessageBox, CaptionIsTheCurrentAppsNameOrEmpty) {
    win32_test::clear_message_boxes();
    EXPECT_EQ(AfxMessageBox(L"no application"), IDOK);

    // An application object outside any module's start-up: make it current by hand.
    class named_app : public CWinApp {
    public:
        named_app() : CWinApp(L"Named") {}
    } app;
    AFX_MODULE_STATE state{nullptr, nullptr, &app};
    {
        AFX_MANAGE_STATE(&state);
        win32_test::set_message_box_handler(
            [](const win32_test::message_box_record&) { return IDCANCEL; });
        EXPECT_EQ(AfxMessageBox(L"with application", MB_OKCANCEL), IDCANCEL);
        win32_test::set_message_box_handler(nullptr);
    }
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, L"");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    EXPECT_EQ(boxes[1].caption, L"Named");
    EXPECT_EQ(boxes[1].text, L"with application");
    EXPECT_EQ(boxes[1].type, UINT(MB_OKCANCEL));
}

}  // namespace
