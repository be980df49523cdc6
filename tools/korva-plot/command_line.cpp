// The command line of korva-plot.
#include "command_line.h"

#include <climits>
#include <csignal>
#include <exception>

#include "cancel.h"
#include "text.h"
#include "text_lines.h"

namespace korva_plot {

// Printed by run_command_line on --help, with the configure script's actions appended; a
// Usage_Error points the user here instead of repeating it.
const char usage_text[] =
    "usage: korva-plot [plot] [options] --paper NAME --output FILE DRAWING\n"
    "       korva-plot [plot] [options] --config FILE --output FILE DRAWING\n"
    "       korva-plot configure --config FILE [--paper ... --item ...] [--script FILE] [--do ACTION ...]\n"
    "Plots a drawing (docs/drawing-format.md) through the KORVA TR4410 driver as the CAD host does;\n"
    "configure opens the driver's custom properties on a configuration file of korva-plot\n"
    "(docs/plot-configuration.md), plays the script's user actions, and saves the items on OK.\n"
    "\n"
    "  --paper NAME        a media size of the catalog, e.g. A1_Roll_Paper_Portrait\n"
    "  --output FILE       the plot file (the printer's command stream)\n"
    "  --plot-file FOLDER/ plot as to a printer whose port is --output: the plot settings name\n"
    "                      only this folder ('' for none; an existing folder needs no final /),\n"
    "                      where the driver keeps its copies file korva.cpy, and --copies N\n"
    "                      sends N copies; without it the plot settings name --output, a plot\n"
    "                      to a file, which makes one copy\n"
    "  --source P0|P1|P2   roll, save roll or sheet (default from the paper name:\n"
    "                      Save_Roll P1, Roll P0, Sheet P2, others P0)\n"
    "  --mode MODE         rgb (default), indexed, grey or mono\n"
    "  --dpi 360|720       resolution (default 360)\n"
    "  --copies N          copies (default 1; a plot to a file makes one)\n"
    "  --item NAME=VALUE   a custom item of the catalog (a whole number, 0x.. for hex;\n"
    "                      booleans 0 or 1); may be repeated\n"
    "  --preview FILE.png  the PNG picture of the plot's first copy as it went out (also to a\n"
    "                      port or stdout); a signal meanwhile cancels the preview alone (the\n"
    "                      complete plot stays, no picture is written)\n"
    "  --config FILE       a configuration file: its paper, source, mode, dpi and items, where\n"
    "                      the command line gives none (its --item replaces the file's); an\n"
    "                      item beyond the catalog's range stops a plot, not configure\n"
    "  --script FILE       (configure) the user's actions, one a line\n"
    "  --do ACTION         (configure) one action, e.g. --do 'check 1001 on'; may be repeated;\n"
    "                      the actions of --script and --do are played in the order given\n"
    "  --driver PATH       the plug-in (default: <program folder>/../host/drivers/\n"
    "                      korva_TR4410_en_32_9.mqx)\n"
    "  --help              this text\n"
    "\n"
    "Exit status: 0 plotted (configure: OK, saved), 1 the plot or the configuration failed\n"
    "(so does a fault of the --config file, named by its line), 2 wrong usage of the command\n"
    "line, 3 configure: the dialog was cancelled (the configuration file is left as it was; an\n"
    "Import has replaced the driver's definitions file even so), 130 (SIGINT) or 143\n"
    "(SIGTERM): the plot or configure was cancelled. A plot that fails or is cancelled leaves\n"
    "an --output file as it was (or does not create it); a device or FIFO keeps what it took,\n"
    "and the message says what. A configure that fails or is cancelled after the dialog's OK\n"
    "has not saved the configuration file, while OK has stored its presets in the driver's\n"
    "definitions file: the message says so. One configure runs on a driver at a time: another\n"
    "waits up to 5 seconds.\n";

namespace {

// Parses into a long and then checks the int range, so the cast below never truncates: where long
// is wider than int, "--dpi 4294967296" parses but fails the INT_MAX check.
int whole_number(const std::string& option, const std::string& text) {
    long value = 0;
    if (!parse_long(text, value) || value < INT_MIN || value > INT_MAX)
        throw Usage_Error(option + " takes a whole number, not '" + text + "'");
    return static_cast<int>(value);
}

// The name is everything before the first '=', the value everything after it, so "=5" is refused
// for its empty name. The value must also fit 32 bits even though item.value may be wider.
Custom_Item parse_item(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Usage_Error("--item takes NAME=VALUE, not '" + text + "'");
    Custom_Item item;
    item.name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    if (!parse_long(value, item.value) || item.value < INT32_MIN || item.value > INT32_MAX)
        throw Usage_Error("the value of the item " + item.name + " is not a 32-bit whole number: '" + value + "'");
    return item;
}

// The options of either command. Configure takes no drawing, plot no script.
struct Parsed {
    // The settings as given. Settings the command line leaves out may be filled later from the
    // configuration file.
    Plot_Options options;
    // Marks which of paper, source, mode and dpi the command line set, so that apply_configuration
    // fills only the others.
    Given_Options given;
    // The --config path; empty when none was given.
    std::string config;
    // Set by the first drawing, so that a second drawing is refused.
    bool have_drawing = false;
    // The --script and --do actions, concatenated in the order their options appear.
    std::vector<Script_Action> script;
};

// Accepts "--name=value" and "--name value" alike. A repeated option overwrites the earlier value,
// except --item, --script and --do, which accumulate. Nothing is checked against other options
// here: the callers do that.
Parsed parse_options(const std::vector<std::string>& args, bool configuring) {
    Parsed parsed;
    Plot_Options& options = parsed.options;
    // Numbers the --do actions for parse_action's messages; the third --do is labelled "--do 3".
    int do_count = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, because a "--" is replaced by the argument after it.
        std::string arg = args[i];
        // The options are long ones: "-V" or "-o" is no drawing's name (one that starts with a
        // dash follows "--").
        if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-')
            throw Usage_Error("unknown option '" + arg + "'" + (configuring ? " for configure" : "") +
                              "; the options are --NAME");
        // Anything that is not "--NAME" is the drawing: a lone "-", a plain name, or "--" itself.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            // Only the one argument after "--" escapes the option checks, so "-- -plan.drw" names
            // a drawing that begins with a dash.
            if (arg == "--" && i + 1 < args.size()) arg = args[++i];
            if (configuring) throw Usage_Error("configure takes no drawing, not '" + arg + "'");
            if (parsed.have_drawing)
                throw Usage_Error("more than one drawing given: '" + options.drawing + "' and '" + arg + "'");
            options.drawing = arg;
            parsed.have_drawing = true;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Splits at the first '=', so "--item=a=1" has the name "--item" and the value "a=1".
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            has_value = true;
        }
        // These lists decide which command accepts which option. A plot option given to configure
        // is reported as unknown "for configure". A new option needs an entry here and a branch
        // below.
        static const char* const plot_only[] = {"--output", "--copies", "--preview", "--plot-file"};
        static const char* const configure_only[] = {"--script", "--do"};
        static const char* const both[] = {"--paper", "--source", "--mode", "--dpi", "--item", "--driver", "--config"};
        bool known = false;
        for (const char* option : both) known = known || name == option;
        if (configuring)
            for (const char* option : configure_only) known = known || name == option;
        else
            for (const char* option : plot_only) known = known || name == option;
        if (!known)
            throw Usage_Error("unknown option '" + name + "'" + (configuring ? " for configure" : ""));
        // The next argument is taken as the value without any check, so "--output --preview" sets
        // the output to "--preview".
        if (!has_value) {
            if (i + 1 >= args.size()) throw Usage_Error(name + " needs a value");
            value = args[++i];
        }
        // Once the name is known to be in the lists, the last else can only be --driver. Any new
        // option must get its own branch before that else.
        if (name == "--paper")
            options.paper = value, parsed.given.paper = true;
        else if (name == "--output")
            options.output = value;
        else if (name == "--source")
            options.source = value, parsed.given.source = true;
        else if (name == "--mode")
            options.mode = value, parsed.given.mode = true;
        else if (name == "--dpi")
            options.dpi = whole_number(name, value), parsed.given.dpi = true;
        else if (name == "--copies")
            options.copies = whole_number(name, value);
        else if (name == "--item")
            options.items.push_back(parse_item(value));
        else if (name == "--plot-file")
            options.plot_file = value;
        else if (name == "--preview")
            options.preview = value;
        else if (name == "--config")
            parsed.config = value;
        else if (name == "--script") {
            // The script file is read now, during parsing, which is before run_command_line
            // installs Signal_Cancel.
            const std::vector<Script_Action> actions = read_script(value);
            parsed.script.insert(parsed.script.end(), actions.begin(), actions.end());
        } else if (name == "--do")
            parsed.script.push_back(parse_action(value, "--do " + std::to_string(++do_count)));
        else
            options.driver = value;
    }
    return parsed;
}

