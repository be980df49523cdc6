// The combo-box class: a list of entries with texts and item data, a current selection, a
// drop-down list that opens and closes, and owner drawing of fixed-height entries.
//
// A drop-down list (CBS_DROPDOWNLIST) shows the selected entry's text as its own; a user's choice
// in the open list raises CBN_SELENDOK, CBN_CLOSEUP and then CBN_SELCHANGE, also when the mouse
// picks the entry already selected (arrow keys tell only a real change); closing the list without a choice raises CBN_SELENDCANCEL and CBN_CLOSEUP. Selecting
// by program (CB_SETCURSEL, CB_SELECTSTRING) raises nothing. A prefix search for the empty text
// finds no entry.
#include "window_internal.h"

#include <algorithm>
#include <cwctype>

namespace win32_internal {
namespace {

// Height of an owner-drawn entry in pixels unless the owner's WM_MEASUREITEM says otherwise.
constexpr UINT default_item_height = 16;
// Width of the drop-down button at the right of the selection field.
constexpr int button_width = 17;

struct entry {
    std::wstring text;
    ULONG_PTR data = 0;
};

struct combo_state : control_state {
    std::vector<entry> entries;
    int selection = CB_ERR;
    bool dropped = false;
    UINT item_height = default_item_height;
    UINT field_height = default_item_height;
};

DWORD kind(HWND combo) { return style_of(combo) & 0x3u; }
bool owner_drawn(HWND combo) { return (style_of(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

bool begins_with(const std::wstring& text, const wchar_t* prefix, bool exact) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return !exact || i == text.size();
}

// Case-ignoring order of texts, for sorted lists.
bool sorts_before_or_with(const std::wstring& a, const std::wstring& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto x = std::towlower(a[i]);
        const auto y = std::towlower(b[i]);
        if (x != y) return x < y;
    }
    return a.size() <= b.size();
}

int search(const combo_state& state, WPARAM start, LPARAM text, bool exact) {
    const auto* prefix = reinterpret_cast<LPCWSTR>(text);
    const int count = static_cast<int>(state.entries.size());
    if (!prefix || !*prefix || count == 0) return CB_ERR;
    // From the entry after `start` to the end, then from the top back to `start`.
    const int first =
        static_cast<INT_PTR>(start) < 0 || static_cast<int>(start) >= count ? 0 : static_cast<int>(start) + 1;
    for (int step = 0; step < count; ++step) {
        const int i = (first + step) % count;
        if (begins_with(state.entries[static_cast<size_t>(i)].text, prefix, exact)) return i;
    }
    return CB_ERR;
}

void sync_text(HWND combo, const combo_state& state) {
    // The selection field of a drop-down list is the selected entry's text.
    if (kind(combo) != CBS_DROPDOWNLIST) return;
    window* w = find(combo);
    w->text = state.selection >= 0 ? state.entries[static_cast<size_t>(state.selection)].text : L"";
    w->needs_paint = true;
}

int insert(HWND combo, combo_state& state, int at, LPARAM text) {
    entry e;
    if (!owner_drawn(combo) || (style_of(combo) & CBS_HASSTRINGS)) {
        const auto* s = reinterpret_cast<LPCWSTR>(text);
        e.text = s ? s : L"";
    } else {
        e.data = static_cast<ULONG_PTR>(text);  // without strings an entry is its item data
    }
    const int count = static_cast<int>(state.entries.size());
    if (at < 0 || at > count) at = count;
    state.entries.insert(state.entries.begin() + at, e);
    if (state.selection >= at) ++state.selection;
    invalidate(combo);
    return at;
}

void paint(HWND combo, combo_state& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (owner_drawn(combo)) {
        const RECT client = paint.rcPaint;
        const RECT field{3, 3, client.right - 3 - button_width, 3 + static_cast<LONG>(state.field_height)};
        UINT item_state = ODS_COMBOBOXEDIT;
        if (!IsWindowEnabled(combo)) item_state |= ODS_DISABLED;
        if (GetFocus() == combo && !state.dropped) item_state |= ODS_SELECTED | ODS_FOCUS;
        const int selection = state.selection;
        const ULONG_PTR data = selection >= 0 ? state.entries[static_cast<size_t>(selection)].data : 0;
        draw_item(combo, dc, ODT_COMBOBOX, static_cast<UINT>(selection), ODA_DRAWENTIRE, item_state, field,
                  data);
        // The open list shows every entry, the current one selected.
        combo_state* now = state_of<combo_state>(combo);
        for (size_t i = 0; now && now->dropped && i < now->entries.size(); ++i) {
            const LONG top = static_cast<LONG>(i * now->item_height);
            const RECT item{0, top, client.right, top + static_cast<LONG>(now->item_height)};
            const UINT s = static_cast<int>(i) == now->selection ? ODS_SELECTED | ODS_FOCUS : 0;
            draw_item(combo, dc, ODT_COMBOBOX, static_cast<UINT>(i), ODA_DRAWENTIRE, s, item,
                      now->entries[i].data);
            now = state_of<combo_state>(combo);
        }
    }
    EndPaint(combo, &paint);
}

}  // namespace

std::unique_ptr<control_state> make_combo_box_state() { return std::make_unique<combo_state>(); }

bool combo_box_open(HWND combo) {
    auto* state = state_of<combo_state>(combo);
    if (!state || kind(combo) == CBS_SIMPLE) return false;
    SetFocus(combo);
    if ((state = state_of<combo_state>(combo)) && !state->dropped) {
        notify_command(combo, CBN_DROPDOWN);
        if ((state = state_of<combo_state>(combo))) {
            state->dropped = true;
            invalidate(combo);
        }
    }
    return state != nullptr;
}

bool combo_box_pick(HWND combo, int index) {
    if (!combo_box_open(combo)) return false;
    auto* state = state_of<combo_state>(combo);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) return false;
    state->selection = index;
    state->dropped = false;
    sync_text(combo, *state);
    notify_command(combo, CBN_SELENDOK);
    notify_command(combo, CBN_CLOSEUP);
    notify_command(combo, CBN_SELCHANGE);
    return true;
}

bool combo_box_close(HWND combo) {
    auto* state = state_of<combo_state>(combo);
    if (!state || !state->dropped) return false;
    state->dropped = false;
    invalidate(combo);
    notify_command(combo, CBN_SELENDCANCEL);
    notify_command(combo, CBN_CLOSEUP);
    return true;
}

LRESULT CALLBACK combo_box_proc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = state_of<combo_state>(combo);
    if (!state) return DefWindowProcW(combo, message, wParam, lParam);
    const int count = static_cast<int>(state->entries.size());
    auto valid = [count](WPARAM i) {
        return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < count;
    };
    switch (message) {
        case WM_CREATE:
            if (owner_drawn(combo)) {
                // The owner says how high the entries and the selection field are.
                window* w = find(combo);
                MEASUREITEMSTRUCT measure{
                    ODT_COMBOBOX, static_cast<UINT>(w->id), 0, 0, default_item_height, 0};
                SendMessageW(w->parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
                if ((state = state_of<combo_state>(combo))) state->item_height = measure.itemHeight;
                measure.itemID = static_cast<UINT>(-1);
                measure.itemHeight = default_item_height;
                if ((w = find(combo)))
                    SendMessageW(w->parent, WM_MEASUREITEM, measure.CtlID,
                                 reinterpret_cast<LPARAM>(&measure));
                if ((state = state_of<combo_state>(combo))) state->field_height = measure.itemHeight;
            }
            return 0;
        case CB_ADDSTRING: {
            int at = count;
            if ((style_of(combo) & CBS_SORT) && lParam) {
                const std::wstring text = reinterpret_cast<LPCWSTR>(lParam);
                at = 0;
                while (at < count && sorts_before_or_with(state->entries[static_cast<size_t>(at)].text, text))
                    ++at;
            }
            return insert(combo, *state, at, lParam);
        }
        case CB_INSERTSTRING:
            return insert(combo, *state, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam);
        case CB_DELETESTRING:
            if (!valid(wParam)) return CB_ERR;
            state->entries.erase(state->entries.begin() + static_cast<INT_PTR>(wParam));
            if (state->selection == static_cast<int>(wParam))
                state->selection = CB_ERR;
            else if (state->selection > static_cast<int>(wParam))
                --state->selection;
            sync_text(combo, *state);
            return count - 1;
        case CB_RESETCONTENT:
            state->entries.clear();
            state->selection = CB_ERR;
            sync_text(combo, *state);
            invalidate(combo);
            return CB_OKAY;
        case CB_GETCOUNT: return count;
        case CB_GETCURSEL: return state->selection;
        case CB_SETCURSEL:
            state->selection = valid(wParam) ? static_cast<int>(wParam) : CB_ERR;
            sync_text(combo, *state);
            invalidate(combo);
            return state->selection;
        case CB_GETLBTEXT: {
            if (!valid(wParam)) return CB_ERR;
            const std::wstring& text = state->entries[wParam].text;
            if (auto* buffer = reinterpret_cast<LPWSTR>(lParam)) {
                std::wmemcpy(buffer, text.c_str(), text.size() + 1);
            }
            return static_cast<LRESULT>(text.size());
        }
        case CB_GETLBTEXTLEN:
            return valid(wParam) ? static_cast<LRESULT>(state->entries[wParam].text.size()) : CB_ERR;
        case CB_GETITEMDATA:
            return valid(wParam) ? static_cast<LRESULT>(state->entries[wParam].data) : CB_ERR;
        case CB_SETITEMDATA:
            if (!valid(wParam)) return CB_ERR;
            state->entries[wParam].data = static_cast<ULONG_PTR>(lParam);
            invalidate(combo);
            return CB_OKAY;
        case CB_FINDSTRING: return search(*state, wParam, lParam, false);
        case CB_FINDSTRINGEXACT: return search(*state, wParam, lParam, true);
        case CB_SELECTSTRING: {
            const int found = search(*state, wParam, lParam, false);
            if (found != CB_ERR) {
                state->selection = found;
                sync_text(combo, *state);
                invalidate(combo);
            }
            return found;
        }
        case CB_SHOWDROPDOWN:
            return wParam ? (combo_box_open(combo) ? TRUE : FALSE) : (combo_box_close(combo), TRUE);
        case CB_GETDROPPEDSTATE: return state->dropped ? TRUE : FALSE;
        case CB_SETITEMHEIGHT:
            if (static_cast<INT_PTR>(wParam) == -1)
                state->field_height = static_cast<UINT>(lParam);
            else
                state->item_height = static_cast<UINT>(lParam);
            invalidate(combo);
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            return static_cast<INT_PTR>(wParam) == -1 ? state->field_height : state->item_height;
        case WM_SETTEXT:
            // A drop-down list has no text of its own to set.
            if (kind(combo) == CBS_DROPDOWNLIST) return CB_ERR;
            return DefWindowProcW(combo, message, wParam, lParam);
        case WM_KEYDOWN: {
            // On a closed list the arrow keys move the selection at once.
            if (state->dropped || count == 0) return 0;
            int next = state->selection;
            if (wParam == VK_DOWN) next = next < 0 ? 0 : std::min(next + 1, count - 1);
            if (wParam == VK_UP) next = next < 0 ? 0 : std::max(next - 1, 0);
            if (wParam == VK_HOME) next = 0;
            if (wParam == VK_END) next = count - 1;
            if (next == state->selection) return 0;
            state->selection = next;
            sync_text(combo, *state);
            notify_command(combo, CBN_SELCHANGE);
            return 0;
        }
        case WM_KILLFOCUS:
            if (state->dropped) combo_box_close(combo);
            notify_command(combo, CBN_KILLFOCUS);
            return 0;
        case WM_SETFOCUS: notify_command(combo, CBN_SETFOCUS); return 0;
        case WM_PAINT: paint(combo, *state); return 0;
        default: return DefWindowProcW(combo, message, wParam, lParam);
    }
}

}  // namespace win32_internal
