// The scripted user's view of a dialog: reading the controls, and acting on them with the
// gestures a user has (clicks, choices in lists, typing, keys, slider drags, closing).
#include "scripted_user_internal.h"
#include "window_internal.h"

namespace scripted_user {
namespace {

using win32_internal::find;
using win32_internal::find_class;

bool is(HWND control, LPCWSTR class_name) {
    win32_internal::window* w = find(control);
    return w && w->cls == find_class(class_name);
}

std::wstring window_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

// Every gesture comes when the loop waits for input, and the loop waits again after it.
template <class Gesture>
bool gesture(Gesture act) {
    scripted_user_internal::idle();
    const bool done = act();
    scripted_user_internal::idle();
    return done;
}

}  // namespace

HWND dialog::control(int id) const { return GetDlgItem(m_window, id); }

std::wstring dialog::caption() const { return window_text(m_window); }

bool dialog::ended() const {
    auto* state = win32_internal::state_of<win32_internal::dialog_state>(m_window);
    return !state || state->ended;
}

std::wstring dialog::text(int id) const {
    HWND c = control(id);
    return c ? window_text(c) : std::wstring();
}

std::wstring dialog::class_name(int id) const {
    wchar_t name[64] = L"";
    GetClassNameW(control(id), name, 64);
    return name;
}

DWORD dialog::style(int id) const { return static_cast<DWORD>(GetWindowLongW(control(id), GWL_STYLE)); }

RECT dialog::rect(int id) const {
    RECT r{}, origin{};
    GetWindowRect(control(id), &r);
    GetWindowRect(m_window, &origin);
    return {r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
}

bool dialog::exists(int id) const { return control(id) != nullptr; }

bool dialog::enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }

bool dialog::visible(int id) const { return (style(id) & WS_VISIBLE) != 0; }

bool dialog::focused(int id) const {
    HWND c = control(id);
    return c && GetFocus() == c;
}

int dialog::check(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, BM_GETCHECK, 0, 0));
}

std::vector<std::wstring> dialog::entries(int id) const {
    std::vector<std::wstring> list;
    HWND c = control(id);
    if (!is(c, L"ComboBox")) return list;
    const auto count = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessageW(c, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(length));
        list.push_back(text);
    }
    return list;
}

int dialog::selection(int id) const {
    HWND c = control(id);
    return is(c, L"ComboBox") ? static_cast<int>(SendMessageW(c, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

ULONG_PTR dialog::item_data(int id, int index) const {
    return static_cast<ULONG_PTR>(
        SendDlgItemMessageW(m_window, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

bool dialog::dropped(int id) const {
    return SendDlgItemMessageW(m_window, id, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

int dialog::slider_position(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, TBM_GETPOS, 0, 0));
}

std::pair<int, int> dialog::slider_range(int id) const {
    return {static_cast<int>(SendDlgItemMessageW(m_window, id, TBM_GETRANGEMIN, 0, 0)),
            static_cast<int>(SendDlgItemMessageW(m_window, id, TBM_GETRANGEMAX, 0, 0))};
}

int dialog::slider_page_size(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, TBM_GETPAGESIZE, 0, 0));
}

int dialog::slider_tick_count(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, TBM_GETNUMTICS, 0, 0));
}

std::pair<int, int> dialog::edit_selection(int id) const {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(m_window, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

int dialog::edit_limit(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, EM_GETLIMITTEXT, 0, 0));
}

int dialog::progress_position(int id) const {
    return static_cast<int>(SendDlgItemMessageW(m_window, id, PBM_GETPOS, 0, 0));
}

std::pair<int, int> dialog::progress_range(int id) const {
    PBRANGE range{};
    SendDlgItemMessageW(m_window, id, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    return {range.iLow, range.iHigh};
}

std::vector<int> dialog::control_ids() const {
    std::vector<int> ids;
    if (win32_internal::window* w = find(m_window))
        for (HWND child : w->children) ids.push_back(GetDlgCtrlID(child));
    return ids;
}

bool dialog::can_act(HWND c) const {
    if (ended()) {
        add_problem(L"a gesture on the dialog \"" + caption() + L"\" after it had ended");
        return false;
    }
    return c && win32_internal::effectively_visible(c) && win32_internal::effectively_enabled(c);
}

bool dialog::click(int id) {
    HWND c = control(id);
    if (!can_act(c)) return false;
    return gesture([c]() {
        if (is(c, L"Button")) {
            SendMessageW(c, BM_CLICK, 0, 0);
        } else if (is(c, L"ComboBox")) {
            return win32_internal::combo_box_open(c);
        } else if (is(c, L"Static")) {
            SendMessageW(c, WM_LBUTTONDOWN, 0, 0);
            SendMessageW(c, WM_LBUTTONUP, 0, 0);
        } else {
            SetFocus(c);
        }
        return true;
    });
}

bool dialog::choose(int id, int index) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, L"ComboBox")) return false;
    return gesture([c, index]() { return win32_internal::combo_box_pick(c, index); });
}

