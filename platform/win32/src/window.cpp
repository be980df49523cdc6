// Windows: creation and destruction, the built-in classes, message sending, the default window
// procedure and the window's long values, texts and hooks.
#include "window_internal.h"

#include <win32_test.h>

#include <algorithm>
#include <cwctype>
#include <map>

namespace win32_internal {
namespace {

struct registry {
    std::map<uintptr_t, std::unique_ptr<window>> windows;  // by handle value: creation order
    uintptr_t next = 0x10000;
};

registry& windows() {
    static registry* r = new registry;
    return *r;
}

const window_class built_in_classes[] = {
    {L"Button", button_proc, make_button_state},
    {L"Edit", edit_proc, make_edit_state},
    {L"Static", static_proc, make_static_state},
    {L"ComboBox", combo_box_proc, make_combo_box_state},
    {L"msctls_trackbar32", trackbar_proc, make_trackbar_state},
    {L"msctls_progress32", progress_proc, make_progress_state},
    {L"#32770", DefDlgProcW, make_dialog_state},
};

bool same_name(LPCWSTR a, LPCWSTR b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

struct hook {
    HHOOK handle;
    HOOKPROC proc;
};
thread_local std::vector<hook> cbt_hooks;  // newest first, as the chain runs
uintptr_t next_hook = 0x1000;

void remove_child(HWND parent, HWND child) {
    if (window* p = find(parent))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), child), p->children.end());
}

}  // namespace

window* find(HWND handle) {
    auto& r = windows().windows;
    auto it = r.find(reinterpret_cast<uintptr_t>(handle));
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<HWND> all_windows() {
    std::vector<HWND> list;
    for (auto& entry : windows().windows) list.push_back(entry.second->handle);
    return list;
}

const window_class* find_class(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        // The dialog class is also known by its atom.
        return reinterpret_cast<ULONG_PTR>(name) == 0x8002 ? &built_in_classes[6] : nullptr;
    }
    for (const window_class& c : built_in_classes)
        if (same_name(c.name, name)) return &c;
    return nullptr;
}

DWORD style_of(HWND handle) {
    window* w = find(handle);
    return w ? w->style : 0;
}

bool effectively_enabled(HWND handle) {
    for (window* w = find(handle); w; w = find(w->parent))
        if (w->style & WS_DISABLED) return false;
    return find(handle) != nullptr;
}

bool effectively_visible(HWND handle) {
    for (window* w = find(handle); w; w = find(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return find(handle) != nullptr;
}

void invalidate(HWND handle) {
    if (window* w = find(handle)) w->needs_paint = true;
}

void notify_command(HWND control, UINT code) {
    window* w = find(control);
    if (!w || !w->parent) return;
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT notify(HWND control, NMHDR& header, UINT code) {
    window* w = find(control);
    if (!w || !w->parent) return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(w->id);
    header.code = code;
    return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

void draw_item(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& rect,
               ULONG_PTR data) {
    window* w = find(control);
    if (!w || !w->parent) return;
    DRAWITEMSTRUCT record{type, static_cast<UINT>(w->id), item, action, state, control, dc, rect, data};
    SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&record));
}

int dialog_x_to_pixels(int x) { return MulDiv(x, win32_test::font_char_width, 4); }
int dialog_y_to_pixels(int y) { return MulDiv(y, win32_test::font_char_height, 8); }

LRESULT call_cbt_hooks(int code, WPARAM wParam, LPARAM lParam) {
    if (cbt_hooks.empty()) return 0;
    return cbt_hooks.front().proc(code, wParam, lParam);
}

}  // namespace win32_internal

using namespace win32_internal;

namespace win32_test {

std::vector<HWND> top_level_windows() {
    std::vector<HWND> list;
    for (HWND handle : all_windows())
        if (!(find(handle)->style & WS_CHILD)) list.push_back(handle);
    return list;
}

void destroy_all_windows() {
    for (HWND handle : top_level_windows()) DestroyWindow(handle);
    for (HWND handle : all_windows()) DestroyWindow(handle);
}

void paint_pending() {
    for (HWND handle : all_windows()) {
        window* w = find(handle);
        if (!w || !w->needs_paint || !effectively_visible(handle)) continue;
        SendMessageW(handle, WM_PAINT, 0, 0);
        if (window* painted = find(handle)) painted->needs_paint = false;
    }
}

}  // namespace win32_test

extern "C" {

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR text, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                            LPVOID param) {
    const window_class* cls = find_class(class_name);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) && !find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto record = std::make_unique<window>();
    registry& r = windows();
    HWND handle = reinterpret_cast<HWND>(r.next);
    r.next += 0x10;
    record->handle = handle;
    record->cls = cls;
    record->proc = cls->proc;
    record->style = style;
    record->ex_style = ex_style;
    if (text && !IS_INTRESOURCE(text)) record->text = text;  // an ordinal names an image
    record->rect = {x, y, x + width, y + height};
    record->instance = instance;
    if (style & WS_CHILD) {
        record->parent = parent;
        record->id = static_cast<int>(reinterpret_cast<INT_PTR>(menu_or_id));
    } else if (parent) {
        record->owner = GetAncestor(parent, GA_ROOT);
    }
    if (cls->make_state) record->state = cls->make_state();
    r.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(record));
    if (style & WS_CHILD) find(parent)->children.push_back(handle);

    CREATESTRUCTW create{param, instance,   menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                         text,  class_name, ex_style};
    CBT_CREATEWNDW cbt{&create, nullptr};
    auto discard = [&]() {
        if (window* w = find(handle)) {
            remove_child(w->parent, handle);
            windows().windows.erase(reinterpret_cast<uintptr_t>(handle));
        }
    };
    if (call_cbt_hooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt)) !=
        0) {
        discard();
        return nullptr;
    }
    if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendMessageW(handle, WM_NCDESTROY, 0, 0);
        discard();
        return nullptr;
    }
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return find(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    window* w = find(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    call_cbt_hooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(handle), 0);
    // Windows it owns go first, then the window itself, its children, and its last message.
    for (HWND other : all_windows()) {
        window* o = find(other);
        if (o && o->owner == handle) DestroyWindow(other);
    }
    if (IsChild(handle, GetFocus()) || GetFocus() == handle) SetFocus(nullptr);
    SendMessageW(handle, WM_DESTROY, 0, 0);
    if ((w = find(handle))) {
        std::vector<HWND> children = w->children;
        for (HWND child : children) DestroyWindow(child);
    }
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    w = find(handle);
    if (!w) return TRUE;
    HWND owner = w->owner;
    remove_child(w->parent, handle);
    const bool was_active = GetActiveWindow() == handle;
    windows().windows.erase(reinterpret_cast<uintptr_t>(handle));
    if (was_active) SetActiveWindow(find(owner) ? owner : nullptr);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) { return find(handle) ? TRUE : FALSE; }

