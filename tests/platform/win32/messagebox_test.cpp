// Message boxes (log, scripted answers, echo) and the interlocked counts.
#include <windows.h>
#include <win32_test.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MessageBox, IsLoggedAndAnsweredOkWithoutHandler) {
    win32_test::clear_message_boxes();
    EXPECT_EQ(MessageBoxW(nullptr, L"K_RJOB12.DLL has not been installed.", L"Serious error",
                          MB_OK | MB_ICONSTOP),
              IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"second", nullptr, MB_YESNO), IDOK);
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"K_RJOB12.DLL has not been installed.");
    EXPECT_EQ(boxes[0].caption, L"Serious error");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes[1].caption, L"Error") << "a null caption is shown as Error";
    EXPECT_EQ(boxes[1].type, UINT(MB_YESNO));

    win32_test::clear_message_boxes();
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

TEST(MessageBox, HandlerAnswersAndSeesTheRecord) {
    std::vector<std::wstring> seen;
    win32_test::set_message_box_handler([&](const win32_test::message_box_record& r) {
        seen.push_back(r.text);
        return (r.type & MB_YESNO) ? IDNO : IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"Overwrite?", L"Question", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Go on?", L"Question", MB_OKCANCEL), IDCANCEL);
    win32_test::set_message_box_handler(nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, L"plain", L"", MB_OK), IDOK);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Overwrite?", L"Go on?"}));
}

TEST(MessageBox, EchoPrintsCaptionAndTextOnStderr) {
    win32_test::set_message_box_echo(true);
    testing::internal::CaptureStderr();
    MessageBoxW(nullptr, L"DLL not found: x.dll", L"Caption \u00FC", MB_OK);
    const std::string printed = testing::internal::GetCapturedStderr();
    win32_test::set_message_box_echo(false);
    EXPECT_EQ(printed, "Caption \xC3\xBC: DLL not found: x.dll\n");
}

TEST(Interlocked, CountsFromManyThreadsAddUpExactly) {
    volatile LONG count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&count);
                InterlockedIncrement(&count);
                InterlockedDecrement(&count);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(count, 80000);
    EXPECT_EQ(InterlockedExchange(&count, 5), 80000);
    EXPECT_EQ(InterlockedDecrement(&count), 4);
}

}  // namespace
