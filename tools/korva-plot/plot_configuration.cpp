// korva-plot's configuration file: one setting a line, read strictly and written atomically.
#include "plot_configuration.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "file_checks.h"
#include "text.h"
#include "text_lines.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

// Written first by format_configuration; it begins with '#', so parse_configuration passes over it
// as a comment when the file is read back.
constexpr char header[] = "# korva-plot plotter configuration (docs/plot-configuration.md)\n";

// Strips spaces, tabs and carriage returns from both ends, so a CRLF line loses its '\r'. An
// all-blank text gives empty; " \tdpi 720\r" gives "dpi 720".
std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Only spaces and tabs count here, which is how a value of more than one word is told apart.
bool has_space(const std::string& text) { return text.find_first_of(" \t") != std::string::npos; }

}  // namespace

Configuration_Error::Configuration_Error(const std::string& file, int line, const std::string& what)
    : Plot_Error(Kind::setup, file + ":" + (line > 0 ? std::to_string(line) + ":" : std::string()) + " " + what),
      m_line(line) {}

void setting_fault(const std::string& where, const std::string& what) {
    // A value of the command line has no place, so its fault is the user's usage.
    if (where.empty()) throw Usage_Error(what);
    const std::size_t colon = where.rfind(':');
    throw Configuration_Error(where.substr(0, colon), std::stoi(where.substr(colon + 1)), what);
}

Plot_Configuration parse_configuration(const std::string& file, std::istream& text) {
    Plot_Configuration configuration;
    std::set<std::string> seen, item_names;
    Line_Reader lines(text);
    std::string raw;
    int number = 0;
    while (true) {
        Line_Reader::Result read;
        try {
            read = lines.next(raw);
        } catch (const std::ios_base::failure&) {
            // number counts the lines read whole, so a read error names the line after them.
            throw Configuration_Error(file, number + 1, "read error");
        }
        if (read == Line_Reader::Result::end) break;
        ++number;
        // fail always throws, so each check below may assume that those above it passed.
        auto fail = [&](const std::string& what) { throw Configuration_Error(file, number, what); };
        if (read == Line_Reader::Result::too_long) fail(too_long_text());
        // A byte-order mark counts only at the very start of the file.
        if (number == 1) drop_byte_order_mark(raw);
        const std::string fault = control_byte_fault(raw);
        if (!fault.empty()) fail(fault);
        const std::string line = trim(raw);
        // Lines are trimmed first, so an indented '#' line is a comment too, and blank lines are
        // skipped.
        if (line.empty() || line[0] == '#') continue;
        // The key runs up to the first space or tab and the value is the rest, trimmed; a lone key
        // such as "dpi" fails here.
        const std::size_t space = line.find_first_of(" \t");
        if (space == std::string::npos) fail("'" + clipped(line) + "' has no value");
        const std::string key = line.substr(0, space);
        const std::string value = trim(line.substr(space));
        // Only item may repeat, once per name (checked below). Its value is not held to one word,
        // so "item a = 1" reaches the item branch.
        if (key != "item") {
            if (!seen.insert(key).second) fail(clipped(key) + " is given twice");
            if (has_space(value)) fail("the value of " + clipped(key) + " is more than one word: '" + clipped(value) + "'");
        }
        if (key == "paper") {
            configuration.paper = value;
            configuration.paper_where = file + ":" + std::to_string(number);
        } else if (key == "source") {
            if (value != "P0" && value != "P1" && value != "P2") fail("unknown source '" + clipped(value) + "' (P0, P1 or P2)");
            configuration.source = value;
        } else if (key == "mode") {
            if (mode_entry_name(value).empty()) fail("unknown mode '" + clipped(value) + "' (rgb, indexed, grey or mono)");
            configuration.mode = value;
        } else if (key == "dpi") {
            // Only these two texts pass, so std::stoi cannot throw here.
            if (value != "360" && value != "720") fail("dpi takes 360 or 720, not '" + clipped(value) + "'");
            configuration.dpi = std::stoi(value);
        } else if (key == "item") {
            const std::size_t equals = value.find('=');
            // The split is at the first '='. Since value is trimmed, equals 0 means an empty name
            // such as "=5".
            if (equals == std::string::npos || equals == 0) fail("item takes NAME=VALUE, not '" + clipped(value) + "'");
            Custom_Item item;
            item.name = trim(value.substr(0, equals));
            const std::string number_text = trim(value.substr(equals + 1));
            if (has_space(item.name)) fail("the item name '" + clipped(item.name) + "' holds a space");
            // The value must lie in the 32-bit signed range: 2147483647 passes, 2147483648 fails.
            if (!parse_long(number_text, item.value) || item.value < INT32_MIN || item.value > INT32_MAX)
                fail("the value of the item " + clipped(item.name) + " is not a 32-bit whole number: '" +
                     clipped(number_text) + "'");
            // Kept so that a later check against the catalog can blame this line through
            // setting_fault.
            item.where = file + ":" + std::to_string(number);
            if (!item_names.insert(item.name).second) fail("the item " + clipped(item.name) + " is given twice");
            configuration.items.push_back(item);
        } else {
            fail("unknown setting '" + clipped(key) + "' (paper, source, mode, dpi or item)");
        }
    }
    // Checked only once the whole file is read, so the fault has no line (0).
    if (configuration.paper.empty()) throw Configuration_Error(file, 0, "no paper given (a line 'paper NAME')");
    return configuration;
}

