// korva-plot: plays the CAD host for one plot through the KORVA TR4410 driver plug-in.
#include <win32_test.h>

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"

int main(int argc, char** argv) {
    // The driver's message boxes have no user here: they are answered OK and shown on stderr.
    win32_test::set_message_box_echo(true);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::ostream* progress = isatty(STDERR_FILENO) ? &std::cerr : nullptr;
    const int status = korva_plot::run_command_line(args, std::cout, std::cerr, progress);
    // The outcome is decided and said: a signal while the process ends must not turn it into
    // another (a print script would send a plot again that went out whole).
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    return status;
}
