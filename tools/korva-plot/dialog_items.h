// Which custom items the controls of the driver's dialogs set: what the user changes with a
// control reaches the configuration only when the configuration holds its item.
#pragma once

#include <string>
#include <vector>

namespace korva_plot {

// The items that the control `id` of the dialog of this caption sets, with the suffix of the
// configuration's resolution (`_360` at 360 dpi, `_720` otherwise); none for a control that
// sets no item or a dialog that is not the driver's.
std::vector<std::string> items_of_control(const std::wstring& dialog_caption, int id, int dpi);

// Whether the item is one of the per-resolution values that the driver's definitions file holds
// for each paper type, resolution and cartridge option: the dialog loads such an item from the
// file when the paper type or cartridge option changes or a file is imported, and OK sets the
// other resolution's from it.
bool held_in_definitions_file(const std::string& item);

}  // namespace korva_plot