// The checks of the settings both commands share, once the configuration file has been applied.
void check_settings(const Plot_Options& options) {
    // An empty source passes, and the plot then takes its source from the paper name, as the usage
    // text describes.
    if (options.source.size() && options.source != "P0" && options.source != "P1" && options.source != "P2")
        throw Usage_Error("unknown source '" + options.source + "' (P0, P1 or P2)");
    // Runs after the configuration file is applied, so a dpi that came from the file is checked
    // too.
    if (options.dpi != 360 && options.dpi != 720)
        throw Usage_Error("--dpi takes 360 or 720, not " + std::to_string(options.dpi));
    // A mode is valid exactly when mode_entry_name finds an entry for it.
    if (mode_entry_name(options.mode).empty())
        throw Usage_Error("unknown mode '" + options.mode + "' (rgb, indexed, grey or mono)");
}

// "configure" or "plot" as the first argument; without either, the plot of the old command line.
bool strip_command(std::vector<std::string>& args) {
    // Only the first argument is looked at. "plot" is dropped, and the rest is parsed the same way
    // as an old command line without it.
    if (!args.empty() && args[0] == "configure") {
        args.erase(args.begin());
        return true;
    }
    if (!args.empty() && args[0] == "plot") args.erase(args.begin());
    return false;
}

}  // namespace

