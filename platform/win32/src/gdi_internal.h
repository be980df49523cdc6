// Internal to the Windows stand-in: the graphics objects and device contexts behind the GDI
// handles, shared by the drawing and the palette functions.
#pragma once

#include <win32_test.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace win32_internal {

struct gdi_object {
    DWORD type = 0;  // OBJ_BRUSH, OBJ_PAL, OBJ_FONT, OBJ_BITMAP, OBJ_PEN
    bool stock = false;
    COLORREF color = 0;                 // a brush's or pen's colour as created
    std::vector<PALETTEENTRY> entries;  // a palette's
    std::wstring face;                  // a font's
    int point_size = 0;
    const void* bits = nullptr;  // a bitmap's resource data
    DWORD size = 0;
};

struct device_context {
    HWND window = nullptr;  // null: a memory or screen context
    bool memory = false;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF text_color = 0x000000;
    COLORREF back_color = 0xFFFFFF;
    int back_mode = OPAQUE;
};

gdi_object* find_object(HGDIOBJ handle);
device_context* find_dc(HDC handle);
HGDIOBJ add_object(std::unique_ptr<gdi_object> object);
HDC add_dc(std::unique_ptr<device_context> dc);
void remove_dc(HDC handle);

// Appends to the drawing log.
void record(win32_test::draw_record entry);
win32_test::draw_record record_of(HDC dc, const device_context& context,
                                  win32_test::draw_record::kind_t kind);

}  // namespace win32_internal
