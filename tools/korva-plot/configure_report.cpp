// The configuration file's changes at configure's OK, and the paper that its Device_ID cannot plot.
#include "configure_report.h"

#include <map>
#include <sstream>

#include "plot.h"
#include "text_lines.h"
#include "variant_note.h"

namespace korva_plot {

namespace {

// An empty source is shown by where the source comes from, so a change from "" to "roll" reads
// "source roll (was none: from the paper name)".
std::string source_text(const std::string& source) {
    return source.empty() ? "none: from the paper name" : source;
}

// Whether the text holds a comment of the user's: the first line that korva-plot writes is its own.
bool has_own_comments(const std::string& text, const std::string& written) {
    // Only the first line of korva-plot's own text counts as its own comment; with no newline,
    // find gives npos and the whole text is taken.
    const std::string own = written.substr(0, written.find('\n'));
    std::istringstream lines(text);
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false) {
        // Only the first line can carry a byte order mark, so dropping it there lets a file that
        // starts with one still match the own line.
        if (first) drop_byte_order_mark(line);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '#') continue;
        // Trailing blanks and '\r' are cut, so a file with CRLF line ends still compares equal to
        // the own line.
        const std::size_t end = line.find_last_not_of(" \t\r");
        if (line.substr(start, end + 1 - start) != own) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> file_changes(const Plot_Configuration& held, const Plot_Configuration& saved) {
    std::vector<std::string> changes;
    const auto setting = [&](const char* name, const std::string& now, const std::string& was) {
        if (now != was) changes.push_back(std::string(name) + ' ' + now + " (was " + was + ')');
    };
    setting("paper", saved.paper, held.paper);
    // The stored texts are compared; source_text only words the line.
    if (saved.source != held.source) setting("source", source_text(saved.source), source_text(held.source));
    setting("mode", saved.mode, held.mode);
    setting("dpi", std::to_string(saved.dpi), std::to_string(held.dpi));
    // Each saved item found here is erased, so what is left after the loop is exactly what saved
    // no longer holds. Held A=1, B=2 and saved A=3 give "item A=3 (was 1)", then "item B=2
    // dropped".
    std::map<std::string, long> was;
    for (const Custom_Item& item : held.items) was[item.name] = item.value;
    for (const Custom_Item& item : saved.items) {
        const auto old = was.find(item.name);
        const std::string line = "item " + item.name + '=' + std::to_string(item.value);
        if (old == was.end())
            changes.push_back(line + " (new in the file)");
        else if (old->second != item.value)
            changes.push_back(line + " (was " + std::to_string(old->second) + ')');
        if (old != was.end()) was.erase(old);
    }
    // Walking held.items instead of the map keeps the dropped lines in the file's order.
    for (const Custom_Item& item : held.items)
        if (was.count(item.name)) changes.push_back("item " + item.name + '=' + std::to_string(item.value) + " dropped");
    return changes;
}

void report_file_changes(const std::string& file, const std::optional<Plot_Configuration>& held,
                         const std::string& held_text, const Plot_Configuration& saved, std::ostream& out) {
    // No held configuration means the file did not exist, so every setting is new and is listed as
    // what the OK creates.
    if (!held) {
        out << "the OK creates " << shown(file) << " with paper " << saved.paper
            << (saved.source.empty() ? std::string() : ", source " + saved.source) << ", mode " << saved.mode
            << ", dpi " << saved.dpi << " and the " << saved.items.size() << " item"
            << (saved.items.size() == 1 ? "" : "s") << " above\n";
        return;
    }
    const std::vector<std::string> changes = file_changes(*held, saved);
    // With no setting or item changed, the whole formatted text decides: the same text means the
    // file stays byte for byte, and any other text means layout or comments are rewritten.
    if (changes.empty()) {
        const std::string written = format_configuration(saved);
        if (held_text == written)
            out << "the OK saved no change: " << shown(file) << " holds these settings and items already\n";
        else
            out << "the OK changes no setting or item of " << shown(file) << "; it writes the file anew in korva-plot's form"
                << (has_own_comments(held_text, written) ? ", without its comments" : "") << '\n';
        return;
    }
    out << "the OK saves " << changes.size() << " change" << (changes.size() == 1 ? "" : "s") << " into " << shown(file)
        << ":\n";
    for (const std::string& change : changes) out << "  " << change << '\n';
}

void warn_device_variant(const std::string& file, const Plot_Configuration& saved, Warnings& warnings) {
    // An empty source falls back to the paper's default source, as a plot would use it.
    if (!variant_1_paper(saved.paper, saved.source.empty() ? default_source(saved.paper) : saved.source)) return;
    // Any nonzero Device_ID item is enough to return; an absent item warns just as a 0 does.
    for (const Custom_Item& item : saved.items)
        if (item.name == device_id_item && item.value != 0) return;
    warnings.warn(saved.paper + " is a size of device variant 1, and " + file +
                  " holds Device_ID 0: a plot with it will fail (the driver describes the paper as A4, and the "
                  "print-job module refuses the page with error 104); give it Device_ID 1 (configure or plot "
                  "with --item Device_ID=1)");
}

}  // namespace korva_plot
