// The command line of korva-plot.
#include "command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>

namespace korva_plot {

const char usage_text[] =
    "usage: korva-plot [options] --paper NAME --output FILE DRAWING\n"
    "Plots a drawing (docs/drawing-format.md) through the KORVA TR4410 driver as the CAD host does.\n"
    "\n"
    "  --paper NAME        a media size of the catalog, e.g. A1_Roll_Paper_Portrait\n"
    "  --output FILE       the plot file (the printer's command stream)\n"
    "  --source P0|P1|P2   roll, save roll or sheet (default from the paper name:\n"
    "                      Save_Roll P1, Roll P0, Sheet P2, others P0)\n"
    "  --mode MODE         rgb (default), indexed, grey or mono\n"
    "  --dpi 360|720       resolution (default 360)\n"
    "  --copies N          copies (default 1)\n"
    "  --item NAME=VALUE   a custom item of the catalog (a whole number, 0x.. for hex;\n"
    "                      booleans 0 or 1); may be repeated\n"
    "  --preview FILE.png  decode the plot file into a PNG picture\n"
    "  --driver PATH       the plug-in (default: <program folder>/../host/drivers/\n"
    "                      korva_TR4410_en_32_9.mqx)\n"
    "  --help              this text\n"
    "\n"
    "Exit status: 0 plotted, 1 the plot failed, 2 wrong usage.\n";

namespace {

// A whole number: optional sign, then decimal digits or 0x and hex digits.
bool parse_long(const std::string& text, long& value) {
    std::size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int base = 10;
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) base = 16;
    const std::string digits = text.substr(i + (base == 16 ? 2 : 0));
    if (digits.empty()) return false;
    for (char c : digits)
        if (!(c >= '0' && c <= '9') && !(base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
            return false;
    errno = 0;
    const long long parsed = std::strtoll(digits.c_str(), nullptr, base);
    if (errno == ERANGE || parsed > LONG_MAX) return false;
    value = text[0] == '-' ? -static_cast<long>(parsed) : static_cast<long>(parsed);
    return true;
}

int whole_number(const std::string& option, const std::string& text) {
    long value = 0;
    if (!parse_long(text, value) || value < INT_MIN || value > INT_MAX)
        throw Usage_Error(option + " takes a whole number, not '" + text + "'");
    return static_cast<int>(value);
}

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

}  // namespace

Plot_Options parse_command_line(const std::vector<std::string>& args) {
    Plot_Options options;
    bool have_drawing = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            if (arg == "--" && i + 1 < args.size()) arg = args[++i];
            if (have_drawing) throw Usage_Error("more than one drawing given: '" + options.drawing + "' and '" + arg + "'");
            options.drawing = arg;
            have_drawing = true;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            has_value = true;
        }
        static const char* const with_value[] = {"--paper", "--output", "--source", "--mode", "--dpi",
                                                 "--copies", "--item", "--preview", "--driver"};
        bool known = false;
        for (const char* option : with_value) known = known || name == option;
        if (!known) throw Usage_Error("unknown option '" + name + "'");
        if (!has_value) {
            if (i + 1 >= args.size()) throw Usage_Error(name + " needs a value");
            value = args[++i];
        }
        if (name == "--paper")
            options.paper = value;
        else if (name == "--output")
            options.output = value;
        else if (name == "--source")
            options.source = value;
        else if (name == "--mode")
            options.mode = value;
        else if (name == "--dpi")
            options.dpi = whole_number(name, value);
        else if (name == "--copies")
            options.copies = whole_number(name, value);
        else if (name == "--item")
            options.items.push_back(parse_item(value));
        else if (name == "--preview")
            options.preview = value;
        else
            options.driver = value;
    }
    if (options.source.size() && options.source != "P0" && options.source != "P1" && options.source != "P2")
        throw Usage_Error("unknown source '" + options.source + "' (P0, P1 or P2)");
    if (options.dpi != 360 && options.dpi != 720)
        throw Usage_Error("--dpi takes 360 or 720, not " + std::to_string(options.dpi));
    if (mode_entry_name(options.mode).empty())
        throw Usage_Error("unknown mode '" + options.mode + "' (rgb, indexed, grey or mono)");
    if (options.copies < 1) throw Usage_Error("--copies takes 1 or more, not " + std::to_string(options.copies));
    if (!have_drawing) throw Usage_Error("no drawing file given");
    if (options.paper.empty()) throw Usage_Error("no paper given (--paper NAME)");
    if (options.output.empty()) throw Usage_Error("no plot file given (--output FILE)");
    return options;
}

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress) {
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            out << usage_text;
            return exit_ok;
        }
    try {
        Plot_Options options = parse_command_line(args);
        options.progress_display = progress;
        const Plot_Result result = plot(options);
        out << "plotted " << options.drawing << " on " << options.paper << " at " << options.dpi << " dpi ("
            << options.mode << "): " << options.output << ", " << result.output_bytes << " bytes, "
            << result.rows_sent << " rows\n";
        if (!options.preview.empty())
            out << "preview: " << options.preview << ", " << result.preview_width << " x " << result.preview_height
                << " pixels\n";
        return exit_ok;
    } catch (const Usage_Error& error) {
        err << "korva-plot: " << error.what() << "\n(korva-plot --help tells the usage)\n";
        return exit_usage;
    } catch (const std::exception& error) {
        err << "korva-plot: " << error.what() << '\n';
        return exit_failed;
    }
}

}  // namespace korva_plot
