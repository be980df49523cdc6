// Windows API stand-in: the handles and geometry shared by the window system and the graphics
// device interface.
#pragma once

#include <windows.h>

struct HDC__;
typedef HDC__* HDC;
// Never instantiated: a handle is a number that the stand-in hands out.
struct HGDIOBJ__ {};
typedef HGDIOBJ__* HGDIOBJ;
// The kinds of graphics object are distinct handle types that all convert to HGDIOBJ.
struct HBRUSH__ : HGDIOBJ__ {};
typedef HBRUSH__* HBRUSH;
struct HPEN__ : HGDIOBJ__ {};
typedef HPEN__* HPEN;
struct HFONT__ : HGDIOBJ__ {};
typedef HFONT__* HFONT;
struct HBITMAP__ : HGDIOBJ__ {};
typedef HBITMAP__* HBITMAP;
struct HPALETTE__ : HGDIOBJ__ {};
typedef HPALETTE__* HPALETTE;
struct HMENU__;
typedef HMENU__* HMENU;
struct HHOOK__;
typedef HHOOK__* HHOOK;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef ULONG_PTR DWORD_PTR;
typedef int* LPINT;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b) \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
