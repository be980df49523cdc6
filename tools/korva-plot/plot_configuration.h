// korva-plot's own file of a plotter configuration (docs/plot-configuration.md): the paper,
// source, mode, resolution and custom items that `korva-plot configure` saves and
// `korva-plot plot --config` plots with.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "plot.h"

namespace korva_plot {

struct Plot_Configuration {
    std::string paper;
    std::string paper_where;  // "FILE:LINE" of the paper's line
    std::string source;  // empty: from the paper name
    std::string mode = "rgb";
    int dpi = 360;
    std::vector<Custom_Item> items;
};

// "<file>:<line>: <what>"; line 0 when the file cannot be read or written at all.
class Configuration_Error : public Plot_Error {
public:
    Configuration_Error(const std::string& file, int line, const std::string& what);
    int line() const noexcept { return m_line; }

private:
    int m_line;
};

// A fault of a value checked against the catalog: one that a configuration file gave (`where` is
// its "FILE:LINE") is the file's, a Configuration_Error; one of the command line (`where` empty)
// is a Usage_Error.
[[noreturn]] void setting_fault(const std::string& where, const std::string& what);

// Throws Configuration_Error naming the file and the line. Lines are read with the limits of
// text_lines.h; a UTF-8 byte-order mark at the start is passed over. The paper and each item keep
// the line they stand on.
Plot_Configuration parse_configuration(const std::string& file, std::istream& text);
Plot_Configuration parse_configuration(const std::string& file, const std::string& text);
// A folder, FIFO or device is refused by name, before anything is read.
Plot_Configuration read_configuration(const std::string& file);
std::string format_configuration(const Plot_Configuration& configuration);

// The configuration's values into plot options; `given` says which the command line set itself
// (they stay), items of the command line replace the file's of the same name.
struct Given_Options {
    bool paper = false, source = false, mode = false, dpi = false;
};
void apply_configuration(const Plot_Configuration& configuration, const Given_Options& given, Plot_Options& options);

}  // namespace korva_plot
