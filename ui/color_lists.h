// The contents of the colour lists: which basic colour a list text names, and filling a
// screen-colour or print-colour list with its entries and the selection of a row's value.
#pragma once

#include <afxwin.h>

// The position (0 to 7) of the basic colour whose item value this is; -1 for any other value.
int basic_color_position(int value);

// A colour value as a list entry's item data: its 32 bits, so that a negative value reads back
// the same wherever item data is wider.
DWORD_PTR color_item_data(int value);

// The position (0 to 7) of the basic colour whose name in the driver module's string table is
// exactly the text, letter case included; -1 for any other text.
int named_color_index(LPCWSTR text);

// A screen-colour list: the eight basic colours with their item values. A value that is one of
// those selects its entry and loads its name; any other selects nothing and leaves the name.
void fill_compare_colors(int value, CComboBox& list, CString& name);

// A print-colour list: the eight basic colours and "Other Colors", whose item data is the value.
// A basic value selects its entry, any other "Other Colors"; the name follows the selection.
void fill_swap_colors(int value, CComboBox& list, CString& name);
