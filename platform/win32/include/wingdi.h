// Windows API stand-in: the graphics device interface without a screen. Device contexts record
// what is drawn (see win32_test.h), texts are measured with a fixed-pitch font model, and the
// display either works through a 256-entry system palette or has none (a test switch).
#pragma once

#include <windows.h>

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// A bitmap resource is a device-independent bitmap: this header, the colour table, then the rows
// from the bottom up, each padded to four bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: the rows run from the bottom up
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

#define BI_RGB 0

// What GetObjectW tells of a bitmap.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// ExtTextOut options, background modes
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define TRANSPARENT 1
#define OPAQUE 2

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

// Object types (GetObjectType)
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Device capabilities
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define RC_PALETTE 0x0100

extern "C" {
WIN32_API HDC WINAPI GetDC(HWND window);
WIN32_API HDC WINAPI GetWindowDC(HWND window);
WIN32_API int WINAPI ReleaseDC(HWND window, HDC dc);
WIN32_API HDC WINAPI CreateCompatibleDC(HDC dc);
WIN32_API BOOL WINAPI DeleteDC(HDC dc);
WIN32_API int WINAPI GetDeviceCaps(HDC dc, int index);

WIN32_API HGDIOBJ WINAPI GetStockObject(int index);
WIN32_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
WIN32_API BOOL WINAPI DeleteObject(HGDIOBJ object);
WIN32_API DWORD WINAPI GetObjectType(HGDIOBJ object);
// A bitmap's BITMAP (the only kind of object it describes here); answers the bytes written, 0
// for anything else.
WIN32_API int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
WIN32_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WIN32_API HBRUSH WINAPI GetSysColorBrush(int index);

WIN32_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
WIN32_API COLORREF WINAPI GetTextColor(HDC dc);
WIN32_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
WIN32_API COLORREF WINAPI GetBkColor(HDC dc);
WIN32_API int WINAPI SetBkMode(HDC dc, int mode);
WIN32_API int WINAPI GetBkMode(HDC dc);

WIN32_API BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                                  UINT count, const INT* dx);
WIN32_API BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
WIN32_API BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
WIN32_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WIN32_API int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
WIN32_API BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);

WIN32_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
WIN32_API UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
WIN32_API HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
WIN32_API UINT WINAPI RealizePalette(HDC dc);
WIN32_API UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
WIN32_API UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
}

#define ExtTextOut ExtTextOutW
#define TextOut TextOutW
#define GetObject GetObjectW
#define GetTextExtentPoint32 GetTextExtentPoint32W
