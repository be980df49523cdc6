// The command line of korva-plot: options into Plot_Options, and the whole program run with its
// messages and exit status, so that tests can run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "plot.h"

namespace korva_plot {

// Exit statuses.
constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

extern const char usage_text[];

// The arguments after the program name. Throws Usage_Error.
Plot_Options parse_command_line(const std::vector<std::string>& args);

// Runs the program: the plot and its report on `out`, errors on `err`, progress on `progress`
// (or none). Answers the exit status.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress = nullptr);

}  // namespace korva_plot
