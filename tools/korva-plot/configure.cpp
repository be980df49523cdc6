// korva-plot configure: the host's Custom Properties command, with a scripted user.
#include "configure.h"

#include <windows.h>

#include <commctrl.h>
#include <devmodel9.h>
#include <scripted_user.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver_module_ids.h"
#include "text.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

constexpr struct {
    const char* word;
    Action_Kind kind;
} plain_actions[] = {{"ok", Action_Kind::ok},         {"cancel", Action_Kind::cancel}, {"escape", Action_Kind::escape},
                     {"enter", Action_Kind::enter},   {"close", Action_Kind::close},   {"help", Action_Kind::help},
                     {"f1", Action_Kind::f1},         {"show", Action_Kind::show},
                     {"file-cancel", Action_Kind::file_cancel}, {"color-cancel", Action_Kind::color_cancel},
                     {"reopen", Action_Kind::reopen}};

constexpr struct {
    const char* word;
    int answer;
} message_box_answers[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};

bool ends_dialog(Action_Kind kind) {
    return kind == Action_Kind::ok || kind == Action_Kind::cancel || kind == Action_Kind::escape ||
           kind == Action_Kind::enter || kind == Action_Kind::close;
}

int control_id(const std::string& text, const std::string& where, const std::string& action) {
    long value = 0;
    if (!parse_long(text, value) || value < INT_MIN || value > INT_MAX)
        throw Usage_Error(where + ": '" + action + "' takes a control identifier (a number), not '" + text + "'");
    return static_cast<int>(value);
}

// The words of an action: the first two and the rest of the line.
void split(const std::string& text, std::string& first, std::string& second, std::string& rest) {
    std::istringstream in(text);
    in >> first >> second;
    std::getline(in, rest);
    const std::size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? std::string() : rest.substr(start);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
}

std::string quoted(const std::wstring& text) {
    std::string out = "\"";
    for (char c : narrow(text)) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + '"';
}