Plot_Configuration parse_configuration(const std::string& file, const std::string& text) {
    std::istringstream lines(text);
    return parse_configuration(file, lines);
}

Plot_Configuration read_configuration(const std::string& file) {
    // Read whole before the dialog opens: a FIFO's writer or an endless device must not hold it.
    const std::string refused = why_not_text_file(file, "a configuration file", true);
    if (!refused.empty()) throw Configuration_Error(file, 0, refused);
    // Binary mode hands the '\r' of CRLF lines to the parser, which trims it.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Configuration_Error(file, 0, with_read_reason("cannot read the configuration file", file));
    Plot_Configuration configuration = parse_configuration(file, in);
    if (in.bad()) throw Configuration_Error(file, 0, "cannot read the configuration file");
    return configuration;
}

std::string format_configuration(const Plot_Configuration& configuration) {
    std::ostringstream out;
    out << header << "paper " << configuration.paper << '\n';
    // An empty source is left out, so reading the file back keeps it empty.
    if (!configuration.source.empty()) out << "source " << configuration.source << '\n';
    out << "mode " << configuration.mode << '\n' << "dpi " << configuration.dpi << '\n';
    for (const Custom_Item& item : configuration.items) out << "item " << item.name << '=' << item.value << '\n';
    return out.str();
}

void apply_configuration(const Plot_Configuration& configuration, const Given_Options& given, Plot_Options& options) {
    // A value the command line set stays; paper_where follows the paper only when the file gave
    // it.
    if (!given.paper) {
        options.paper = configuration.paper;
        options.paper_where = configuration.paper_where;
    }
    if (!given.source) options.source = configuration.source;
    if (!given.mode) options.mode = configuration.mode;
    if (!given.dpi) options.dpi = configuration.dpi;
    // The file's items keep their order. Each item of the command line replaces the item of that
    // name in place, with its empty where, so a later fault of it is a usage error. The others are
    // appended: file a=1, b=2 and command b=5, c=3 give a=1, b=5, c=3.
    std::vector<Custom_Item> items = configuration.items;
    for (const Custom_Item& own : options.items) {
        bool replaced = false;
        for (Custom_Item& item : items)
            if (item.name == own.name) item = own, replaced = true;
        if (!replaced) items.push_back(own);
    }
    options.items = items;
}

}  // namespace korva_plot
