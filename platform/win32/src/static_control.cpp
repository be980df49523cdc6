// The static class: texts, and pictures named by a resource number in the dialog template.
#include "window_internal.h"

namespace win32_internal {
namespace {

struct static_state : control_state {
    HANDLE image = nullptr;
    HBITMAP loaded = nullptr;  // the template's bitmap, which the control owns
};

}  // namespace

std::unique_ptr<control_state> make_static_state() { return std::make_unique<static_state>(); }

LRESULT CALLBACK static_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = state_of<static_state>(control);
    if (!state) return DefWindowProcW(control, message, wParam, lParam);
    switch (message) {
        case WM_CREATE: {
            // A picture static whose text is a resource number shows that bitmap of its module.
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            const DWORD type = style_of(control) & SS_TYPEMASK;
            if (type == SS_BITMAP && create->lpszName && IS_INTRESOURCE(create->lpszName)) {
                state->loaded = LoadBitmapW(create->hInstance, create->lpszName);
                state->image = state->loaded;
            }
            return 0;
        }
        case WM_NCDESTROY:
            if (state->loaded) DeleteObject(state->loaded);
            state->loaded = nullptr;
            return 0;
        case STM_SETIMAGE: {
            HANDLE previous = state->image;
            state->image = reinterpret_cast<HANDLE>(lParam);
            invalidate(control);
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state->image);
        case WM_LBUTTONUP:
            if (style_of(control) & SS_NOTIFY) notify_command(control, 0 /* STN_CLICKED */);
            return 0;
        default: return DefWindowProcW(control, message, wParam, lParam);
    }
}

}  // namespace win32_internal
