// The scripted user: the only user the headless window system has. Tests (and korva-plot) queue
// scripts; every modal run (dialog, file dialog, message box, colour picker, and what other
// stand-ins add) takes the next script of its kind from the front of the queue and plays it. A
// dialog's script reads the controls and acts on them as a user would, through the controls' own
// behaviour and the dialog's message routing.
//
// Without a script: a dialog ends as Cancel (the Escape key), a file dialog or colour picker is
// cancelled, a message box gets IDOK (or the handler of win32_test.h answers it). A dialog script
// that returns without ending its dialog is likewise ended with the Escape key. What cannot
// happen with a real user (acting on a dialog that has ended, a dialog that refuses to end, a
// file that must exist and does not, a folder to save into that does not) is logged as a problem,
// and the run goes on as the Windows dialog would.
#pragma once

#include <win32_test.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scripted_user {

// A running (or any other) dialog as its user sees it. Controls are named by identifier; a
// reading of a control that does not exist gives the empty value, an action on it does nothing
// and answers false. Actions answer false also when the user could not do them: a hidden or
// disabled control (or one in a disabled window), a control of the wrong kind.
class WIN32_API dialog {
public:
    explicit dialog(HWND window) : m_window(window) {}

    HWND window() const { return m_window; }
    HWND control(int id) const;
    std::wstring caption() const;
    bool ended() const;  // EndDialog has been called, or the window is gone

    // Reading
    std::wstring text(int id) const;
    std::wstring class_name(int id) const;
    DWORD style(int id) const;
    RECT rect(int id) const;  // in the dialog's client pixels
    bool exists(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    bool focused(int id) const;
    int check(int id) const;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    bool checked(int id) const { return check(id) == BST_CHECKED; }
    std::vector<std::wstring> entries(int id) const;  // a combo box's list
    int selection(int id) const;                      // CB_ERR for none
    ULONG_PTR item_data(int id, int index) const;
    bool dropped(int id) const;
    int slider_position(int id) const;
    std::pair<int, int> slider_range(int id) const;
    int slider_page_size(int id) const;
    int slider_tick_count(int id) const;
    std::pair<int, int> edit_selection(int id) const;
    int edit_limit(int id) const;
    int progress_position(int id) const;
    std::pair<int, int> progress_range(int id) const;
    std::vector<int> control_ids() const;  // in template (tab) order

    // Acting
    bool click(int id);                              // a button (or a static, an edit: focus)
    bool choose(int id, int index);                  // drop the list open, click the entry
    bool choose(int id, const std::wstring& entry);  // the entry with exactly this text
    bool open_list(int id);
    bool close_list(int id);                                      // close without choosing (click outside)
    bool type(int id, const std::wstring& keys);                  // select the whole text, then type
    bool keys(int id, const std::wstring& keys);                  // type at the caret; L'\b' is Backspace
    bool key(int id, UINT virtual_key);                           // a key pressed and released on the control
    bool drag_slider(int id, const std::vector<int>& positions);  // press, move, release
    bool ok() { return click(IDOK); }
    bool cancel() { return click(IDCANCEL); }
    bool press_enter();
    bool press_escape();
    bool press_f1();
    bool close_box();  // false when the dialog has no system menu

private:
    bool can_act(HWND control) const;

    HWND m_window;
};

// What a file dialog asked for.
struct file_dialog_request {
    bool save = false;
    HWND owner = nullptr;
    std::wstring title;
    std::vector<std::pair<std::wstring, std::wstring>> filters;  // description, pattern
    DWORD filter_index = 0;
    std::wstring initial_folder;
    std::wstring file_name;  // proposed
    std::wstring default_extension;
    DWORD flags = 0;
};

// The user's answer: OK with the chosen full path, or Cancel.
struct file_dialog_answer {
    bool ok = false;
    std::wstring path;
};

// What the file dialog makes of a typed path: the path it hands back, or why it refuses it (in the
// dialog's words; the path is then empty). Names are found in any letter case, as the file
// functions find them. A folder's name opens that folder: a save dialog takes its proposed name
// there, an open dialog refuses it as a folder. Otherwise the default extension is added; an open
// dialog that needs an existing file refuses a missing one, a save dialog a folder that does not
// exist. A user then chooses again or cancels; a scripted answer that the dialog refuses is logged
// as a problem and the dialog answers as cancelled.
struct file_dialog_choice {
    std::wstring path;
    std::wstring refusal;  // empty when the dialog takes the path
};
WIN32_API file_dialog_choice file_dialog_choose(const file_dialog_request& request, const std::wstring& typed);

// What the colour picker was asked: the class library's device-context object it was given to
// draw with (and that object's context), the index shown as current, the number of colours
// offered, and the two further arguments.
struct color_picker_request {
    const void* dc_object = nullptr;
    HDC dc = nullptr;
    int current = 0;
    int count = 0;
    int reserved1 = 0;
    int reserved2 = 0;
};

// Any script of the queue; the stand-ins define the kinds.
struct WIN32_API script {
    virtual ~script();
};

// Queues a script for the next modal run of its kind.
WIN32_API void queue(std::shared_ptr<script> next);
WIN32_API void queue_dialog(std::function<void(dialog&)> play);
WIN32_API void queue_message_box(int answer);
WIN32_API void queue_message_box(std::function<int(const win32_test::message_box_record&)> answer);
WIN32_API void queue_file_dialog(std::function<file_dialog_answer(const file_dialog_request&)> answer);
WIN32_API void queue_file_dialog(const std::wstring& chosen_path);  // OK with this path
WIN32_API void queue_file_dialog_cancel();
// The colour picker's user: picks an index (the picker answers it as it is), or cancels (the
// picker answers the index it showed as current).
WIN32_API void queue_color_picker(std::function<int(const color_picker_request&)> answer);
WIN32_API void queue_color_picker(int index);
WIN32_API void queue_color_picker_cancel();

// Plays the colour picker's modal run: the next colour-picker script's answer, without one a
// cancel. The picker module calls it.
WIN32_API int play_color_picker(const color_picker_request& request);

// The first script of the queue that the matcher accepts (it leaves the queue), else null: each
// kind keeps its own order, whatever stands ready for other kinds of window. Modal runs of other
// stand-ins take their scripts with this.
WIN32_API std::shared_ptr<script> take_if(const std::function<bool(const script&)>& matches);
template <class Script>
std::shared_ptr<Script> take() {
    return std::static_pointer_cast<Script>(
        take_if([](const script& s) { return dynamic_cast<const Script*>(&s) != nullptr; }));
}

// Runs a dialog's modal loop: plays the next dialog script (or Escape) until EndDialog.
WIN32_API void run_modal(HWND dialog_window);

// Scripts still waiting, what went wrong, and every file dialog and colour picker shown so far.
WIN32_API size_t unplayed();
WIN32_API std::vector<std::wstring> problems();
WIN32_API void add_problem(const std::wstring& problem);
WIN32_API std::vector<file_dialog_request> file_dialogs();
WIN32_API std::vector<color_picker_request> color_pickers();

// Empties the queue, the problems and the logs of file dialogs and colour pickers.
WIN32_API void reset();

}  // namespace scripted_user
