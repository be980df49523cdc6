// Building the display palette: the system palette's static colours at both ends, the host's
// 6 x 6 x 6 colour cube and a grey ramp between them.
#include "display_palette.h"

#include <marlo9.h>
#include <marlo9_device.h>

CPalette* display_palette = nullptr;

namespace {

constexpr int palette_entries = 256;
constexpr WORD palette_version = 0x300;
constexpr int cube_levels = 6;
constexpr int cube_first_index = 10;  // after the system's first ten static colours
constexpr int free_entries = 236;     // between the two groups of ten static colours
static_assert(free_entries - cube_levels * cube_levels * cube_levels >= 2, "the grey ramp needs two ends");

// A logical palette of 256 entries, all zero until filled.
struct Logical_Palette {
    Logical_Palette() {
        header()->palVersion = palette_version;
        header()->palNumEntries = palette_entries;
    }
    LOGPALETTE* header() { return reinterpret_cast<LOGPALETTE*>(storage); }
    PALETTEENTRY* entries() { return header()->palPalEntry; }

    alignas(LOGPALETTE) unsigned char storage[sizeof(LOGPALETTE) + (palette_entries - 1) * sizeof(PALETTEENTRY)] = {};
};

// The system palette's entries into the logical palette; the number the display reports.
UINT read_system_palette(PALETTEENTRY* entries) {
    HDC screen = CreateCompatibleDC(nullptr);
    const UINT read = GetSystemPaletteEntries(screen, 0, palette_entries, entries);
    DeleteDC(screen);
    return read;
}

}  // namespace

void build_display_palette() {
    Logical_Palette logical;
    PALETTEENTRY* entries = logical.entries();
    // A display without a system palette reports none.
    if (read_system_palette(entries) != palette_entries) return;

    MX_Color_Cube cube(MX_Int_RGB{2, 2, 2}, 1.0f, 0);
    cube.set_levels(MX_Int_RGB{cube_levels, cube_levels, cube_levels});
    cube.validate();
    cube.set_first_index(cube_first_index);
    const int cube_colors = cube.entry_count();
    MX_Palette host;
    host.install(cube);

    const int grey_first = cube_first_index + cube_colors;
    const int greys = free_entries - cube_colors;
    for (int k = 0; k < greys; ++k) {
        const auto level = static_cast<unsigned char>(255 * k / (greys - 1));
        host.entry_for_write(grey_first + k) = MX_Palette_Color{level, level, level, 255};
    }

    for (int i = cube_first_index; i < grey_first + greys; ++i) {
        const MX_Palette_Color& color = host.entry(i);
        entries[i] = PALETTEENTRY{color.red, color.green, color.blue, PC_NOCOLLAPSE};
    }

    // Later builds keep the first palette, even if the system palette has changed since.
    if (!display_palette) {
        auto* palette = new CPalette;
        palette->CreatePalette(logical.header());
        display_palette = palette;
    }
}
