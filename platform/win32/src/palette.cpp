// Palettes and the display: logical palettes, their selection into and realisation in device
// contexts (both recorded), the system palette of a display that works through one (256 entries,
// the twenty static colours at both ends) or of one that does not (no entries), and the device
// capabilities that follow from it.
#include "gdi_internal.h"

#include <algorithm>

namespace win32_internal {
namespace {

// The twenty static colours of a 256-colour display: entries 0-9 and 246-255.
constexpr PALETTEENTRY static_colors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

struct display_state {
    bool has_palette = false;
    PALETTEENTRY system[256];
};

void default_system_palette(display_state& d) {
    std::fill(std::begin(d.system), std::end(d.system), PALETTEENTRY{0, 0, 0, 0});
    std::copy(static_colors, static_colors + 10, d.system);
    std::copy(static_colors + 10, static_colors + 20, d.system + 246);
}

display_state& display() {
    static display_state* d = [] {
        auto* state = new display_state;
        default_system_palette(*state);
        return state;
    }();
    return *d;
}

gdi_object* find_palette(HPALETTE palette) {
    gdi_object* object = find_object(palette);
    return object && object->type == OBJ_PAL ? object : nullptr;
}

}  // namespace
}  // namespace win32_internal

using namespace win32_internal;

namespace win32_test {

void set_display_palette(bool has_palette) { display().has_palette = has_palette; }

void set_system_palette_entry(UINT index, PALETTEENTRY entry) {
    if (index < 256) display().system[index] = entry;
}

void reset_display() {
    display().has_palette = false;
    default_system_palette(display());
}

}  // namespace win32_test

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palVersion != 0x300) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_unique<gdi_object>();
    object->type = OBJ_PAL;
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(add_object(std::move(object)));
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    gdi_object* object = find_palette(palette);
    if (!object) return 0;
    const UINT size = static_cast<UINT>(object->entries.size());
    if (!entries) return size;
    if (start >= size) return 0;
    const UINT copied = std::min(count, size - start);
    std::copy_n(object->entries.begin() + start, copied, entries);
    return copied;
}

HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL force_background) {
    device_context* context = find_dc(dc);
    if (!context || !find_palette(palette)) return nullptr;
    HPALETTE previous = context->palette;
    context->palette = palette;
    win32_test::draw_record entry = record_of(dc, *context, win32_test::draw_record::select_palette);
    entry.palette = palette;
    entry.background = force_background != FALSE;
    record(entry);
    return previous;
}

UINT WINAPI RealizePalette(HDC dc) {
    device_context* context = find_dc(dc);
    if (!context) return GDI_ERROR;
    gdi_object* palette = find_palette(context->palette);
    const UINT mapped = display().has_palette && palette ? static_cast<UINT>(palette->entries.size()) : 0;
    win32_test::draw_record entry = record_of(dc, *context, win32_test::draw_record::realize_palette);
    entry.palette = context->palette;
    entry.count = mapped;
    record(entry);
    return mapped;
}

UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries) {
    if (!find_dc(dc) || !display().has_palette) return 0;
    if (!entries) return 256;
    if (start >= 256) return 0;
    const UINT copied = std::min(count, 256 - start);
    std::copy_n(display().system + start, copied, entries);
    return copied;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    gdi_object* object = find_palette(palette);
    if (!object || object->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long best_distance = -1;
    for (size_t i = 0; i < object->entries.size(); ++i) {
        const PALETTEENTRY& e = object->entries[i];
        const long dr = long(e.peRed) - GetRValue(color);
        const long dg = long(e.peGreen) - GetGValue(color);
        const long db = long(e.peBlue) - GetBValue(color);
        const long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = static_cast<UINT>(i);
            best_distance = distance;
        }
    }
    return best;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (!find_dc(dc)) return 0;
    const bool palette = display().has_palette;
    switch (index) {
        case BITSPIXEL: return palette ? 8 : 32;
        case PLANES: return 1;
        case NUMCOLORS: return palette ? 20 : -1;
        case RASTERCAPS: return palette ? RC_PALETTE : 0;
        case SIZEPALETTE: return palette ? 256 : 0;
        case NUMRESERVED: return palette ? 20 : 0;
        case COLORRES: return palette ? 18 : 24;
        default: return 0;
    }
}

}  // extern "C"
