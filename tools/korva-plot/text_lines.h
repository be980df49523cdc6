// The limits every text file of korva-plot is read with (drawings, configurations, scripts): lines
// of a bounded length, no control bytes, a folder or a device refused by name, and values that
// messages echo cut to a readable length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace korva_plot {

// Longer lines are refused: no line of ours needs more, and a file that is not text (a device, a
// binary file) fails early.
constexpr std::size_t max_line_bytes = 1 << 20;

// One line at a time, at most max_line_bytes of it, without its LF.
class Line_Reader {
public:
    enum class Result { line, end, too_long };

    explicit Line_Reader(std::istream& in) : m_in(in) {}
    Result next(std::string& line);

private:
    std::istream& m_in;
};

// "the line is longer than N bytes"
std::string too_long_text();

// "a control byte \xNN at column C" for the first byte below 0x20 (blanks aside) or 0x7F, or
// empty when there is none. A NUL would also cut the message that shows the line.
std::string control_byte_fault(const std::string& line);

// "a folder, not <kind>" when the path names a folder, or empty. With `regular_only`, a FIFO,
// socket or device is refused too ("a FIFO, not <kind>"), where the file is read whole and a
// pipe's writer or an endless device must not hold the run. Whether the file can be opened is the
// caller's to ask.
std::string why_not_text_file(const std::string& path, const std::string& kind, bool regular_only);

// Passes over a UTF-8 byte-order mark at the start of a file's first line: editors put one
// there, and it is no part of what the line says.
void drop_byte_order_mark(std::string& first_line);

// A text as messages and echoes show it: bytes that a terminal would not show as they are (not
// UTF-8, control characters, marks that show nothing or turn the text around such as the
// byte-order mark) are written "\xNN", the rest as it is.
std::string shown(const std::string& text);

// shown() for each line of a message of several lines.
std::string shown_lines(const std::string& text);

// A value as messages echo it: shown(), whole when short, else its first bytes (whole UTF-8
// characters) and "... (N bytes)".
std::string clipped(const std::string& value);

}  // namespace korva_plot
