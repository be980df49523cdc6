// The dialog manager: dialogs from templates (modal and modeless), the default dialog procedure,
// EndDialog, the dialog-item helpers and the dialog units of the font model (with MulDiv).
#include "window_internal.h"

#include <scripted_user.h>

namespace {

using namespace win32_internal;

// A template of the resource module: the table's item must be the stand-in's template form.
LPCDLGTEMPLATEW load_template(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
    if (!resource) return nullptr;
    if (SizeofResource(instance, resource) != sizeof(DIALOG_TEMPLATE)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, resource)));
}

RECT dialog_rect_to_pixels(short x, short y, short cx, short cy) {
    const int left = dialog_x_to_pixels(x);
    const int top = dialog_y_to_pixels(y);
    return {left, top, left + dialog_x_to_pixels(cx), top + dialog_y_to_pixels(cy)};
}

bool is_edit(HWND control) {
    wchar_t name[16];
    return GetClassNameW(control, name, 16) > 0 && find_class(name) == find_class(L"Edit");
}

HWND create_dialog(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal) {
    if (!dialog) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const RECT frame = dialog_rect_to_pixels(dialog->x, dialog->y, dialog->cx, dialog->cy);
    HWND window = CreateWindowExW(dialog->ex_style, WC_DIALOG, dialog->caption, dialog->style & ~WS_VISIBLE,
                                  frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                  owner, nullptr, instance, reinterpret_cast<LPVOID>(param));
    auto* state = state_of<dialog_state>(window);
    if (!state) return nullptr;
    state->proc = proc;
    state->modal = modal;
    if (dialog->style & DS_SETFONT) {
        state->font = create_font(dialog->font, dialog->point_size, dialog->weight, dialog->italic != 0,
                                  dialog->charset);
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }
    for (size_t i = 0; i < dialog->item_count; ++i) {
        const DIALOG_ITEM& item = dialog->items[i];
        const RECT r = dialog_rect_to_pixels(item.x, item.y, item.cx, item.cy);
        HWND control =
            CreateWindowExW(item.ex_style, item.class_name, item.text, item.style | WS_CHILD, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            const DWORD error = GetLastError();
            DestroyWindow(window);
            SetLastError(error);
            return nullptr;
        }
        if (auto* s = state_of<dialog_state>(window))
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    }
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    const LRESULT focus = SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    state = state_of<dialog_state>(window);
    if (!state) return nullptr;
    if (focus && first && IsWindow(first)) {
        SetFocus(first);
        if (is_edit(first)) SendMessageW(first, EM_SETSEL, 0, -1);
    }
    if (!state->ended && (modal || (dialog->style & WS_VISIBLE))) {
        ShowWindow(window, SW_SHOW);
        if (dialog->style & DS_SETFOREGROUND)
            SetForegroundWindow(window);
        else if (GetActiveWindow() != window)
            SetActiveWindow(window);
    }
    return window;
}

// The control's own state: the dialog itself may not be shown yet.
bool can_take_focus(HWND control) { return (style_of(control) & WS_VISIBLE) && IsWindowEnabled(control); }

}  // namespace

std::unique_ptr<control_state> win32_internal::make_dialog_state() {
    return std::make_unique<dialog_state>();
}

std::vector<HWND> win32_internal::group_of(HWND dialog, HWND control) {
    window* d = find(dialog);
    if (!d) return {};
    const auto& children = d->children;
    size_t at = 0;
    while (at < children.size() && children[at] != control) ++at;
    if (at == children.size()) return {};
    size_t first = at;
    while (first > 0 && !(style_of(children[first]) & WS_GROUP)) --first;
    size_t last = at + 1;
    while (last < children.size() && !(style_of(children[last]) & WS_GROUP)) ++last;
    return std::vector<HWND>(children.begin() + static_cast<std::ptrdiff_t>(first),
                             children.begin() + static_cast<std::ptrdiff_t>(last));
}