bool dialog::choose(int id, const std::wstring& entry) {
    const std::vector<std::wstring> list = entries(id);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == entry) return choose(id, static_cast<int>(i));
    return false;
}

bool dialog::open_list(int id) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, L"ComboBox")) return false;
    return gesture([c]() { return win32_internal::combo_box_open(c); });
}

bool dialog::close_list(int id) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, L"ComboBox")) return false;
    return gesture([c]() { return win32_internal::combo_box_close(c); });
}

bool dialog::type(int id, const std::wstring& typed) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, L"Edit")) return false;
    gesture([c]() {
        SetFocus(c);
        SendMessageW(c, EM_SETSEL, 0, -1);
        return true;
    });
    return keys(id, typed);
}

bool dialog::keys(int id, const std::wstring& typed) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, L"Edit")) return false;
    if (GetFocus() != c) {
        gesture([c]() {
            SetFocus(c);
            return true;
        });
    }
    for (wchar_t key : typed) {
        if (!IsWindow(c)) return false;
        gesture([c, key]() {
            SendMessageW(c, WM_CHAR, key, 0);
            return true;
        });
    }
    return true;
}

bool dialog::key(int id, UINT virtual_key) {
    HWND c = control(id);
    if (!can_act(c)) return false;
    return gesture([c, virtual_key]() {
        SetFocus(c);
        SendMessageW(c, WM_KEYDOWN, virtual_key, 0);
        if (IsWindow(c)) SendMessageW(c, WM_KEYUP, virtual_key, 0);
        return true;
    });
}

bool dialog::drag_slider(int id, const std::vector<int>& positions) {
    HWND c = control(id);
    if (!can_act(c) || !is(c, TRACKBAR_CLASSW)) return false;
    return gesture([c, &positions]() { return win32_internal::trackbar_drag(c, positions); });
}

bool dialog::press_enter() {
    if (!can_act(m_window)) return false;
    HWND window = m_window;
    return gesture([window]() {
        HWND focus = GetFocus();
        const bool ours = IsChild(window, focus) != FALSE;
        if (ours && is(focus, L"ComboBox") && SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0)) {
            const auto current = SendMessageW(focus, CB_GETCURSEL, 0, 0);
            return current >= 0 ? win32_internal::combo_box_pick(focus, static_cast<int>(current))
                                : win32_internal::combo_box_close(focus);
        }
        int id;
        HWND target;
        const DWORD type = win32_internal::style_of(focus) & BS_TYPEMASK;
        if (ours && is(focus, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
            id = GetDlgCtrlID(focus);
            target = focus;
        } else {
            const LRESULT def = SendMessageW(window, DM_GETDEFID, 0, 0);
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            target = GetDlgItem(window, id);
        }
        if (target && !IsWindowEnabled(target)) return false;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(target));
        return true;
    });
}

bool dialog::press_escape() {
    if (!can_act(m_window)) return false;
    HWND window = m_window;
    return gesture([window]() {
        HWND focus = GetFocus();
        if (IsChild(window, focus) && is(focus, L"ComboBox") && SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0))
            return win32_internal::combo_box_close(focus);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
        return true;
    });
}

bool dialog::press_f1() {
    if (!can_act(m_window)) return false;
    HWND window = m_window;
    return gesture([window]() {
        HWND focus = GetFocus();
        HWND target = IsChild(window, focus) ? focus : window;
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(target), target, 0, {0, 0}};
        SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return true;
    });
}

bool dialog::close_box() {
    if (!can_act(m_window) || !(GetWindowLongW(m_window, GWL_STYLE) & WS_SYSMENU)) return false;
    HWND window = m_window;
    return gesture([window]() {
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    });
}

}  // namespace scripted_user
