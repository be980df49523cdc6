// Internal to the Windows stand-in: the window records behind HWNDs, the window classes with
// their procedures and per-window state, and the helpers the controls share.
//
// The window system belongs to the one user-interface thread that uses it: nothing is locked.
// A window procedure may destroy windows, so code looks a record up again after every message it
// sends.
#pragma once

#include <commctrl.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace win32_internal {

// What a window class keeps per window beyond the common record.
struct control_state {
    virtual ~control_state() = default;
};

struct window_class {
    const wchar_t* name;
    WNDPROC proc;
    std::unique_ptr<control_state> (*make_state)();  // null: the class keeps nothing
};

struct window {
    HWND handle = nullptr;
    const window_class* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    int id = 0;
    std::wstring text;
    HWND parent = nullptr;       // of a child window
    HWND owner = nullptr;        // of a top-level window
    std::vector<HWND> children;  // in creation (template, tab) order
    RECT rect{};                 // in the parent's client pixels; a top-level window's in screen pixels
    HINSTANCE instance = nullptr;
    HFONT font = nullptr;
    LONG_PTR user_data = 0;
    bool needs_paint = true;
    bool destroying = false;
    std::unique_ptr<control_state> state;
};

// The record of a live window; null for anything else.
window* find(HWND handle);

template <class State>
State* state_of(HWND handle) {
    window* w = find(handle);
    return w ? dynamic_cast<State*>(w->state.get()) : nullptr;
}

// Every live window, oldest first.
std::vector<HWND> all_windows();

// A registered class by name (case ignored, as Windows does).
const window_class* find_class(LPCWSTR name);

// The window's class style bits: BS_TYPEMASK and the like read from here.
DWORD style_of(HWND handle);

// The window and all its ancestors are enabled / visible.
bool effectively_enabled(HWND handle);
bool effectively_visible(HWND handle);

void invalidate(HWND handle);

// A control's notifications to its parent: WM_COMMAND with the code, and WM_NOTIFY with the
// header filled in (the parent's answer is returned).
void notify_command(HWND control, UINT code);
LRESULT notify(HWND control, NMHDR& header, UINT code);

// Sends WM_DRAWITEM for an owner-drawn control to its parent, with a context for the control.
void draw_item(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& rect,
               ULONG_PTR data);

// The controls of a dialog's group that the control belongs to: from the nearest control with
// WS_GROUP at or before it to the last one before the next group starts.
std::vector<HWND> group_of(HWND dialog, HWND control);

// The dialog units of the stand-in's fixed-pitch font model in pixels.
int dialog_x_to_pixels(int x);
int dialog_y_to_pixels(int y);

// Graphics objects the window system needs.
HFONT create_font(LPCWSTR face, int point_size, int weight, bool italic, int charset);
HDC create_window_dc(HWND window, bool for_paint);

// Runs the computer-based-training hooks of the calling thread; non-zero refuses the action.
LRESULT call_cbt_hooks(int code, WPARAM wParam, LPARAM lParam);

// The built-in classes' procedures.
LRESULT CALLBACK button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK combo_box_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK trackbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK progress_proc(HWND, UINT, WPARAM, LPARAM);
std::unique_ptr<control_state> make_button_state();
std::unique_ptr<control_state> make_edit_state();
std::unique_ptr<control_state> make_static_state();
std::unique_ptr<control_state> make_combo_box_state();
std::unique_ptr<control_state> make_trackbar_state();
std::unique_ptr<control_state> make_progress_state();
std::unique_ptr<control_state> make_dialog_state();

// A dialog window's own part.
struct dialog_state : control_state {
    DLGPROC proc = nullptr;
    LONG_PTR msg_result = 0;
    LONG_PTR user = 0;
    HFONT font = nullptr;  // created from the template, deleted with the dialog
    int default_id = 0;    // DM_SETDEFID; 0: the template's default push button
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
};

// The user's gestures that have no window message of their own in the stand-in (they would be
// mouse input on a drop-down list or a slider's thumb).
bool combo_box_open(HWND combo);
bool combo_box_pick(HWND combo, int index);
bool combo_box_close(HWND combo);
bool trackbar_drag(HWND slider, const std::vector<int>& positions);

}  // namespace win32_internal
