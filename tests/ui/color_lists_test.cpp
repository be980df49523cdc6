// The colour lists: their contents from the shared colour rows and the driver module's colour
// names, and what an entry paints, read from the recording device context.
#include <gtest/gtest.h>

#include <scripted_user.h>
#include <win32_test.h>

#include <string>
#include <vector>

#include "color_combo_box.h"
#include "color_lists.h"
#include "display_palette_test.h"
#include "driver_module_ids.h"
#include "driver_module_strings.h"
#include "shared_tables.h"

namespace {

using win32_test::draw_record;

constexpr int other_colors = basic_color_count;  // the ninth entry of a print-colour list

// The name of a basic-colour row (or of Other Colors) as the module's string table holds it.
std::wstring text_of(int position) {
    for (const Resource_Text& entry : driver_module_texts)
        if (entry.id == basic_colors[static_cast<size_t>(position)].string_id) return entry.text;
    return L"?";
}

COLORREF palette_relative(Color_Value color) { return 0x02000000 | (color & 0xFFFFFF); }

std::vector<draw_record> records_of(draw_record::kind_t kind, HWND window = nullptr) {
    std::vector<draw_record> found;
    for (const draw_record& r : win32_test::drawing_log())
        if (r.kind == kind && (!window || r.window == window)) found.push_back(r);
    return found;
}

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The custom-properties dialog, modeless, with a screen-colour and a print-colour list of row 1
// subclassed as the dialog's rows are. No display palette, unless a test builds one.
class ColorLists : public testing::Test {
protected:
    void SetUp() override {
        forget_display_palette();
        ASSERT_TRUE(dialog.Create(IDD_CUSTOM_PROPERTIES));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_TRUE(compare.SubclassDlgItem(IDC_COMPARE_COLOR1, &dialog));
        ASSERT_TRUE(swap.SubclassDlgItem(IDC_SWAP_COLOR1, &dialog));
        win32_test::clear_drawing_log();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        forget_display_palette();
    }

    scripted_user::dialog user() const { return scripted_user::dialog(dialog.m_hWnd); }

    // Paints one entry of a list into a memory context as the list's owner drawing would; the log
    // holds only what that painting drew.
    static std::vector<draw_record> draw(CColorComboBox& list, int position, UINT state, RECT rect) {
        HDC dc = CreateCompatibleDC(nullptr);
        DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(list.GetDlgCtrlID()), static_cast<UINT>(position),
                            ODA_DRAWENTIRE, state, list.m_hWnd, dc, rect,
                            position >= 0 ? list.GetItemData(position) : 0};
        win32_test::clear_drawing_log();
        list.DrawItem(&item);
        DeleteDC(dc);
        return win32_test::drawing_log();
    }

    CDialog dialog;
    CColorComboBox compare;
    CColorComboBox swap;
    CString name = L"unchanged";
};

// ---------------------------------------------------------------------------------------------
// Filling

TEST_F(ColorLists, EveryBasicValueSelectsItsEntryInBothKindsOfList) {
    for (int row = 0; row < basic_color_count; ++row) {
        const int value = static_cast<int>(*basic_colors[row].item_value);
        SCOPED_TRACE(text_of(row));
        CString compare_name, swap_name;
        fill_compare_colors(value, compare, compare_name);
        fill_swap_colors(value, swap, swap_name);
        EXPECT_EQ(user().selection(IDC_COMPARE_COLOR1), row);
        EXPECT_EQ(user().selection(IDC_SWAP_COLOR1), row);
        EXPECT_EQ(compare_name, text_of(row).c_str());
        EXPECT_EQ(swap_name, text_of(row).c_str());
        // Other Colors keeps the row's value as its own, basic or not.
        EXPECT_EQ(user().item_data(IDC_SWAP_COLOR1, other_colors), static_cast<ULONG_PTR>(value));
    }
}

