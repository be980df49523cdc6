// The drawing format of korva-plot (docs/drawing-format.md): one command a line, coordinates in
// millimetres on the paper with the origin at the printable area's lower left corner, y up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "plot_error.h"
#include "text_lines.h"

namespace korva_plot {

struct Point_mm {
    double x = 0, y = 0;
};

enum class Command_Kind { clear, color, weight, dot, strip, polygon, line };

struct Command {
    Command_Kind kind = Command_Kind::clear;
    std::uint64_t line = 0;           // where it stands in the file
    unsigned char rgb[3] = {0, 0, 0};  // color
    double value = 0;                 // weight, or the width of a line in millimetres
    std::vector<Point_mm> points;     // dot: 1; line: 2; strip and polygon: 3 or more
};

struct Drawing {
    std::string name;  // the file's name, for messages and the document information
    std::vector<Command> commands;
};

// Coordinates and widths beyond this many millimetres are refused (they could not become device
// points).
constexpr double max_millimetres = 100000.0;

// Whether the drawing has a command that puts something on the page (clear, dot, strip, polygon,
// line); colours and weights alone draw nothing.
bool draws_something(const Drawing& drawing);

// Throws Drawing_Error naming the line of the first fault. A UTF-8 byte-order mark at the start is
// skipped; control bytes other than blanks are refused, shown as \xNN.
Drawing parse_drawing(std::istream& text, const std::string& name);
// Reads a drawing file; Drawing_Error (line 0) when it cannot be read.
Drawing read_drawing(const std::string& path);

}  // namespace korva_plot
