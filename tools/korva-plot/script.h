// The script language of `korva-plot configure` (docs/plot-configuration.md): the user's actions
// on the driver's dialogs, read from --do arguments and --script files.
#pragma once

#include <string>
#include <vector>

namespace korva_plot {

enum class Action_Kind {
    click, check, choose_text, choose_position, type, slider, ok, cancel, escape, enter, close, help, f1, show,
    file, file_cancel, answer,  // answers for the next file dialog or message box the dialog opens
    color, color_cancel,        // and for the next colour picker
    reopen                      // opens the custom properties again once the dialog has ended
};

struct Script_Action {
    Action_Kind kind = Action_Kind::show;
    int id = 0;
    bool on = false;      // check
    int number = 0;       // choose_position, slider, answer, color
    std::string text;     // choose_text, type, file
    std::string source;   // the action as written, as messages show it (shown())
    std::string where;    // "--do 2" or "FILE:LINE"
};

// The actions as a user reads them: the form and what the user does. The usage text and the
// documentation list them in this order.
struct Action_Form {
    const char* form;
    const char* meaning;
};
extern const Action_Form script_actions[];
extern const std::size_t script_action_count;

// The list of the actions for the usage text, wrapped to `width` columns.
std::string script_actions_help(std::size_t width = 80);

// One action of the script language; `where` names it in errors. Throws Usage_Error.
Script_Action parse_action(const std::string& text, const std::string& where);
// A script file: one action a line, blank lines and # comments skipped, a byte-order mark at its
// start passed over. Throws Plot_Error (Kind::setup) naming the file, and its line where a line
// is at fault: a fault of the file, not wrong usage.
std::vector<Script_Action> read_script(const std::string& file);

}  // namespace korva_plot
