// The colour lists' close-ups: the entry chosen becomes the row's colour, and "Other Colors"
// first lets the user pick one of the indexed colours in the colour picker module.
#include "color_picker.h"

#include <algorithm>
#include <iterator>

#include "color_lists.h"
#include "custom_settings_dialog.h"
#include "display_palette.h"
#include "shared_tables.h"

namespace {

// The item value of a picker index; the basic positions keep their list entry's value, so that
// black (7) is stored as Black.
int item_value_of_index(int index) {
    return static_cast<int>(index < basic_color_count ? *basic_colors[index].item_value
                                                      : index_colors[index]);
}

}  // namespace

int color_to_index(int value) {
    const int basic = basic_color_position(value);
    if (basic >= 0) return basic;
    const auto found =
        std::find(index_colors.begin() + 1, index_colors.end(), static_cast<Color_Value>(value));
    return found == index_colors.end() ? 0 : static_cast<int>(std::distance(index_colors.begin(), found));
}

void select_color_item(int value, CComboBox& list) {
    const int basic = basic_color_position(value);
    if (basic >= 0) list.SetCurSel(basic);
}

void CDlgCustomSettings::OnColorCloseUp1() { color_close_up(0); }
void CDlgCustomSettings::OnColorCloseUp2() { color_close_up(1); }
void CDlgCustomSettings::OnColorCloseUp3() { color_close_up(2); }
void CDlgCustomSettings::OnColorCloseUp4() { color_close_up(3); }
void CDlgCustomSettings::OnColorCloseUp5() { color_close_up(4); }
void CDlgCustomSettings::OnColorCloseUp6() { color_close_up(5); }

void CDlgCustomSettings::color_close_up(int row_index) {
    ColorRow& row = m_rows[row_index];
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = m_definition->get_plotter_capabilities();
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(color_row_lists[row_index]));
    const auto& item = m_items[static_cast<int>(Item_Handle::RASTER_RGB_Compare1_IndexColor) + row_index];
    if (!capabilities || !configuration || !list || !item) return;

    m_picked_color = m_custom_colors[row_index];
    const int selected = list->GetCurSel();
    if (selected == CB_ERR) return;
    row.color = static_cast<int>(list->GetItemData(selected));
    if (selected == row.other_pos) pick_other_color(row);
    // Only a print-colour list has an entry there: "Other Colors" now carries the row's colour.
    list->SetItemData(row.other_pos, color_item_data(row.color));
    select_color_item(row.color, *list);
    m_custom_colors[row_index] = m_picked_color;
}

void CDlgCustomSettings::pick_other_color(ColorRow& row) {
    // A module that did not load is looked for again at the next use.
    if (!m_color_dll) {
        m_color_dll = AfxLoadLibrary(color_picker_module);
        if (m_color_dll)
            if (auto init = reinterpret_cast<InitColorDLL_Fn>(GetProcAddress(m_color_dll, color_picker_init)))
                init();
    }
    if (!m_color_dll) return;
    auto show = reinterpret_cast<DoColorDialog_Fn>(GetProcAddress(m_color_dll, color_picker_dialog));
    if (!show) return;

    HDC window_dc = ::GetWindowDC(m_hWnd);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(window_dc));
    if (display_palette) dc.SelectPalette(display_palette, FALSE);
    const int current = color_to_index(row.color);
    const int chosen = show(&dc, current, color_picker_count, 0, 0);
    dc.DeleteDC();
    ::ReleaseDC(m_hWnd, window_dc);

    // Nothing chosen (0), the colour it had, or an index the palette does not have: no change.
    if (chosen == current || chosen < 1 || chosen >= color_picker_count) return;
    row.color = item_value_of_index(chosen);
    row.list.SetCustomColor(row.color);
    m_picked_color = row.color;
}