extern "C" {

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    return create_dialog(instance, load_template(instance, name), owner, proc, param, false);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner, DLGPROC proc,
                                       LPARAM param) {
    return create_dialog(instance, dialog, owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    LPCDLGTEMPLATEW dialog = load_template(instance, name);
    return dialog ? DialogBoxIndirectParamW(instance, dialog, owner, proc, param) : -1;
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner, DLGPROC proc,
                                       LPARAM param) {
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    const bool disable_owner = root && IsWindowEnabled(root);
    HWND window = create_dialog(instance, dialog, root, proc, param, true);
    if (!window) return -1;
    if (disable_owner) EnableWindow(root, FALSE);
    auto* state = state_of<dialog_state>(window);
    if (state && !state->ended) scripted_user::run_modal(window);
    state = state_of<dialog_state>(window);
    const INT_PTR result = state ? state->result : -1;
    if (disable_owner && IsWindow(root)) EnableWindow(root, TRUE);
    if (IsWindow(root)) SetActiveWindow(root);
    DestroyWindow(window);
    return result;
}

BOOL WINAPI EndDialog(HWND window, INT_PTR result) {
    auto* state = state_of<dialog_state>(window);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    // The owner comes back before the dialog goes, so that it takes the activation.
    if (state->modal) {
        HWND owner = GetWindow(window, GW_OWNER);
        if (owner) EnableWindow(owner, TRUE);
    }
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

LRESULT WINAPI DefDlgProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* state = state_of<dialog_state>(window); state && state->proc) {
        const INT_PTR handled = state->proc(window, message, wParam, lParam);
        if (handled) {
            switch (message) {
                case WM_INITDIALOG: return handled;
                default: state = state_of<dialog_state>(window); return state ? state->msg_result : 0;
            }
        }
    }
    auto* state = state_of<dialog_state>(window);
    if (!state) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE: {
            // The close box is Cancel, unless a Cancel button is there and disabled.
            HWND cancel = GetDlgItem(window, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case DM_GETDEFID: {
            if (state->default_id) return MAKELONG(state->default_id, DC_HASDEFID);
            for (HWND child : find(window)->children)
                if ((style_of(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                    find_class(L"Button") == find(child)->cls)
                    return MAKELONG(GetDlgCtrlID(child), DC_HASDEFID);
            return 0;
        }
        case DM_SETDEFID: state->default_id = static_cast<int>(wParam); return TRUE;
        case WM_NCDESTROY:
            if (state->font) DeleteObject(state->font);
            state->font = nullptr;
            return 0;
        case WM_INITDIALOG: return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    window* d = find(dialog);
    if (!d) return nullptr;
    for (HWND child : d->children)
        if (find(child)->id == id) return child;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
    window* w = find(control);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = L'\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
    window* d = find(dialog);
    if (!d) return FALSE;
    const std::vector<HWND> children = d->children;
    for (HWND child : children) {
        const int id = GetDlgCtrlID(child);
        if (id >= first && id <= last)
            SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> group = group_of(dialog, control);
    if (group.empty()) return nullptr;
    size_t at = 0;
    while (group[at] != control) ++at;
    for (size_t step = 1; step < group.size(); ++step) {
        const size_t i = previous ? (at + group.size() - step) % group.size() : (at + step) % group.size();
        if (can_take_focus(group[i])) return group[i];
    }
    return control;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    window* d = find(dialog);
    if (!d || d->children.empty()) return nullptr;
    const auto& children = d->children;
    const size_t n = children.size();
    size_t at = previous ? 0 : n - 1;  // with no control: start at the beginning (or the end)
    for (size_t i = 0; i < n; ++i)
        if (children[i] == control) at = i;
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = previous ? (at + n - step) % n : (at + step) % n;
        if ((style_of(children[i]) & WS_TABSTOP) && can_take_focus(children[i])) return children[i];
    }
    return nullptr;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    if (!find(dialog) || !rect) return FALSE;
    rect->left = dialog_x_to_pixels(rect->left);
    rect->right = dialog_x_to_pixels(rect->right);
    rect->top = dialog_y_to_pixels(rect->top);
    rect->bottom = dialog_y_to_pixels(rect->bottom);
    return TRUE;
}

int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Rounded to the nearest, halves away from zero, as Windows does.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = ((product < 0 ? -product : product) + half) /
                                (denominator < 0 ? -static_cast<long long>(denominator) : denominator);
    if (magnitude > 0x7FFFFFFF) return -1;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

LONG WINAPI GetDialogBaseUnits() {
    return MAKELONG(win32_test::font_char_width, win32_test::font_char_height);
}

}  // extern "C"