Plot_Options parse_command_line(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    // True means the arguments began with "configure", which a plot refuses.
    if (strip_command(args)) throw Usage_Error("configure does not plot");
    Parsed parsed = parse_options(args, false);
    Plot_Options& options = parsed.options;
    // Applied before the checks below, so that values taken from the file are checked as well.
    if (!parsed.config.empty()) apply_configuration(read_configuration(parsed.config), parsed.given, options);
    check_settings(options);
    // Only a plot checks copies and output; configure ignores them.
    if (options.copies < 1) throw Usage_Error("--copies takes 1 or more, not " + std::to_string(options.copies));
    if (!parsed.have_drawing) throw Usage_Error("no drawing file given");
    if (options.paper.empty()) throw Usage_Error("no paper given (--paper NAME or --config FILE)");
    if (options.output.empty()) throw Usage_Error("no plot file given (--output FILE)");
    return options;
}

// The configuration file is not read here: only its presence is required, and configure reads it
// itself.
Configure_Options parse_configure_line(const std::vector<std::string>& args) {
    Parsed parsed = parse_options(args, true);
    if (parsed.config.empty()) throw Usage_Error("configure needs --config FILE");
    check_settings(parsed.options);
    Configure_Options options;
    options.config = parsed.config;
    options.plot = parsed.options;
    options.given = parsed.given;
    options.script = parsed.script;
    return options;
}

