// The colour picker module tintex.dll as the custom-properties dialog calls it, and the item
// values' positions in the picker's palette of indexed colours.
#pragma once

#include <afxwin.h>

inline constexpr const wchar_t color_picker_module[] = L"tintex.dll";
inline constexpr const char color_picker_init[] = "InitColorDLL";
inline constexpr const char color_picker_dialog[] = "DoColorDialog";
inline constexpr int color_picker_count = 256;  // the colours of index_colors the picker offers

using InitColorDLL_Fn = int (*)();
// The context to draw with, the current index, the number of colours, and two zeros; answers
// the index chosen.
using DoColorDialog_Fn = int (*)(CDC* dc, int current, int count, int reserved1, int reserved2);

// The picker position of an item value: the eight basic values give 0 to 7, any other value the
// first position from 1 to 255 of index_colors that holds it, else 0.
int color_to_index(int value);

// Selects the entry of a basic item value; any other value leaves the selection as it is.
void select_color_item(int value, CComboBox& list);
