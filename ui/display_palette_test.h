// For tests only: the display palette lives until the process ends, so a test that needs a
// process without one (or a first build) forgets it, and gives back the palette it made.
#pragma once

#include "display_palette.h"

inline void forget_display_palette() {
    delete display_palette;
    display_palette = nullptr;
}
