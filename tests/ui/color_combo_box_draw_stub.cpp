// Test-only stand-in for the colour lists' drawing, which is built on another branch: the lists
// draw nothing, so that the dialog links until the real drawing arrives. Delete this file and its
// line in CMakeLists.txt when it does (the two definitions cannot live together).
#include "color_combo_box.h"

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
