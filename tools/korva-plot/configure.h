// `korva-plot configure`: the custom-properties dialog opened on a configuration of korva-plot's
// own, played by a script of user actions (docs/plot-configuration.md), with what the dialog
// showed and what it stored printed, and the items saved on OK.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "plot.h"
#include "plot_configuration.h"
#include "script.h"

namespace korva_plot {

struct Configure_Options {
    std::string config;     // the configuration file
    Plot_Options plot;      // driver, paper, source, mode, dpi, items (as given)
    Given_Options given;    // which of them the command line gave
    std::vector<Script_Action> script;
};

// How the dialog ended: ok when any opening ended with OK.
enum class Configure_Ending { ok, cancelled };

// Opens the dialog, plays the script (each `reopen` opens it again), prints on `out` what each
// action acts on, what the dialogs show and what the configuration holds, and saves when an
// opening ended with OK, saying what that changes in the file. Warnings and notes stand in the
// transcript and go to `err` too. Runs on one driver are one at a time (Driver_Claim); that a run
// waits for another is said on `err`. Throws Plot_Error; a script action the user could not do is
// one (it says why), and so is an action after the dialog has ended that no `reopen` comes before;
// a noted SIGINT or SIGTERM ends the run with Kind::cancelled, before the file is saved.
Configure_Ending configure(const Configure_Options& options, std::ostream& out, std::ostream& err);

}  // namespace korva_plot