TEST_F(ColorLists, ListsHoldTheNamesAndItemValuesOfTheRowsInOrder) {
    fill_compare_colors(0, compare, name);
    fill_swap_colors(0, swap, name);
    std::vector<std::wstring> names;
    for (int row = 0; row <= basic_color_count; ++row) names.push_back(text_of(row));
    EXPECT_EQ(user().entries(IDC_SWAP_COLOR1), names);
    names.pop_back();
    EXPECT_EQ(user().entries(IDC_COMPARE_COLOR1), names);
    for (int row = 0; row < basic_color_count; ++row) {
        EXPECT_EQ(user().item_data(IDC_COMPARE_COLOR1, row), *basic_colors[row].item_value) << row;
        EXPECT_EQ(user().item_data(IDC_SWAP_COLOR1, row), *basic_colors[row].item_value) << row;
    }
    // White is stored as 0 and Black as 0xFFFFFF.
    EXPECT_EQ(user().entries(IDC_SWAP_COLOR1).front(), L"White");
    EXPECT_EQ(user().item_data(IDC_SWAP_COLOR1, 0), 0x000000u);
    EXPECT_EQ(user().entries(IDC_SWAP_COLOR1)[7], L"Black");
    EXPECT_EQ(user().item_data(IDC_SWAP_COLOR1, 7), 0xFFFFFFu);
}

TEST_F(ColorLists, ScreenColourListSelectsNothingForAnIndexColour) {
    fill_compare_colors(0x7F9FFF, compare, name);
    EXPECT_EQ(user().entries(IDC_COMPARE_COLOR1).size(), size_t(basic_color_count));
    EXPECT_EQ(user().selection(IDC_COMPARE_COLOR1), CB_ERR);
    EXPECT_EQ(name, L"unchanged");
}

TEST_F(ColorLists, PrintColourListShowsAnIndexColourAsOtherColors) {
    fill_swap_colors(0x7F9FFF, swap, name);
    EXPECT_EQ(user().selection(IDC_SWAP_COLOR1), other_colors);
    EXPECT_EQ(user().text(IDC_SWAP_COLOR1), L"Other Colors");
    EXPECT_EQ(user().item_data(IDC_SWAP_COLOR1, other_colors), 0x7F9FFFu);
    EXPECT_EQ(name, L"Other Colors");
}

TEST_F(ColorLists, OtherColorsReadsBackANegativeValueAsItWas) {
    fill_swap_colors(-1, swap, name);
    EXPECT_EQ(swap.GetCurSel(), other_colors);
    EXPECT_EQ(static_cast<int>(swap.GetItemData(other_colors)), -1);
    // Only the colour's 32 bits, wherever item data is wider.
    EXPECT_EQ(swap.GetItemData(other_colors), DWORD_PTR(0xFFFFFFFFu));
}

TEST_F(ColorLists, RefillingReplacesTheEntries) {
    fill_swap_colors(0x0000FF, swap, name);
    fill_swap_colors(0x7F9FFF, swap, name);
    EXPECT_EQ(user().entries(IDC_SWAP_COLOR1).size(), size_t(basic_color_count + 1));
    fill_compare_colors(0x0000FF, swap, name);
    EXPECT_EQ(user().entries(IDC_SWAP_COLOR1).size(), size_t(basic_color_count));
    EXPECT_EQ(name, L"Red");
}

struct name_case {
    const char* label;
    const wchar_t* text;
    int index;
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.label; }

class NamedColorIndex : public testing::TestWithParam<name_case> {};

