// The palette that the colour lists and the colour picker paint through on a display with a
// 256-colour system palette: the system's twenty static colours, a colour cube and a grey ramp.
#pragma once

#include <afxwin.h>

// Made by the first build that finds a 256-entry system palette; never replaced or deleted, it
// lasts until the process ends. Null until then.
extern CPalette* display_palette;

// Reads the system palette and, on a 256-colour display, makes display_palette if there is none.
void build_display_palette();
