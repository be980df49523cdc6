// Parser of the drawing format: tokens separated by blanks, '#' comments, one command a line.
#include "drawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "file_checks.h"
#include "text.h"
#include "text_lines.h"

namespace korva_plot {

namespace {

// '\r' counts as a blank, so a carriage return left at a line's end from a binary read produces no
// token.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Runs on the whole line before tokenising, so a control byte rejects the line even inside a '#'
// comment.
void check_bytes(const std::string& file, std::uint64_t number, const std::string& line) {
    const std::string fault = control_byte_fault(line);
    if (!fault.empty()) throw Drawing_Error(file, number, fault);
}

// A '#' ends the line even in the middle of a token: "dot 1#x" gives the tokens dot and 1. Only
// non-empty tokens are pushed, which parse_number relies on when it reads token[0] without a size
// check.
std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size() && line[i] != '#') {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !is_blank(line[end]) && line[end] != '#') ++end;
        tokens.push_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// A decimal number: optional sign, digits with an optional fraction (no exponent, no hex).
bool parse_number(const std::string& token, double& value) {
    // The character check runs before the stream read, so exponents, hex, inf and nan are refused
    // even though the stream might read them. "-.5" has one digit and one dot and gives -0.5. "."
    // (no digit), "1.2.3" (two dots) and "+-1" are refused. The classic locale keeps '.' as the
    // decimal point whatever the global locale is. isfinite refuses any result that is not finite.
    std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
    std::size_t digits = 0, dots = 0;
    for (std::size_t k = i; k < token.size(); ++k) {
        if (token[k] >= '0' && token[k] <= '9')
            ++digits;
        else if (token[k] == '.')
            ++dots;
        else
            return false;
    }
    if (digits == 0 || dots > 1) return false;
    std::istringstream in(token);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && std::isfinite(value);
}

// Token 0 is the command name, so arguments are indexed from 1. Every check throws Drawing_Error
// through fail with the file and line, so parse returns only a command whose every argument was
// checked.
class Line_Parser {
public:
    Line_Parser(const std::string& file, std::uint64_t line, std::vector<std::string> tokens)
        : m_file(file), m_line(line), m_tokens(std::move(tokens)) {}

    // For strip and polygon, an odd count is reported before the minimum: 7 numbers gives the
    // pairs message, and 4 numbers gives the 3-point message. For line, points(1, 2) reads tokens
    // 1 to 4, and the width is token 5.
    Command parse() {
        const std::string& name = m_tokens[0];
        Command command;
        command.line = m_line;
        const std::size_t args = m_tokens.size() - 1;
        if (name == "clear") {
            command.kind = Command_Kind::clear;
            expect_count(args, 0, "clear takes no arguments");
        } else if (name == "color") {
            command.kind = Command_Kind::color;
            expect_count(args, 3, "color takes 3 numbers: R G B");
            for (int i = 0; i < 3; ++i) command.rgb[i] = component(1 + i);
        } else if (name == "weight") {
            command.kind = Command_Kind::weight;
            expect_count(args, 1, "weight takes 1 number");
            command.value = positive(1, "the weight");
        } else if (name == "dot") {
            command.kind = Command_Kind::dot;
            expect_count(args, 2, "dot takes 2 numbers: X Y");
            command.points = points(1, 1);
        } else if (name == "strip" || name == "polygon") {
            command.kind = name == "strip" ? Command_Kind::strip : Command_Kind::polygon;
            if (args % 2 != 0)
                fail(name + " takes pairs of numbers, found " + with_thousands(args) + " numbers");
            if (args < 6)
                fail(name + " needs at least 3 points (6 numbers), found " + with_thousands(args) + " numbers");
            command.points = points(1, args / 2);
        } else if (name == "line") {
            command.kind = Command_Kind::line;
            expect_count(args, 5, "line takes 5 numbers: X1 Y1 X2 Y2 WIDTH");
            command.points = points(1, 2);
            command.value = positive(5, "the width");
        } else {
            fail("unknown command '" + clipped(name) + "'");
        }
        return command;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw Drawing_Error(m_file, m_line, what); }

