// The driver's dialogs as the scripted user sees them.
#include "dialog_view.h"

#include <windows.h>

#include <commctrl.h>
#include <scripted_user.h>

#include <vector>

#include "driver_module_ids.h"
#include "text.h"
#include "text_lines.h"

namespace korva_plot {

// Each '"' or '\' is preceded by a backslash, and a line break becomes a two-character escape.
// Only then does shown() treat what remains, so the added backslashes pass through with the text.
// Example: a"b followed by a line break and c becomes "a\"b\nc".
std::string quoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return '"' + shown(out) + '"';
}

std::string quoted(const std::wstring& text) { return quoted(narrow(text)); }

namespace {

// The BS_ button types are numbered values, not bit flags, so the style is masked with BS_TYPEMASK
// and compared. Radio buttons count as check buttons here because they also carry a checked state.
bool is_check_button(DWORD style) {
    const DWORD type = style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool is_option_button(DWORD style) {
    const DWORD type = style & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// What the user calls the control.
std::string kind_of(const scripted_user::dialog& user, int id) {
    // The order of the Button tests matters: a radio button also passes is_check_button, so the
    // option test must come first. A class that is not in the list is shown under its own class
    // name.
    const std::wstring kind = user.class_name(id);
    if (kind == L"Button") {
        const DWORD style = user.style(id);
        if ((style & BS_TYPEMASK) == BS_GROUPBOX) return "group box";
        if (is_option_button(style)) return "option button";
        if (is_check_button(style)) return "check box";
        return "button";
    }
    if (kind == L"ComboBox") return "list";
    if (kind == L"Edit") return "edit";
    if (kind == L"Static") return "text";
    if (kind == TRACKBAR_CLASSW) return "slider";
    return narrow(kind);
}

// The action that works on the control's kind, for a script that used another.
std::string action_for(const scripted_user::dialog& user, int id) {
    // The hint is chosen by kind_of's words. A group box, text, plain button or unknown class all
    // fall through to the click hint.
    const std::string kind = kind_of(user, id);
    const std::string number = std::to_string(id);
    if (kind == "list") return "'choose " + number + " TEXT' or 'choose " + number + " #N' picks its entries";
    if (kind == "edit") return "'type " + number + " TEXT' types into it";
    if (kind == "slider") return "'slider " + number + " N' moves it";
    if (kind == "check box" || kind == "option button") return "'check " + number + " on|off' sets it";
    return "'click " + number + "' clicks it";
}

// Numbers the entries from #0, the same positions that 'choose ID #N' takes. Example: two entries
// A and B give '#0 "A", #1 "B"'.
std::string entry_list(const std::vector<std::wstring>& entries) {
    std::string list;
    for (std::size_t i = 0; i < entries.size(); ++i)
        list += (i ? ", " : "") + ("#" + std::to_string(i) + " ") + quoted(entries[i]);
    return list;
}

// The control an action works on, or 0 for the dialog itself.
int target_of(const Script_Action& action) {
    // OK, Cancel and Help map to their fixed button numbers, so why_not checks those buttons like
    // any other. Actions that target no control return 0, which why_not lets through.
    switch (action.kind) {
        case Action_Kind::click:
        case Action_Kind::check:
        case Action_Kind::choose_text:
        case Action_Kind::choose_position:
        case Action_Kind::type:
        case Action_Kind::slider: return action.id;
        case Action_Kind::ok: return IDOK;
        case Action_Kind::cancel: return IDCANCEL;
        case Action_Kind::help: return IDC_HELP_BUTTON;
        default: return 0;
    }
}

// Why the control does not take the action's kind; empty when it does.
std::string wrong_kind(const scripted_user::dialog& user, const Script_Action& action) {
    // Besides a mismatch of kind, a check to off on an option button that is already ticked is
    // refused, because clicking it leaves it ticked.
    const int id = action.id;
    const std::string kind = kind_of(user, id);
    const auto not_a = [&](const std::string& wanted) {
        return describe_control(user, id) + " is not " + wanted + " (" + action_for(user, id) + ")";
    };
    switch (action.kind) {
        case Action_Kind::check:
            if (kind != "check box" && kind != "option button") return not_a("a check box or option button");
            if (kind == "option button" && !action.on && user.checked(id))
                return describe_control(user, id) +
                       " is ticked, and clicking an option button does not untick it: tick another option of its group";
            return "";
        case Action_Kind::choose_text:
        case Action_Kind::choose_position: {
            if (kind != "list") return not_a("a list");
            const std::vector<std::wstring> entries = user.entries(id);
            if (entries.empty()) return describe_control(user, id) + " has no entries";
            if (action.kind == Action_Kind::choose_position) {
                // Example: a list of 3 entries and #3 fails with 'has 3 entries (#0 to #2), no
                // #3'.
                if (action.number < static_cast<int>(entries.size())) return "";
                return describe_control(user, id) + " has " + std::to_string(entries.size()) + " entries (#0 to #" +
                       std::to_string(entries.size() - 1) + "), no #" + std::to_string(action.number);
            }
            // An entry must equal the widened script text exactly: whole string and same case.
            for (const std::wstring& entry : entries)
                if (entry == widen(action.text)) return "";
            return describe_control(user, id) + " has no entry " + quoted(action.text) +
                   "; its entries: " + entry_list(entries);
        }
        case Action_Kind::type: return kind == "edit" ? "" : not_a("an edit");
        case Action_Kind::slider: return kind == "slider" ? "" : not_a("a slider");
        default: return "";
    }
}

}  // namespace

// Walks the dialog's child windows in the order GetWindow returns them.
void show_dialog(const scripted_user::dialog& user, std::ostream& out) {
    out << "dialog " << quoted(user.caption()) << '\n';
    for (HWND child = GetWindow(user.window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // Several windows can share one number, such as labels. Only the window that user.control
        // returns for that number is read through the scripted user; the others are read directly
        // with Win32 calls.
        if (user.control(id) != child) {
            // One of several controls of one identifier (labels, frames): only its own text.
            wchar_t kind[64] = {}, text[512] = {};
            GetClassNameW(child, kind, 64);
            GetWindowTextW(child, text, 512);
            out << "  " << id << ' ' << narrow(kind);
            if (!IsWindowVisible(child)) out << " hidden";
            if (!IsWindowEnabled(child)) out << " disabled";
            out << ' ' << quoted(text) << '\n';
            continue;
        }
        const std::wstring kind = user.class_name(id);
        out << "  " << id << ' ' << narrow(kind);
        if (!user.visible(id)) out << " hidden";
        if (!user.enabled(id)) out << " disabled";
        if (kind == L"Button" && is_check_button(user.style(id)))
            out << (user.check(id) == BST_CHECKED ? " checked" : user.check(id) == BST_INDETERMINATE ? " indeterminate"
                                                                                                     : " unchecked");
        if (kind == L"ComboBox") {
            const int selected = user.selection(id);
            const std::vector<std::wstring> entries = user.entries(id);
            out << " entries " << entries.size();
            // A selection outside the entries, such as -1 for none selected, prints 'selected
            // none' instead of indexing the vector.
            if (selected >= 0 && selected < static_cast<int>(entries.size()))
                out << " selected " << selected << ' ' << quoted(entries[selected]);
            else
                out << " selected none";
        } else if (kind == TRACKBAR_CLASSW) {
            out << " position " << user.slider_position(id);
        } else {
            out << ' ' << quoted(user.text(id));
        }
        out << '\n';
    }
}

// Lists, edits and sliders are named by kind and number only, since their text is their value.
// Other controls add their caption with line breaks removed, without a space: "Reset To" with a
// break before "Defaults" becomes "Reset ToDefaults". An empty caption leaves just kind and
// number.
std::string describe_control(const scripted_user::dialog& user, int id) {
    const std::string kind = kind_of(user, id);
    const std::string name = "the " + kind + ' ' + std::to_string(id);
    if (kind == "list" || kind == "edit" || kind == "slider") return name;
    // A caption of two lines reads as one.
    std::wstring one_line;
    for (wchar_t c : user.text(id))
        if (c != L'\n' && c != L'\r') one_line += c;
    return one_line.empty() ? name : name + ' ' + quoted(one_line);
}

std::string why_not(const scripted_user::dialog& user, const Script_Action& action) {
    // Close is refused only when the dialog window has no WS_SYSMENU style.
    if (action.kind == Action_Kind::close && !(GetWindowLongW(user.window(), GWL_STYLE) & WS_SYSMENU))
        return "the dialog has no close box";
    // The checks run in a fixed order (exists, visible, enabled, kind), and the first failure is
    // the one reported. A hidden control of the wrong kind is therefore reported as hidden.
    const int id = target_of(action);
    if (id == 0) return "";
    if (!user.exists(id)) {
        if (action.kind == Action_Kind::help) return "the dialog has no Help button (control " + std::to_string(id) + ")";
        return "the dialog has no control " + std::to_string(id);
    }
    if (!user.visible(id)) return describe_control(user, id) + " is hidden";
    if (!user.enabled(id)) return describe_control(user, id) + " is disabled";
    return wrong_kind(user, action);
}

}  // namespace korva_plot