LRESULT WINAPI SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    window* w = find(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WNDPROC proc = w->proc;
    return proc(handle, message, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(handle, message, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    window* w = find(handle);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_SETTEXT: {
            const wchar_t* text = reinterpret_cast<LPCWSTR>(lParam);
            w->text = text ? text : L"";
            w->needs_paint = true;
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            if (!buffer || wParam == 0) return 0;
            const size_t copied = std::min<size_t>(w->text.size(), wParam - 1);
            std::wmemcpy(buffer, w->text.data(), copied);
            buffer[copied] = L'\0';
            return static_cast<LRESULT>(copied);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) w->needs_paint = true;
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
        case WM_CLOSE: DestroyWindow(handle); return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(handle, WM_CLOSE, 0, 0);
            return 0;
        case WM_HELP: {
            // Help goes up: a child's to its parent, a top-level window's to its owner.
            HWND next = (w->style & WS_CHILD) ? w->parent : w->owner;
            return next ? SendMessageW(next, WM_HELP, wParam, lParam) : TRUE;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
            return 0;
        }
        default: return 0;
    }
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND handle, int index) {
    window* w = find(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index >= 0) {
        auto* dialog = dynamic_cast<dialog_state*>(w->state.get());
        if (!dialog) return 0;
        if (index == DWLP_MSGRESULT) return dialog->msg_result;
        if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(dialog->proc);
        if (index == DWLP_USER) return dialog->user;
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWLP_ID: return w->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
        case GWLP_USERDATA: return w->user_data;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    window* w = find(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtrW(handle, index);
    if (index >= 0) {
        auto* dialog = dynamic_cast<dialog_state*>(w->state.get());
        if (!dialog) return 0;
        if (index == DWLP_MSGRESULT) dialog->msg_result = value;
        if (index == DWLP_DLGPROC) dialog->proc = reinterpret_cast<DLGPROC>(value);
        if (index == DWLP_USER) dialog->user = value;
        return previous;
    }
    switch (index) {
        case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWLP_ID: w->id = static_cast<int>(value); break;
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            w->needs_paint = true;
            break;
        case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
        case GWLP_USERDATA: w->user_data = value; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongW(HWND handle, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(handle, index));
}

LONG WINAPI SetWindowLongW(HWND handle, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(handle, index, value));
}

int WINAPI GetClassNameW(HWND handle, LPWSTR buffer, int size) {
    window* w = find(handle);
    if (!w || !buffer || size <= 0) return 0;
    const std::wstring name = w->cls->name;
    const size_t copied = std::min<size_t>(name.size(), static_cast<size_t>(size) - 1);
    std::wmemcpy(buffer, name.data(), copied);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

BOOL WINAPI SetWindowTextW(HWND handle, LPCWSTR text) {
    if (!find(handle)) return FALSE;
    return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND handle, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = L'\0';
    return static_cast<int>(
        SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND handle) {
    return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
}

HHOOK WINAPI SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
    // Only the hook the class library needs; every hook is the calling thread's.
    if (kind != WH_CBT || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HHOOK handle = reinterpret_cast<HHOOK>(next_hook++);
    cbt_hooks.insert(cbt_hooks.begin(), {handle, proc});
    return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK handle) {
    auto it = std::find_if(cbt_hooks.begin(), cbt_hooks.end(),
                           [handle](const hook& h) { return h.handle == handle; });
    if (it == cbt_hooks.end()) return FALSE;
    cbt_hooks.erase(it);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK handle, int code, WPARAM wParam, LPARAM lParam) {
    auto it = std::find_if(cbt_hooks.begin(), cbt_hooks.end(),
                           [handle](const hook& h) { return h.handle == handle; });
    if (it == cbt_hooks.end() || ++it == cbt_hooks.end()) return 0;
    return it->proc(code, wParam, lParam);
}

}  // extern "C"
