// The command line of korva-plot: options into Plot_Options, and the whole program run with its
// messages and exit status, so that tests can run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "configure.h"
#include "plot.h"

namespace korva_plot {

// Exit statuses.
constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;
constexpr int exit_cancelled = 3;  // configure: the dialog was cancelled
// A plot cancelled by a signal: this plus the signal's number, as a shell reports it (130 SIGINT,
// 143 SIGTERM).
constexpr int exit_signalled = 128;

extern const char usage_text[];

// The arguments of a plot after the program name ("plot" first or not); a configuration file
// given with --config is read. Throws Usage_Error (and Configuration_Error).
Plot_Options parse_command_line(const std::vector<std::string>& args);

// The arguments after "configure". Throws Usage_Error.
Configure_Options parse_configure_line(const std::vector<std::string>& args);

// Runs the program: the help and configure's transcript on `out`; the plot's report, notes and
// errors on `err` (the plot file may be stdout); progress on `progress` (or none). Answers the
// exit status.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress = nullptr);

}  // namespace korva_plot
