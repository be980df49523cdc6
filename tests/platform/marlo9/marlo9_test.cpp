// The host core: allocator switches, reference pool, strings, exceptions, palette sharing.
#include <gtest/gtest.h>

#include "marlo9.h"

#include <string>

namespace {

struct Probe : MX_Counted {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

TEST(HostAllocator, FailsExactlyTheChosenAllocationAndGivesNullWithoutConstructing) {
    mx_test::fail_allocation(2);
    Probe* first = new Probe;
    Probe* second = new Probe;
    Probe* third = new Probe;
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(Probe::alive, 2);
    delete first;
    delete third;
    EXPECT_EQ(Probe::alive, 0);
}

TEST(HostAllocator, FailAllSwitchRefusesUntilSwitchedOff) {
    long live = mx_test::live_allocations();
    mx_test::fail_all_allocations(true);
    EXPECT_EQ(new Probe, nullptr);
    mx_test::fail_all_allocations(false);
    Probe* p = new Probe;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mx_test::live_allocations(), live + 1);
    delete p;
    EXPECT_EQ(mx_test::live_allocations(), live);
}

TEST(SmartPointer, LastReferenceDeletesAndPoolBalances) {
    long before = SPMP::outstanding();
    {
        MX_Smart_Pointer<Probe> a(new Probe);
        MX_Smart_Pointer<Probe> b = a;
        EXPECT_EQ(a->ref_count(), 2);
        MX_Smart_Pointer<Probe> c(new Probe);
        c = a;  // the second probe goes here
        EXPECT_EQ(Probe::alive, 1);
        b.reset();
        EXPECT_EQ(a->ref_count(), 2);
    }
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(SPMP::outstanding(), before);
}

TEST(SmartPointer, SelfAssignmentKeepsTheObject) {
    MX_Smart_Pointer<Probe> a(new Probe);
    MX_Smart_Pointer<Probe>& alias = a;
    a = alias;
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(a->ref_count(), 1);
}

TEST(HostString, FormatUsesWideConventionsForPercentS) {
    MX_String s;
    s.Format(L" - by %s", L"KORVA");
    EXPECT_EQ(s, L" - by KORVA");
    s.Format(L"%d,%d,%d", 2, 5, 1);
    EXPECT_EQ(s, L"2,5,1");
    s.Format(L"%X,%X", 0x4B00409u, 0x4B00407u);
    EXPECT_EQ(s, L"4B00409,4B00407");
}

TEST(HostString, FormatGrowsForLongResults) {
    std::wstring long_text(5000, L'x');
    MX_String s;
    s.Format(L"[%s]", long_text.c_str());
    EXPECT_EQ(s.length(), 5002u);
}

TEST(HostException, Text2IsCutAt127Characters) {
    std::wstring text2(200, L'a');
    MX_Error e(nullptr, 100, L"op", text2.c_str(), L"rev");
    EXPECT_EQ(std::wcslen(e.text2()), 127u);
    std::wstring exact(127, L'b');
    MX_Error f(nullptr, 100, L"op", exact.c_str(), L"rev");
    EXPECT_EQ(std::wstring(f.text2()), exact);
}

TEST(HostException, KeepsTheFirst32ContextNames) {
    static const wchar_t* names[33];
    static std::wstring storage[33];
    MX_Severe_Error e(nullptr, 102, L"op", L"", L"rev");
    for (int i = 0; i < 33; ++i) {
        storage[i] = L"name" + std::to_wstring(i);
        names[i] = storage[i].c_str();
        e.add_context_name(names[i]);
    }
    EXPECT_EQ(e.context_count(), 32);
    EXPECT_STREQ(e.context_name(31), L"name31");
    EXPECT_EQ(e.context_name(32), nullptr);
}

TEST(HostException, SeverityAndNarrowCopyOfText1) {
    MX_Error error(nullptr, 103, L"MX_RASTER_Plotter_Definition::initMetaCaps", L"DRC File", L"rev");
    MX_Severe_Error severe(nullptr, 102, L"RASTER_Driver::begin_picture", nullptr, L"rev");
    EXPECT_EQ(error.severity(), 2);
    EXPECT_EQ(severe.severity(), 4);
    EXPECT_STREQ(error.text1_narrow(), "MX_RASTER_Plotter_Definition::initMetaCaps");
    EXPECT_STREQ(severe.text2(), L"");
}

TEST(HostPalette, CopiesShareUntilOneIsWritten) {
    MX_Palette a;
    a.entry_for_write(5) = MX_Palette_Color{1, 2, 3, 255};
    MX_Palette b(a);
    EXPECT_TRUE(b.shares_data_with(a));
    EXPECT_EQ(a.data_references(), 2);
    b.entry_for_write(5) = MX_Palette_Color{9, 9, 9, 9};
    EXPECT_FALSE(b.shares_data_with(a));
    EXPECT_EQ(a.entry(5), (MX_Palette_Color{1, 2, 3, 255}));
    EXPECT_EQ(b.entry(5), (MX_Palette_Color{9, 9, 9, 9}));
    EXPECT_EQ(a.data_references(), 1);
}

TEST(HostPalette, OutOfRangeIndexesNeverTouchEntries) {
    MX_Palette p;
    p.entry_for_write(256) = MX_Palette_Color{7, 7, 7, 7};
    p.entry_for_write(-1) = MX_Palette_Color{7, 7, 7, 7};
    for (int i = 0; i < MX_Palette::size; ++i) EXPECT_EQ(p.entry(i), MX_Palette_Color{}) << i;
}

}  // namespace
