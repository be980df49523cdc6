// A window's place and state: enabling, showing, focus and activation, parents and owners,
// rectangles, and painting.
#include "window_internal.h"

#include <win32_test.h>

namespace {

using win32_internal::find;
using win32_internal::window;

HWND focus_window = nullptr;
HWND active_window = nullptr;

}  // namespace

extern "C" {

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    window* w = find(handle);
    if (!w) return FALSE;
    const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (was_disabled == !enable) return was_disabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    w->needs_paint = true;
    SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    window* w = find(handle);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    window* w = find(handle);
    if (!w) return FALSE;
    const BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    if (show == (was_visible != FALSE)) return was_visible;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    SendMessageW(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((w = find(handle))) {
        w->needs_paint = true;
        for (HWND child : w->children) win32_internal::invalidate(child);
    }
    if (!show && (focus_window == handle || IsChild(handle, focus_window))) SetFocus(nullptr);
    return was_visible;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    return win32_internal::effectively_visible(handle) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND handle) {
    if (handle && !find(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND previous = focus_window;
    if (previous == handle) return previous;
    focus_window = handle;
    if (handle) {
        HWND root = GetAncestor(handle, GA_ROOT);
        if (root != active_window) active_window = root;
    }
    if (find(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle && find(handle) && focus_window == handle)
        SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return find(previous) ? previous : nullptr;
}

HWND WINAPI GetFocus() { return find(focus_window) ? focus_window : nullptr; }

HWND WINAPI GetActiveWindow() { return find(active_window) ? active_window : nullptr; }

HWND WINAPI SetActiveWindow(HWND handle) {
    HWND previous = GetActiveWindow();
    if (handle && !find(handle)) return nullptr;
    active_window = handle ? GetAncestor(handle, GA_ROOT) : nullptr;
    if (previous != active_window) {
        if (previous) SendMessageW(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(active_window));
        if (active_window) SendMessageW(active_window, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
    if (!find(handle)) return FALSE;
    SetActiveWindow(handle);
    return TRUE;
}

HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }

HWND WINAPI GetParent(HWND handle) {
    window* w = find(handle);
    if (!w) return nullptr;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND WINAPI GetWindow(HWND handle, UINT command) {
    window* w = find(handle);
    if (!w) return nullptr;
    return command == GW_OWNER ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND handle, UINT flags) {
    window* w = find(handle);
    if (!w) return nullptr;
    if (flags == GA_PARENT) return w->parent;
    while (w->parent) {
        handle = w->parent;
        w = find(handle);
    }
    return handle;
}

BOOL WINAPI IsChild(HWND parent, HWND handle) {
    if (!parent) return FALSE;
    for (window* w = find(handle); w && w->parent; w = find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    window* w = find(handle);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    // The stand-in's windows have no frames: a client area starts where its window does.
    for (window* p = find(w->parent); p; p = find(p->parent)) {
        rect->left += p->rect.left;
        rect->right += p->rect.left;
        rect->top += p->rect.top;
        rect->bottom += p->rect.top;
    }
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    window* w = find(handle);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    window* w = find(handle);
    if (!w) return FALSE;
    w->rect = {x, y, x + width, y + height};
    if (repaint) w->needs_paint = true;
    SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND handle, const RECT*, BOOL) {
    if (!handle) {
        for (HWND each : win32_internal::all_windows()) win32_internal::invalidate(each);
        return TRUE;
    }
    if (!find(handle)) return FALSE;
    win32_internal::invalidate(handle);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    window* w = find(handle);
    if (!w) return FALSE;
    if (w->needs_paint && win32_internal::effectively_visible(handle)) {
        SendMessageW(handle, WM_PAINT, 0, 0);
        if ((w = find(handle))) w->needs_paint = false;
    }
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    window* w = find(handle);
    if (!w || !paint) return nullptr;
    w->needs_paint = false;
    *paint = PAINTSTRUCT{};
    paint->hdc = win32_internal::create_window_dc(handle, true);
    GetClientRect(handle, &paint->rcPaint);
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseDC(handle, paint->hdc);
    return TRUE;
}

}  // extern "C"
