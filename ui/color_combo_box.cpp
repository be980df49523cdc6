// Painting an entry of a colour list: its name beside a framed swatch, through the display
// palette on a display that has one.
#include "color_combo_box.h"

#include "color_lists.h"
#include "display_palette.h"
#include "shared_tables.h"

namespace {
// A palette-relative colour: an 8-bit display paints the nearest colour of the selected palette.
constexpr COLORREF palette_relative = 0x02000000;
constexpr int swatch_margin = 2;
}  // namespace

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // -1: an empty list, or a closed box without selection.
    if (item->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;

    CPalette* previous_palette = nullptr;
    const bool with_palette = display_palette != nullptr;
    if (with_palette) {
        previous_palette = dc->SelectPalette(display_palette, FALSE);
        dc->RealizePalette();
    }

    if (item->itemState & ODS_DISABLED) {
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    } else {
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc->SetBkColor(GetSysColor(COLOR_WINDOW));
    }

    const CRect rect(item->rcItem);
    const int h = rect.Height();
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    const CSize extent = dc->GetTextExtent(text);
    dc->ExtTextOut(rect.left + h + 1, rect.top + (h - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &rect, text,
                   nullptr);

    // A text that names no basic colour (Other Colors) shows the custom colour; -1 paints white.
    const int named = named_color_index(text);
    const Color_Value swatch = named >= 0 ? named_colors[static_cast<std::size_t>(named)]
                                          : static_cast<Color_Value>(m_custom_color);
    const CRect square(rect.left + swatch_margin, rect.top + swatch_margin, rect.left + h - swatch_margin,
                       rect.bottom - swatch_margin);
    CBrush brush;
    brush.CreateSolidBrush(palette_relative | (swatch & 0xFFFFFF));
    dc->FillRect(&square, &brush);
    dc->FrameRect(&square, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    brush.DeleteObject();

    // A selected entry has no highlight: the focus rectangle alone marks it.
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&rect);

    if (with_palette) dc->SelectPalette(previous_palette, FALSE);
}