    void expect_count(std::size_t found, std::size_t wanted, const std::string& what) const {
        if (found != wanted) fail(what + ", found " + with_thousands(found));
    }

    double number(std::size_t index) const {
        double value = 0;
        if (!parse_number(m_tokens[index], value)) fail("'" + clipped(m_tokens[index]) + "' is not a number");
        return value;
    }

    // Accepts a whole value written with a fraction: "12.0" gives 12, while "12.5" and "256" are
    // refused.
    unsigned char component(std::size_t index) const {
        const double value = number(index);
        if (value < 0 || value > 255 || value != std::floor(value))
            fail("colour component '" + clipped(m_tokens[index]) + "' is not a whole number from 0 to 255");
        return static_cast<unsigned char>(value);
    }

    // Bounds the absolute value, so negative coordinates down to -max_millimetres are accepted.
    double millimetres(std::size_t index) const {
        const double value = number(index);
        if (std::fabs(value) > max_millimetres)
            fail("'" + clipped(m_tokens[index]) + "' is out of range (at most " +
                 with_thousands(int(max_millimetres)) + " mm)");
        return value;
    }

    // Goes through millimetres first, so a weight or width must pass the range check as well as be
    // above 0.
    double positive(std::size_t index, const std::string& what) const {
        const double value = millimetres(index);
        if (value <= 0) fail(what + " must be greater than 0, found '" + clipped(m_tokens[index]) + "'");
        return value;
    }

    // Point i takes x from token first + 2i and y from the token after it, so count points read 2
    // × count tokens.
    std::vector<Point_mm> points(std::size_t first, std::size_t count) const {
        std::vector<Point_mm> result(count);
        for (std::size_t i = 0; i < count; ++i) {
            result[i].x = millimetres(first + 2 * i);
            result[i].y = millimetres(first + 2 * i + 1);
        }
        return result;
    }

    // Held by reference, so a Line_Parser must not outlive the file name it was given.
    // parse_drawing builds one per line as a temporary.
    const std::string& m_file;
    std::uint64_t m_line;
    std::vector<std::string> m_tokens;
};

}  // namespace

Drawing parse_drawing(std::istream& text, const std::string& name) {
    Drawing drawing;
    drawing.name = name;
    std::string line;
    std::uint64_t number = 0;
    Line_Reader reader(text);
    while (true) {
        Line_Reader::Result read;
        try {
            read = reader.next(line);
        } catch (const std::ios_base::failure&) {
            // The failing line has not been counted yet, hence number + 1.
            throw Drawing_Error(name, number + 1, "read error");
        }
        if (read == Line_Reader::Result::end) break;
        ++number;
        if (read == Line_Reader::Result::too_long)
            throw Drawing_Error(name, number, too_long_text());
        if (number == 1) drop_byte_order_mark(line);
        check_bytes(name, number, line);
        std::vector<std::string> tokens = tokens_of(line);
        if (tokens.empty()) continue;
        drawing.commands.push_back(Line_Parser(name, number, std::move(tokens)).parse());
    }
    // A read failure that the stream records without throwing is caught here after the loop.
    if (text.bad()) throw Drawing_Error(name, number, "read error");
    return drawing;
}

// Colour and weight only set state for later commands. Any other command, clear included, counts
// as drawing, and an empty drawing gives false.
bool draws_something(const Drawing& drawing) {
    for (const Command& command : drawing.commands)
        if (command.kind != Command_Kind::color && command.kind != Command_Kind::weight) return true;
    return false;
}

Drawing read_drawing(const std::string& path) {
    const std::string refused = why_not_text_file(path, "a drawing file", false);
    if (!refused.empty()) throw Drawing_Error(path, 0, refused);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Drawing_Error(path, 0, with_read_reason("cannot open the drawing file", path));
    return parse_drawing(file, path);
}

}  // namespace korva_plot
