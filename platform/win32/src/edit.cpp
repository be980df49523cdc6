// The edit class (single line): text with a selection and a caret, typing within the text
// limit, and the update and change notifications that every change of the text raises (typing
// and WM_SETTEXT alike; the limit binds typing only).
#include "window_internal.h"

#include <algorithm>

namespace win32_internal {
namespace {

constexpr int default_limit = 30000;
constexpr int no_limit = 0x7FFFFFFE;

struct edit_state : control_state {
    int limit = default_limit;
    int anchor = 0;  // the selection runs from the anchor to the caret
    int caret = 0;
};

int text_length(HWND edit) { return static_cast<int>(find(edit)->text.size()); }

void changed(HWND edit) {
    invalidate(edit);
    notify_command(edit, EN_UPDATE);
    notify_command(edit, EN_CHANGE);
}

// Replaces the selection by the typed text, within the limit. False: nothing changed.
bool replace_selection(HWND edit, edit_state& state, const std::wstring& typed, bool at_limit_only) {
    window* w = find(edit);
    const int start = std::min(state.anchor, state.caret);
    const int end = std::max(state.anchor, state.caret);
    const int length = static_cast<int>(w->text.size()) - (end - start) + static_cast<int>(typed.size());
    if (at_limit_only && length > state.limit) {
        notify_command(edit, EN_MAXTEXT);
        return false;
    }
    w->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), typed);
    state.anchor = state.caret = start + static_cast<int>(typed.size());
    return true;
}

void type_character(HWND edit, edit_state& state, wchar_t c) {
    if (style_of(edit) & ES_READONLY) return;
    if (c == VK_BACK) {
        if (state.anchor == state.caret) {
            if (state.caret == 0) return;
            state.anchor = state.caret - 1;
        }
        replace_selection(edit, state, L"", false);
        changed(edit);
        return;
    }
    if (c < L' ') return;
    if (replace_selection(edit, state, std::wstring(1, c), true)) changed(edit);
}

void move_caret(HWND edit, edit_state& state, WPARAM key) {
    const int length = text_length(edit);
    switch (key) {
        case VK_LEFT:
            state.caret =
                std::max(0, std::min(state.anchor, state.caret) - (state.anchor == state.caret ? 1 : 0));
            break;
        case VK_RIGHT:
            state.caret =
                std::min(length, std::max(state.anchor, state.caret) + (state.anchor == state.caret ? 1 : 0));
            break;
        case VK_HOME: state.caret = 0; break;
        case VK_END: state.caret = length; break;
        default: return;
    }
    state.anchor = state.caret;
}

}  // namespace

std::unique_ptr<control_state> make_edit_state() { return std::make_unique<edit_state>(); }

LRESULT CALLBACK edit_proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = state_of<edit_state>(edit);
    if (!state) return DefWindowProcW(edit, message, wParam, lParam);
    switch (message) {
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            find(edit)->text = text ? text : L"";
            state->anchor = state->caret = 0;
            changed(edit);
            return TRUE;
        }
        case WM_CHAR: type_character(edit, *state, static_cast<wchar_t>(wParam)); return 0;
        case WM_KEYDOWN: move_caret(edit, *state, wParam); return 0;
        case EM_SETSEL: {
            const int length = text_length(edit);
            auto clamp = [length](LPARAM v) { return v < 0 || v > length ? length : static_cast<int>(v); };
            const auto start = static_cast<INT_PTR>(wParam);
            if (start == -1) {
                state->anchor = state->caret;  // deselect, the caret stays
            } else {
                state->anchor = clamp(static_cast<LPARAM>(start));
                state->caret = clamp(lParam);
            }
            invalidate(edit);
            return 0;
        }
        case EM_GETSEL: {
            const int start = std::min(state->anchor, state->caret);
            const int end = std::max(state->anchor, state->caret);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELRESULT(start, end);
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            replace_selection(edit, *state, text ? text : L"", false);
            changed(edit);
            return 0;
        }
        case EM_LIMITTEXT:
            state->limit = wParam == 0 ? no_limit : static_cast<int>(std::min<WPARAM>(wParam, no_limit));
            return 0;
        case EM_GETLIMITTEXT: return state->limit;
        case EM_SCROLLCARET: return TRUE;
        case WM_SETFOCUS: notify_command(edit, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: notify_command(edit, EN_KILLFOCUS); return 0;
        default: return DefWindowProcW(edit, message, wParam, lParam);
    }
}

}  // namespace win32_internal
