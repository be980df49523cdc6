// `korva-plot configure`: the custom-properties dialog opened on a configuration of korva-plot's
// own, played by a script of user actions (docs/plot-configuration.md), with what the dialog
// showed and what it stored printed, and the items saved on OK.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "plot.h"
#include "plot_configuration.h"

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
    std::string source;   // the action as written, for messages
    std::string where;    // "--do 2" or "FILE:LINE"
};

// One action of the script language; `where` names it in errors. Throws Usage_Error.
Script_Action parse_action(const std::string& text, const std::string& where);
// A script file: one action a line, blank lines and # comments skipped. Throws Usage_Error.
std::vector<Script_Action> read_script(const std::string& file);

struct Configure_Options {
    std::string config;     // the configuration file
    Plot_Options plot;      // driver, paper, source, mode, dpi, items (as given)
    Given_Options given;    // which of them the command line gave
    std::vector<Script_Action> script;
};

// How the dialog ended: ok when any opening ended with OK.
enum class Configure_Ending { ok, cancelled };

// Opens the dialog, plays the script (each `reopen` opens it again), prints on `out`, saves when
// an opening ended with OK. Throws Plot_Error; a script action the user could not do is one, and
// so is an action after the dialog has ended that no `reopen` comes before.
Configure_Ending configure(const Configure_Options& options, std::ostream& out);

}  // namespace korva_plot
