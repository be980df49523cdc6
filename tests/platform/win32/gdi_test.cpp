// The graphics device interface without a screen: what contexts record, the font model, and the
// display with or without a 256-entry system palette.
#include <win32_test.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using win32_test::draw_record;

TEST(DrawingLog, RecordsTextWithColoursPositionAndRectangle) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(128, 128, 128));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const RECT item{0, 0, 100, 16};
    ASSERT_TRUE(ExtTextOutW(dc, 17, 1, ETO_OPAQUE | ETO_CLIPPED, &item, L"Yellow", 6, nullptr));
    DeleteDC(dc);

    const auto log = win32_test::drawing_log();
    ASSERT_EQ(log.size(), 1u);
    const draw_record& text = log[0];
    EXPECT_EQ(text.kind, draw_record::text);
    EXPECT_EQ(text.window, nullptr);
    EXPECT_EQ(text.string, L"Yellow");
    EXPECT_EQ(text.x, 17);
    EXPECT_EQ(text.y, 1);
    EXPECT_EQ(text.options, UINT(ETO_OPAQUE | ETO_CLIPPED));
    EXPECT_EQ(text.rect.right, 100);
    EXPECT_EQ(text.text_color, RGB(128, 128, 128));
    EXPECT_EQ(text.back_color, GetSysColor(COLOR_BTNFACE));
}

TEST(DrawingLog, RectanglesKeepTheBrushColourAsCreated) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH swatch = CreateSolidBrush(PALETTERGB(255, 0, 191));
    const RECT square{2, 2, 14, 14};
    FillRect(dc, &square, swatch);
    FrameRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawFocusRect(dc, &square);
    EXPECT_EQ(FillRect(dc, &square, nullptr), 0);  // no brush, nothing drawn
    DeleteObject(swatch);
    DeleteDC(dc);

    const auto log = win32_test::drawing_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, draw_record::fill_rect);
    EXPECT_EQ(log[0].brush_color, 0x02BF00FFu);
    EXPECT_EQ(log[1].kind, draw_record::frame_rect);
    EXPECT_EQ(log[1].brush_color, RGB(0, 0, 0));
    EXPECT_EQ(log[2].kind, draw_record::focus_rect);
    EXPECT_EQ(log[2].rect.bottom, 14);
}

TEST(DrawingLog, ObjectsAreCountedUntilDeleted) {
    const long before = win32_test::live_gdi_objects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(win32_test::live_gdi_objects(), before + 2);
    ReleaseDC(nullptr, dc);
    DeleteObject(brush);
    DeleteObject(GetStockObject(BLACK_BRUSH));  // stock objects stay
    EXPECT_EQ(win32_test::live_gdi_objects(), before);
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
}

TEST(FontModel, TextIsMeasuredAtAFixedPitch) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, L"Magenta", 7, &size));
    EXPECT_EQ(size.cx, 7 * win32_test::font_char_width);
    EXPECT_EQ(size.cy, win32_test::font_char_height);
    DeleteDC(dc);
}

TEST(DisplayPalette, TrueColourDisplayHasNoSystemPalette) {
    HDC dc = CreateCompatibleDC(nullptr);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 0u);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    DeleteDC(dc);
}

TEST(DisplayPalette, PaletteDisplayReportsTheStaticColoursAtBothEnds) {
    win32_test::set_display_palette(true);
    win32_test::set_system_palette_entry(128, PALETTEENTRY{1, 2, 3, 0});
    HDC dc = CreateCompatibleDC(nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 256u);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    auto rgb = [](const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); };
    EXPECT_EQ(rgb(entries[0]), RGB(0, 0, 0));
    EXPECT_EQ(rgb(entries[7]), RGB(192, 192, 192));
    EXPECT_EQ(rgb(entries[249]), RGB(255, 0, 0));
    EXPECT_EQ(rgb(entries[255]), RGB(255, 255, 255));
    EXPECT_EQ(rgb(entries[128]), RGB(1, 2, 3));
    EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 20, entries), 6u);
    DeleteDC(dc);
}

TEST(DisplayPalette, LogicalPaletteIsSelectedAndRealisedOnRecord) {
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) logical->palPalEntry[i] = {BYTE(i), BYTE(255 - i), 0, PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY back[2];
    EXPECT_EQ(GetPaletteEntries(palette, 254, 5, back), 2u);
    EXPECT_EQ(back[1].peRed, 255);
    EXPECT_EQ(back[1].peFlags, PC_NOCOLLAPSE);

    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 0u);  // a true-colour display maps nothing
    win32_test::set_display_palette(true);
    EXPECT_EQ(RealizePalette(dc), 256u);
    EXPECT_EQ(SelectPalette(dc, previous, FALSE), palette);
    DeleteDC(dc);
    DeleteObject(palette);

    const auto log = win32_test::drawing_log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, draw_record::select_palette);
    EXPECT_EQ(log[0].palette, palette);
    EXPECT_FALSE(log[0].background);
    EXPECT_EQ(log[1].kind, draw_record::realize_palette);
    EXPECT_EQ(log[2].count, 256u);
}

TEST(DisplayPalette, PaletteNeedsItsVersion) {
    LOGPALETTE wrong{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&wrong), nullptr);
}

}  // namespace
