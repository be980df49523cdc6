// The contents of the colour lists, from the basic-colour rows of the shared tables and the
// colour names of the driver module's string table.
#include "color_lists.h"

#include "shared_tables.h"

namespace {

constexpr int other_colors_position = basic_color_count;

void fill_color_list(int value, CComboBox& list, CString& name, bool with_other_colors) {
    const int rows = with_other_colors ? basic_color_count + 1 : basic_color_count;
    list.ResetContent();
    for (int i = 0; i < rows; ++i) {
        CString text;
        text.LoadString(basic_colors[i].string_id);
        list.AddString(text);
    }
    for (int i = 0; i < basic_color_count; ++i) list.SetItemData(i, *basic_colors[i].item_value);
    if (with_other_colors) list.SetItemData(other_colors_position, color_item_data(value));

    int position = basic_color_position(value);
    if (position < 0 && with_other_colors) position = other_colors_position;
    if (position < 0) return;
    name.LoadString(basic_colors[position].string_id);
    list.SetCurSel(position);
}

}  // namespace

int basic_color_position(int value) {
    for (int i = 0; i < basic_color_count; ++i)
        if (*basic_colors[i].item_value == static_cast<Color_Value>(value)) return i;
    return -1;
}

DWORD_PTR color_item_data(int value) { return static_cast<DWORD_PTR>(static_cast<Color_Value>(value)); }

int named_color_index(LPCWSTR text) {
    const CString given(text);
    for (int i = 0; i < basic_color_count; ++i) {
        CString name;
        // A name the module does not have matches no text, not even an empty one.
        if (name.LoadString(basic_colors[i].string_id) && given.Compare(name) == 0) return i;
    }
    return -1;
}

void fill_compare_colors(int value, CComboBox& list, CString& name) { fill_color_list(value, list, name, false); }

void fill_swap_colors(int value, CComboBox& list, CString& name) { fill_color_list(value, list, name, true); }