TEST_P(NamedColorIndex, MatchesTheModulesNamesExactly) {
    EXPECT_EQ(named_color_index(GetParam().text), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NamedColorIndex,
    testing::Values(name_case{"White", L"White", 0}, name_case{"Yellow", L"Yellow", 2},
                    name_case{"Black", L"Black", 7}, name_case{"LowerCase", L"black", -1},
                    name_case{"UpperCase", L"WHITE", -1}, name_case{"TrailingSpace", L"Red ", -1},
                    name_case{"OtherColors", L"Other Colors", -1}, name_case{"Empty", L"", -1}),
    [](const testing::TestParamInfo<name_case>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Painting an entry

TEST_F(ColorLists, EntryPaintsItsNameBesideAFramedSwatch) {
    fill_swap_colors(0x0000FF, swap, name);
    const RECT rect{5, 20, 105, 36};  // 16 high
    const auto log = draw(swap, 1, 0, rect);
    ASSERT_EQ(log.size(), 3u);

    const draw_record& text = log[0];
    EXPECT_EQ(text.kind, draw_record::text);
    EXPECT_EQ(text.string, L"Red");
    EXPECT_EQ(text.x, 5 + 16 + 1);
    EXPECT_EQ(text.y, 20 + (16 - win32_test::font_char_height) / 2);
    EXPECT_EQ(text.options, UINT(ETO_OPAQUE | ETO_CLIPPED));
    EXPECT_TRUE(same_rect(text.rect, rect));
    EXPECT_EQ(text.text_color, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(text.back_color, GetSysColor(COLOR_WINDOW));

    const RECT square{7, 22, 19, 34};
    EXPECT_EQ(log[1].kind, draw_record::fill_rect);
    EXPECT_TRUE(same_rect(log[1].rect, square));
    EXPECT_EQ(log[1].brush_color, PALETTERGB(255, 0, 0));
    EXPECT_EQ(log[2].kind, draw_record::frame_rect);
    EXPECT_TRUE(same_rect(log[2].rect, square));
    EXPECT_EQ(log[2].brush_color, RGB(0, 0, 0));
}

TEST_F(ColorLists, PaintingLeavesNoGraphicsObjectBehind) {
    fill_swap_colors(0x7F9FFF, swap, name);
    const long before = win32_test::live_gdi_objects();
    draw(swap, other_colors, ODS_FOCUS, RECT{0, 0, 80, 16});
    EXPECT_EQ(win32_test::live_gdi_objects(), before);
}

struct swatch_case {
    const char* label;
    int position;   // in a print-colour list filled with 0x7F9FFF; -1: an added entry "black"
    int custom;     // the list's custom colour
    COLORREF brush;
};

void PrintTo(const swatch_case& c, std::ostream* os) { *os << c.label; }

class ColorSwatch : public ColorLists, public testing::WithParamInterface<swatch_case> {};

TEST_P(ColorSwatch, IsThePaletteRelativeColourOfTheNameOrTheCustomColour) {
    const swatch_case& c = GetParam();
    fill_swap_colors(0x7F9FFF, swap, name);
    swap.SetCustomColor(c.custom);
    const int position = c.position >= 0 ? c.position : swap.AddString(L"black");
    draw(swap, position, 0, RECT{0, 0, 80, 16});
    const auto fills = records_of(draw_record::fill_rect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush_color, c.brush);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ColorSwatch,
    testing::Values(
        // Black is stored as 0xFFFFFF but painted black; White the other way round.
        swatch_case{"BlackIsBlack", 7, -1, PALETTERGB(0, 0, 0)},
        swatch_case{"WhiteIsWhite", 0, 0x123456, PALETTERGB(255, 255, 255)},
        swatch_case{"YellowIgnoresTheCustomColour", 2, 0x123456, PALETTERGB(255, 255, 0)},
        swatch_case{"OtherColorsWithoutCustomColourIsWhite", other_colors, -1, PALETTERGB(255, 255, 255)},
        swatch_case{"OtherColorsIsTheCustomColour", other_colors, 0x7F9FFF, 0x027F9FFF},
        swatch_case{"OnlyTheLow24BitsOfTheCustomColour", other_colors, 0x7E0000FF, PALETTERGB(255, 0, 0)},
        swatch_case{"NameInOtherLetterCaseIsTheCustomColour", -1, 0x00FF00, PALETTERGB(0, 255, 0)}),
    [](const testing::TestParamInfo<swatch_case>& info) { return std::string(info.param.label); });

TEST_F(ColorLists, EveryEntryOfTheOpenListShowsItsSwatch) {
    fill_swap_colors(0x7F9FFF, swap, name);
    swap.SetCustomColor(0x7F9FFF);
    win32_test::paint_pending();  // the closed list first
    win32_test::clear_drawing_log();
    ASSERT_TRUE(user().open_list(IDC_SWAP_COLOR1));
    const auto fills = records_of(draw_record::fill_rect, swap.m_hWnd);
    // The closed field with its selection, then the nine entries.
    ASSERT_EQ(fills.size(), size_t(1 + basic_color_count + 1));
    EXPECT_EQ(fills[0].brush_color, 0x027F9FFFu);
    for (int row = 0; row < basic_color_count; ++row)
        EXPECT_EQ(fills[1 + row].brush_color, palette_relative(named_colors[row])) << row;
    EXPECT_EQ(fills.back().brush_color, 0x027F9FFFu);
    const auto focus = records_of(draw_record::focus_rect, swap.m_hWnd);
    ASSERT_EQ(focus.size(), 1u);  // the selected entry only
    EXPECT_EQ(focus[0].rect.top, fills.back().rect.top - 2);
    ASSERT_TRUE(user().close_list(IDC_SWAP_COLOR1));
}

TEST_F(ColorLists, DisabledListPaintsGreyOnTheButtonFace) {
    fill_compare_colors(0x00FF00, compare, name);
    compare.EnableWindow(FALSE);
    win32_test::clear_drawing_log();
    win32_test::paint_pending();
    const auto texts = records_of(draw_record::text, compare.m_hWnd);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].string, L"Green");
    EXPECT_EQ(texts[0].text_color, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(texts[0].back_color, GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColorLists, NoSelectionOrNoContextPaintsNothing) {
    fill_compare_colors(0x7F9FFF, compare, name);  // nothing selected
    win32_test::set_display_palette(true);
    build_display_palette();
    EXPECT_TRUE(draw(compare, -1, ODS_FOCUS | ODS_COMBOBOXEDIT, RECT{0, 0, 80, 16}).empty());

    DRAWITEMSTRUCT without_context{ODT_COMBOBOX, IDC_COMPARE_COLOR1, 0, ODA_DRAWENTIRE, ODS_FOCUS,
                                   compare.m_hWnd, nullptr, RECT{0, 0, 80, 16}, 0};
    win32_test::clear_drawing_log();
    compare.DrawItem(&without_context);
    EXPECT_TRUE(win32_test::drawing_log().empty());
}

TEST_F(ColorLists, FocusRectangleCoversTheWholeItemAndSelectionAloneHighlightsNothing) {
    fill_compare_colors(0xFF0000, compare, name);
    const RECT rect{0, 32, 120, 48};
    auto log = draw(compare, 5, ODS_SELECTED | ODS_FOCUS, rect);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, draw_record::focus_rect);
    EXPECT_TRUE(same_rect(log.back().rect, rect));
    EXPECT_EQ(log.front().back_color, GetSysColor(COLOR_WINDOW));

    log = draw(compare, 5, ODS_SELECTED, rect);
    EXPECT_TRUE(records_of(draw_record::focus_rect).empty());
    EXPECT_EQ(log.front().text_color, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(log.front().back_color, GetSysColor(COLOR_WINDOW));
}

struct height_case {
    const char* label;
    int height;
    int text_offset;  // from the item's top
};

void PrintTo(const height_case& c, std::ostream* os) { *os << c.label; }

class TextPlacement : public ColorLists, public testing::WithParamInterface<height_case> {};

TEST_P(TextPlacement, CentresTheTextWithTruncatingDivision) {
    fill_compare_colors(0xFF00FF, compare, name);
    const int h = GetParam().height;
    draw(compare, 6, 0, RECT{10, 100, 90, 100 + h});
    const auto texts = records_of(draw_record::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 10 + h + 1);
    EXPECT_EQ(texts[0].y, 100 + GetParam().text_offset);
}

// The font is 13 pixels high: an item lower than that puts the text above its top, rounding
// towards zero (10 high: (10 - 13) / 2 = -1, not -2).
INSTANTIATE_TEST_SUITE_P(Heights, TextPlacement,
                         testing::Values(height_case{"Taller", 16, 1}, height_case{"TallerOdd", 20, 3},
                                         height_case{"AsHighAsTheText", 13, 0},
                                         height_case{"LowerByOdd", 10, -1}, height_case{"LowerByEven", 9, -2}),
                         [](const testing::TestParamInfo<height_case>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(ColorLists, PaintsThroughTheDisplayPaletteAndGivesTheOldOneBack) {
    win32_test::set_display_palette(true);
    build_display_palette();
    ASSERT_NE(display_palette, nullptr);
    fill_swap_colors(0x7F9FFF, swap, name);
    const auto log = draw(swap, 3, 0, RECT{0, 0, 80, 16});
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].kind, draw_record::select_palette);
    EXPECT_EQ(log[0].palette, display_palette->m_hObject);
    EXPECT_FALSE(log[0].background);
    EXPECT_EQ(log[1].kind, draw_record::realize_palette);
    EXPECT_EQ(log[1].count, 256u);
    EXPECT_EQ(log.back().kind, draw_record::select_palette);
    EXPECT_EQ(log.back().palette, GetStockObject(DEFAULT_PALETTE));
    EXPECT_FALSE(log.back().background);
}

TEST_F(ColorLists, WithoutDisplayPaletteNoPaletteIsSelected) {
    win32_test::set_display_palette(true);  // a palette display, but no opening has built one yet
    fill_swap_colors(0x7F9FFF, swap, name);
    draw(swap, 3, ODS_FOCUS, RECT{0, 0, 80, 16});
    EXPECT_TRUE(records_of(draw_record::select_palette).empty());
    EXPECT_TRUE(records_of(draw_record::realize_palette).empty());
    EXPECT_EQ(records_of(draw_record::fill_rect).size(), 1u);
}

}  // namespace
