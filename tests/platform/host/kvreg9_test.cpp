// The help launcher records what it was asked for.
#include <kvreg9.h>

#include <gtest/gtest.h>

namespace {

TEST(Kvreg9Help, DoHtmlHelpRecordsTheLastRequest) {
    int before = kvreg9_test::help_request_count();
    _DoHtmlHelp(L"first.chm", L"html/a", 1);
    EXPECT_EQ(_DoHtmlHelp(L"drv_korva_tr4410_en.chm", L"html/menu02", 0), 1);
    auto request = kvreg9_test::last_help_request();
    EXPECT_EQ(request.file, L"drv_korva_tr4410_en.chm");
    EXPECT_EQ(request.topic, L"html/menu02");
    EXPECT_EQ(request.command, 0);
    EXPECT_EQ(kvreg9_test::help_request_count(), before + 2);
}

TEST(Kvreg9Help, NullTextsAreRecordedAsEmpty) {
    _DoHtmlHelp(nullptr, nullptr, 3);
    auto request = kvreg9_test::last_help_request();
    EXPECT_TRUE(request.file.empty());
    EXPECT_TRUE(request.topic.empty());
    EXPECT_EQ(request.command, 3);
}

}  // namespace