bool is_check_button(DWORD style) {
    const DWORD type = style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The dialog's controls as the user sees them, one a line in tab order.
void show_dialog(const scripted_user::dialog& user, std::ostream& out) {
    out << "dialog " << quoted(user.caption()) << '\n';
    for (HWND child = GetWindow(user.window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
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

bool act(scripted_user::dialog& user, const Script_Action& action, std::ostream& out) {
    switch (action.kind) {
        case Action_Kind::click: return user.click(action.id);
        case Action_Kind::check:
            return user.checked(action.id) == action.on || (user.click(action.id) && user.checked(action.id) == action.on);
        case Action_Kind::choose_text: return user.choose(action.id, widen(action.text));
        case Action_Kind::choose_position: return user.choose(action.id, action.number);
        case Action_Kind::type: return user.type(action.id, widen(action.text));
        case Action_Kind::slider: return user.drag_slider(action.id, {action.number});
        case Action_Kind::ok: return user.ok();
        case Action_Kind::cancel: return user.cancel();
        case Action_Kind::escape: return user.press_escape();
        case Action_Kind::enter: return user.press_enter();
        case Action_Kind::close: return user.close_box();
        case Action_Kind::help: return user.click(IDC_HELP_BUTTON);
        case Action_Kind::f1: return user.press_f1();
        case Action_Kind::show: show_dialog(user, out); return true;
        case Action_Kind::file: scripted_user::queue_file_dialog(widen(action.text)); return true;
        case Action_Kind::file_cancel: scripted_user::queue_file_dialog_cancel(); return true;
        case Action_Kind::answer: scripted_user::queue_message_box(action.number); return true;
        case Action_Kind::color: scripted_user::queue_color_picker(action.number); return true;
        case Action_Kind::color_cancel: scripted_user::queue_color_picker_cancel(); return true;
        case Action_Kind::reopen: return false;  // played between openings, never on a dialog
    }
    return false;
}

// Plays one script over the dialog and every dialog that an action of it opens (Paper Config):
// an action acts on the dialog open at that moment, as the user's would. Each dialog that
// opens takes the actions from where the one below it stopped.
struct Script_Player {
    Script_Player(const std::vector<const Script_Action*>& actions, std::ostream& output)
        : script(actions), out(output) {}

    const std::vector<const Script_Action*>& script;
    std::ostream& out;
    std::size_t next = 0;
    bool ran = false;
    std::string failed;  // the script's action that the user could not do

    void play(scripted_user::dialog& user) {
        ran = true;
        // Ready for a dialog that the next action may open; one stays queued while none opens.
        scripted_user::queue_dialog([this](scripted_user::dialog& opened) { play(opened); });
        while (failed.empty() && next < script.size()) {
            const Script_Action& action = *script[next++];
            if (ends_dialog(action.kind)) show_dialog(user, out);
            out << "> " << action.source << '\n';
            if (!act(user, action, out)) {
                failed = action.where + ": the user could not do '" + action.source + "'";
                return;
            }
            if (user.ended()) return;
        }
        // Left open, the dialog is ended with the Escape key, as the user leaves it.
        if (failed.empty()) {
            show_dialog(user, out);
            out << "> escape (the script's end)\n";
        }
    }
};

// The custom items the configuration holds, as korva-plot writes them.
std::vector<Custom_Item> stored_items(MX_Plotter_Definition& definition) {
    std::vector<Custom_Item> items;
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Custom_Configurations> custom =
        configuration ? configuration->get_custom_configuration() : MX_Smart_Pointer<MX_Custom_Configurations>();
    if (!custom) return items;
    for (int i = 0; i < custom->count(); ++i) {
        MX_Smart_Pointer<MX_Custom_Config_Item> item = custom->at(i);
        MX_Smart_Pointer<MX_Custom_Data> data = item ? item->get_data() : MX_Smart_Pointer<MX_Custom_Data>();
        if (!data) continue;
        Custom_Item stored;
        stored.name = narrow(item->name().str());
        if (data->kind() == MX_Custom_Boolean)
            stored.value = static_cast<const MX_Std_Boolean_Custom_Data&>(*data).get_value() ? 1 : 0;
        else if (data->kind() == MX_Custom_Long)
            stored.value = static_cast<const MX_Std_Long_Custom_Data&>(*data).get_value();
        else
            continue;
        items.push_back(stored);
    }
    return items;
}

}  // namespace

Script_Action parse_action(const std::string& text, const std::string& where) {
    Script_Action action;
    action.source = text;
    action.where = where;
    std::string word, second, rest;
    split(text, word, second, rest);
    for (const auto& plain : plain_actions)
        if (word == plain.word) {
            if (!second.empty()) throw Usage_Error(where + ": '" + word + "' takes nothing more, not '" + text + "'");
            action.kind = plain.kind;
            return action;
        }
    auto need = [&](bool ok, const std::string& form) {
        if (!ok) throw Usage_Error(where + ": '" + text + "' is not of the form '" + form + "'");
    };
    if (word == "file") {
        std::string path = text.substr(text.find("file") + 4);
        const std::size_t start = path.find_first_not_of(" \t");
        need(start != std::string::npos, "file PATH");
        action.kind = Action_Kind::file;
        action.text = path.substr(start);
        return action;
    }
    if (word == "color") {
        long index = -1;
        need(rest.empty() && parse_long(second, index) && index >= 0 && index <= 255, "color INDEX (0 to 255)");
        action.kind = Action_Kind::color;
        action.number = static_cast<int>(index);
        return action;
    }
    if (word == "answer") {
        need(rest.empty(), "answer ok|cancel|yes|no");
        for (const auto& known : message_box_answers)
            if (second == known.word) {
                action.kind = Action_Kind::answer;
                action.number = known.answer;
                return action;
            }
        need(false, "answer ok|cancel|yes|no");
    }
    if (word == "click") {
        need(!second.empty() && rest.empty(), "click ID");
        action.kind = Action_Kind::click;
    } else if (word == "check") {
        need(rest == "on" || rest == "off", "check ID on|off");
        action.kind = Action_Kind::check;
        action.on = rest == "on";
    } else if (word == "choose") {
        need(!rest.empty(), "choose ID TEXT or choose ID #POSITION");
        if (rest[0] == '#') {
            action.kind = Action_Kind::choose_position;
            long position = -1;
            need(parse_long(rest.substr(1), position) && position >= 0 && position <= INT_MAX, "choose ID #POSITION");
            action.number = static_cast<int>(position);
        } else {
            action.kind = Action_Kind::choose_text;
            action.text = rest;
        }
    } else if (word == "type") {
        need(!second.empty(), "type ID TEXT");
        action.kind = Action_Kind::type;
        action.text = rest;
    } else if (word == "slider") {
        long position = 0;
        need(parse_long(rest, position) && position >= INT_MIN && position <= INT_MAX, "slider ID POSITION");
        action.kind = Action_Kind::slider;
        action.number = static_cast<int>(position);
    } else {
        throw Usage_Error(where + ": unknown action '" + word +
                          "' (click, check, choose, type, slider, ok, cancel, escape, enter, close, help, f1, show, file,\n"
                          "file-cancel, answer, color, color-cancel, reopen)");
    }
    action.id = control_id(second, where, word);
    return action;
}

std::vector<Script_Action> read_script(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Usage_Error("cannot read the script " + file);
    std::vector<Script_Action> script;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        script.push_back(parse_action(line.substr(start), file + ":" + std::to_string(number)));
    }
    return script;
}

Configure_Ending configure(const Configure_Options& options, std::ostream& out) {
    Plot_Options plot = options.plot;
    std::error_code exists_error;
    if (fs::exists(options.config, exists_error))
        apply_configuration(read_configuration(options.config), options.given, plot);
    if (plot.paper.empty())
        throw Usage_Error("no paper given: " + options.config + " does not exist yet, so --paper NAME is needed");

    // The openings of the dialog: each `reopen` starts the next.
    std::vector<std::vector<const Script_Action*>> openings(1);
    std::vector<const Script_Action*> reopens;
    for (const Script_Action& action : options.script) {
        if (action.kind == Action_Kind::reopen) {
            openings.emplace_back();
            reopens.push_back(&action);
        } else {
            openings.back().push_back(&action);
        }
    }

    Configure_Ending ending = Configure_Ending::cancelled;
    std::vector<Custom_Item> items;
    std::string failed;                  // the action the user could not do, or one after the dialog ended
    std::string failed_note;             // what the failure left
    with_definition(plot, [&](MX_Plotter_Definition& definition) {
        HWND host = CreateWindowExW(0, L"Static", L"korva-plot", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr, nullptr, nullptr);
        if (!host) throw Plot_Error(Plot_Error::Kind::setup, "cannot create the host window");
        for (std::size_t opening = 0; opening < openings.size() && failed.empty(); ++opening) {
            if (opening > 0) out << "> " << reopens[opening - 1]->source << '\n';
            Script_Player player(openings[opening], out);
            scripted_user::queue_dialog([&](scripted_user::dialog& user) { player.play(user); });
            bool configured = false;
            try {
                configured = definition.CustomConfigure(host) != 0;
            } catch (...) {
                DestroyWindow(host);
                throw;
            }
            // Answers the script queued and no window took are not left for a later run.
            while (scripted_user::take_if([](const scripted_user::script&) { return true; })) {
            }
            if (!player.ran) {
                DestroyWindow(host);
                throw Plot_Error(Plot_Error::Kind::setup, "the driver opened no custom-properties dialog");
            }
            if (!player.failed.empty()) {
                failed = player.failed;
                failed_note = " (the dialog was left with Escape; nothing saved)";
            } else if (player.next < player.script.size()) {
                const Script_Action& action = *player.script[player.next];
                failed = action.where + ": the dialog has ended before '" + action.source + "' (reopen opens it again)";
                failed_note = " (nothing saved)";
            }
            if (configured) ending = Configure_Ending::ok;
        }
        DestroyWindow(host);
        items = stored_items(definition);
    });
    if (!failed.empty()) throw Plot_Error(Plot_Error::Kind::setup, failed + failed_note);

    out << (ending == Configure_Ending::ok ? "OK" : "cancelled") << "; the configuration holds "
        << items.size() << " custom item" << (items.size() == 1 ? "" : "s") << '\n';
    for (const Custom_Item& item : items) out << "  item " << item.name << '=' << item.value << '\n';
    if (ending == Configure_Ending::ok) {
        Plot_Configuration saved;
        saved.paper = plot.paper;
        saved.source = plot.source;
        saved.mode = plot.mode;
        saved.dpi = plot.dpi;
        saved.items = items;
        write_configuration(options.config, saved);
        out << "saved " << options.config << '\n';
    } else {
        out << "nothing saved: " << options.config << " is unchanged\n";
    }
    return ending;
}

}  // namespace korva_plot
