// The rows of the page that the device sends for a plot, known before its job begins: the first
// copy's page end names only the rows that went out, so a copy cut short is told by this count.
#pragma once

#include <cstdint>

class MX_Plotter_Definition;

namespace korva_plot {

// The rows of a page whose printable area runs from y_min to y_max along the paper, in
// millimetres at y_dpi (or, for a catalog in other units, in dots), counted as the device counts
// them: each end rounded to the nearest dot, the far one's dot included.
std::int64_t page_rows(float y_min, float y_max, bool millimetres, float y_dpi);

// The rows of the page that the definition's selected size and resolution give; -1 when the
// definition selects none.
std::int64_t page_rows(const MX_Plotter_Definition& definition);

}  // namespace korva_plot
