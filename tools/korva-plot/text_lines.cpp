// The shared reading limits of korva-plot's text files.
#include "text_lines.h"

#include <sys/stat.h>

#include <cstdio>

namespace korva_plot {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

constexpr std::size_t clip_bytes = 64;

}  // namespace

Line_Reader::Result Line_Reader::next(std::string& line) {
    line.clear();
    std::streambuf* buffer = m_in.rdbuf();
    if (!buffer) return Result::end;
    using Traits = std::char_traits<char>;
    Traits::int_type c = buffer->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
        m_in.setstate(std::ios::eofbit);
        return Result::end;
    }
    for (; !Traits::eq_int_type(c, Traits::eof()); c = buffer->sbumpc()) {
        if (Traits::to_char_type(c) == '\n') return Result::line;
        if (line.size() == max_line_bytes) return Result::too_long;
        line += Traits::to_char_type(c);
    }
    m_in.setstate(std::ios::eofbit);
    return Result::line;
}

std::string too_long_text() { return "the line is longer than " + std::to_string(max_line_bytes) + " bytes"; }

std::string control_byte_fault(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c >= 0x20 && c != 0x7F) || is_blank(line[i])) continue;
        char shown[8];
        std::snprintf(shown, sizeof shown, "\\x%02X", c);
        return std::string("a control byte ") + shown + " at column " + std::to_string(i + 1);
    }
    return std::string();
}

std::string why_not_text_file(const std::string& path, const std::string& kind, bool regular_only) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "a folder, not " + kind;
        if (regular_only && !S_ISREG(st.st_mode))
            return std::string(S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISSOCK(st.st_mode) ? "a socket" : "a device") +
                   ", not " + kind;
    }
    return std::string();
}

std::string clipped(const std::string& value) {
    if (value.size() <= clip_bytes) return value;
    std::size_t end = clip_bytes;
    // Not inside a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return value.substr(0, end) + "... (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace korva_plot
