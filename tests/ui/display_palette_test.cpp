// The display palette: made once per process on a 256-colour display from the system's static
// colours, the host's colour cube and a grey ramp; never on a display without a system palette.
#include <gtest/gtest.h>

#include <marlo9.h>
#include <marlo9_device.h>
#include <win32_test.h>

#include <array>

#include "display_palette_test.h"

namespace {

using Entries = std::array<PALETTEENTRY, 256>;

bool same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

Entries entries_of(CPalette& palette) {
    Entries entries{};
    EXPECT_EQ(palette.GetPaletteEntries(0, 256, entries.data()), 256u);
    return entries;
}

Entries system_palette() {
    Entries entries{};
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries.data()), 256u);
    DeleteDC(dc);
    return entries;
}

// Each test starts as a process in which no dialog has opened yet.
class DisplayPalette : public testing::Test {
protected:
    void SetUp() override { forget_display_palette(); }
    void TearDown() override { forget_display_palette(); }
};

TEST_F(DisplayPalette, TrueColourDisplayGetsNone) {
    const long objects = win32_test::live_gdi_objects();
    build_display_palette();
    EXPECT_EQ(display_palette, nullptr);
    EXPECT_EQ(win32_test::live_gdi_objects(), objects);  // the screen context went too
}

TEST_F(DisplayPalette, KeepsTheSystemsStaticColoursAtBothEnds) {
    win32_test::set_display_palette(true);
    // Changed static colours (flags too) are taken as read; a changed middle entry is not.
    win32_test::set_system_palette_entry(3, PALETTEENTRY{1, 2, 3, PC_RESERVED});
    win32_test::set_system_palette_entry(250, PALETTEENTRY{4, 5, 6, PC_EXPLICIT});
    win32_test::set_system_palette_entry(100, PALETTEENTRY{7, 8, 9, 0});
    const Entries system = system_palette();
    build_display_palette();
    ASSERT_NE(display_palette, nullptr);
    ASSERT_EQ(display_palette->GetEntryCount(), 256);
    const Entries made = entries_of(*display_palette);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255})
        EXPECT_TRUE(same(made[i], system[i])) << i;
    EXPECT_EQ(made[3].peFlags, PC_RESERVED);
    for (int i = 10; i <= 245; ++i) EXPECT_EQ(made[i].peFlags, PC_NOCOLLAPSE) << i;
    EXPECT_FALSE(same(made[100], system[100]));
}

TEST_F(DisplayPalette, HoldsTheHostColourCubeFromEntryTen) {
    win32_test::set_display_palette(true);
    build_display_palette();
    ASSERT_NE(display_palette, nullptr);
    const Entries made = entries_of(*display_palette);

    // What the host's palette holds once a 6 x 6 x 6 cube is installed from index 10.
    MX_Color_Cube cube(MX_Int_RGB{6, 6, 6}, 1.0f, 0);
    ASSERT_TRUE(cube.validate());
    cube.set_first_index(10);
    MX_Palette host;
    ASSERT_TRUE(host.install(cube));
    for (int i = 10; i <= 225; ++i) {
        const MX_Palette_Color& c = host.entry(i);
        EXPECT_TRUE(same(made[i], PALETTEENTRY{c.red, c.green, c.blue, PC_NOCOLLAPSE})) << i;
    }
    // Components in their places: the cube's first entries step blue, its last is white.
    EXPECT_TRUE(same(made[10], PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE}));
    EXPECT_TRUE(same(made[11], PALETTEENTRY{0, 0, 51, PC_NOCOLLAPSE}));
    EXPECT_TRUE(same(made[225], PALETTEENTRY{255, 255, 255, PC_NOCOLLAPSE}));
}

TEST_F(DisplayPalette, EndsWithTwentyGreysFromBlackToWhite) {
    win32_test::set_display_palette(true);
    build_display_palette();
    ASSERT_NE(display_palette, nullptr);
    const Entries made = entries_of(*display_palette);
    const int levels[20] = {0, 13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
    for (int k = 0; k < 20; ++k) {
        const auto level = static_cast<BYTE>(levels[k]);
        EXPECT_TRUE(same(made[226 + k], PALETTEENTRY{level, level, level, PC_NOCOLLAPSE})) << 226 + k;
    }
    EXPECT_EQ(made[226].peRed, 0);    // black
    EXPECT_EQ(made[245].peBlue, 255);  // white
    EXPECT_EQ(made[235].peGreen, 120);
}

TEST_F(DisplayPalette, SecondOpeningKeepsTheFirstPalette) {
    win32_test::set_display_palette(true);
    build_display_palette();
    CPalette* first = display_palette;
    ASSERT_NE(first, nullptr);
    const HGDIOBJ handle = first->m_hObject;
    const Entries before = entries_of(*first);
    const long objects = win32_test::live_gdi_objects();

    // The system palette changes between the openings; the palette does not.
    win32_test::set_system_palette_entry(0, PALETTEENTRY{9, 9, 9, 0});
    build_display_palette();
    EXPECT_EQ(display_palette, first);
    EXPECT_EQ(display_palette->m_hObject, handle);
    EXPECT_TRUE(same(entries_of(*display_palette)[0], before[0]));
    EXPECT_EQ(win32_test::live_gdi_objects(), objects);
}

TEST_F(DisplayPalette, FirstOpeningOnAPaletteDisplayMakesIt) {
    build_display_palette();  // true colour: nothing yet
    EXPECT_EQ(display_palette, nullptr);
    win32_test::set_display_palette(true);
    build_display_palette();
    ASSERT_NE(display_palette, nullptr);
    EXPECT_NE(display_palette->m_hObject, nullptr);
}

}  // namespace