int run_command_line(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     std::ostream* progress) {
    // Scans every argument, even those after "--", so "korva-plot -- --help" prints the help
    // instead of plotting. "-h" is accepted here although parse_options refuses short options
    // everywhere else.
    for (const std::string& arg : arguments)
        if (arg == "--help" || arg == "-h") {
            out << usage_text << "\nThe actions of a configure script (--do ACTION, or one a line in --script FILE);\n"
                << "ID is a control's identifier, as 'show' prints them:\n" << script_actions_help();
            return exit_ok;
        }
    try {
        std::vector<std::string> args = arguments;
        if (strip_command(args)) {
            const Configure_Options configure_options = parse_configure_line(args);
            // Installed once the script is read: a script that comes from a FIFO is read as it
            // comes, and a signal meanwhile ends the run as it did.
            Signal_Cancel signals;
            try {
                // Any ending other than ok means the dialog was cancelled, which gives exit status
                // 3.
                return configure(configure_options, out, err) == Configure_Ending::ok ? exit_ok : exit_cancelled;
            } catch (const Plot_Error& error) {
                // A Plot_Error that is not a cancel, or a cancel that no signal caused, is
                // rethrown to the outer handlers, which report it as a failure.
                if (error.kind() != Plot_Error::Kind::cancelled || cancel_signal() == 0) throw;
                // The message names the signal and says what was saved and what not.
                err << "korva-plot: " << shown_lines(error.what()) << '\n';
                // The return value is computed before the destructor of signals runs and forgets
                // the signal, so SIGTERM (15) still gives 143 here.
                return exit_signalled + cancel_signal();
            }
        }
        Plot_Options options = parse_command_line(args);
        options.progress_display = progress;
        options.warnings = &err;
        // Only a note: the plot still runs and writes one copy.
        if (!options.plot_file && options.copies > 1)
            err << "korva-plot: note: a plot to a file holds one copy; to send " << with_thousands(options.copies)
                << " copies, plot as to a printer whose port is --output: --plot-file FOLDER/ names the folder "
                   "where the driver keeps its copies file\n";
        // Installed after parsing, so a usage error is reported as usual, and a signal during
        // parsing ends the process with its default action.
        Signal_Cancel signals;
        Plot_Result result;
        try {
            result = plot(options);
        } catch (const Plot_Error& error) {
            // For example, Ctrl-C gives SIGINT (2), which leads to exit status 130 below.
            if (error.kind() != Plot_Error::Kind::cancelled || cancel_signal() == 0) throw;
            err << "korva-plot: " << shown_lines(error.what()) << " (" << cancel_signal_name() << ")\n";
            return exit_signalled + cancel_signal();
        }
        // On stderr as every message: --output may be stdout.
        err << "plotted " << shown(options.drawing) << " on " << options.paper << " at " << options.dpi << " dpi ("
            << options.mode << "): " << shown(options.output) << ", " << with_thousands(result.output_bytes) << " bytes, "
            << with_thousands(result.rows_sent) << " rows";
        // The copy count is shown only when the plot sent more than one copy.
        if (result.copies > 1) err << ", " << with_thousands(result.copies) << " copies";
        err << '\n';
        // The preview line is printed only when --preview was given.
        if (!options.preview.empty())
            err << "preview: " << shown(options.preview) << ", " << with_thousands(result.preview_width) << " x "
                << with_thousands(result.preview_height) << " pixels\n";
        return exit_ok;
    } catch (const Usage_Error& error) {
        err << "korva-plot: " << shown_lines(error.what()) << "\n(korva-plot --help tells the usage)\n";
        return exit_usage;
    } catch (const std::exception& error) {
        err << "korva-plot: " << shown_lines(error.what()) << '\n';
        return exit_failed;
    }
}

}  // namespace korva_plot
