// The button class: push buttons, check boxes (automatic ones toggle themselves), radio buttons
// (automatic ones untick the others of their group), group boxes and owner-drawn buttons.
#include "window_internal.h"

namespace win32_internal {
namespace {

struct button_state : control_state {
    int check = BST_UNCHECKED;
    bool pushed = false;
};

UINT type_of(HWND button) { return style_of(button) & BS_TYPEMASK; }

bool can_check(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// What a click does to the button itself before it tells its parent.
void click(HWND button) {
    auto* state = state_of<button_state>(button);
    if (!state) return;
    switch (type_of(button)) {
        case BS_AUTOCHECKBOX:
            SendMessageW(button, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTO3STATE: SendMessageW(button, BM_SETCHECK, (state->check + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON: {
            HWND dialog = GetParent(button);
            for (HWND other : group_of(dialog, button))
                if (other != button && type_of(other) == BS_AUTORADIOBUTTON &&
                    find(other)->cls == find(button)->cls)
                    SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
            break;
        }
        default: break;
    }
    notify_command(button, BN_CLICKED);
}

}  // namespace

std::unique_ptr<control_state> make_button_state() { return std::make_unique<button_state>(); }

LRESULT CALLBACK button_proc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = state_of<button_state>(button);
    if (!state) return DefWindowProcW(button, message, wParam, lParam);
    const UINT type = type_of(button);
    switch (message) {
        case BM_GETCHECK: return can_check(type) ? state->check : BST_UNCHECKED;
        case BM_SETCHECK:
            if (can_check(type)) {
                const int check = static_cast<int>(wParam);
                state->check = (type == BS_3STATE || type == BS_AUTO3STATE)
                                   ? check % 3
                                   : (check ? BST_CHECKED : BST_UNCHECKED);
                invalidate(button);
            }
            return 0;
        case BM_GETSTATE:
            return (can_check(type) ? state->check : 0) | (state->pushed ? BST_PUSHED : 0) |
                   (GetFocus() == button ? BST_FOCUS : 0);
        case BM_SETSTATE:
            state->pushed = wParam != 0;
            invalidate(button);
            return 0;
        case BM_SETSTYLE: {
            window* w = find(button);
            w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            if (lParam) invalidate(button);
            return 0;
        }
        case BM_CLICK:
            SendMessageW(button, WM_LBUTTONDOWN, 0, 0);
            SendMessageW(button, WM_LBUTTONUP, 0, 0);
            return 0;
        case WM_LBUTTONDOWN:
            if (type == BS_GROUPBOX) return 0;
            SetFocus(button);
            if ((state = state_of<button_state>(button))) state->pushed = true;
            return 0;
        case WM_LBUTTONUP:
            if (!state->pushed) return 0;
            state->pushed = false;
            click(button);
            return 0;
        case WM_KEYUP:
            if (wParam == ' ' && type != BS_GROUPBOX) click(button);
            return 0;
        case WM_PAINT:
            if (type == BS_OWNERDRAW) {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(button, &paint);
                UINT item_state = 0;
                if (GetFocus() == button) item_state |= ODS_FOCUS;
                if (state->pushed) item_state |= ODS_SELECTED;
                if (!IsWindowEnabled(button)) item_state |= ODS_DISABLED;
                draw_item(button, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, item_state, paint.rcPaint, 0);
                EndPaint(button, &paint);
                return 0;
            }
            return DefWindowProcW(button, message, wParam, lParam);
        default: return DefWindowProcW(button, message, wParam, lParam);
    }
}

}  // namespace win32_internal
