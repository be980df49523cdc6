// The shared reading limits of korva-plot's text files.
#include "text_lines.h"

#include <sys/stat.h>

#include <cstdio>

#include "text.h"

namespace korva_plot {

namespace {

// The whitespace that control_byte_fault lets through. LF never reaches it, because Line_Reader
// strips it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The most bytes of a value that clipped() shows before it appends the full size.
constexpr std::size_t clip_bytes = 64;

// Whether a terminal shows the character as itself: not a control character, nor one that shows
// nothing or turns the text around (the byte-order mark, zero-width and direction marks).
bool can_be_shown(char32_t c) {
    // This excludes the C0 controls, DEL and the C1 controls, the soft hyphen, U+200B to 200F,
    // U+2028 to 202E, U+2060 to 206F, the byte-order mark and U+FFF9 to FFFB.
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
             (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
             (c >= 0xFFF9 && c <= 0xFFFB));
}

// "\\xNN" for each byte, as a control byte is named.
std::string escaped(const std::string& text, std::size_t at, std::size_t count) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned char>(text[at + k]));
        out += shown;
    }
    return out;
}

// The characters of `text` that lie whole within its first `limit` bytes, as shown() writes them.
std::string shown_up_to(const std::string& text, std::size_t limit) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8_character(text, at, c);
        const std::size_t bytes = length == 0 ? 1 : length;
        // Stops before a character that would cross the limit, so a UTF-8 sequence is never split.
        // With a limit of 64, a three-byte character starting at byte 63 is left out.
        if (at + bytes > limit) break;
        // An undecodable byte is escaped alone. A valid but hidden character is escaped byte by
        // byte, so the byte-order mark shows as \xEF\xBB\xBF.
        out += length != 0 && can_be_shown(c) ? text.substr(at, length) : escaped(text, at, bytes);
        at += bytes;
    }
    return out;
}

}  // namespace

// Reads through the streambuf byte by byte, so a huge line is stopped at the limit rather than
// read whole. It sets eofbit itself, since the istream is bypassed. A last line without LF is
// still returned as a line, and the next call gives end. CR stays in the line.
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
        // A line may hold exactly max_line_bytes. The byte after that gives too_long, and that
        // byte and the bytes before it are already consumed.
        if (line.size() == max_line_bytes) return Result::too_long;
        line += Traits::to_char_type(c);
    }
    m_in.setstate(std::ios::eofbit);
    return Result::line;
}

std::string too_long_text() { return "the line is longer than " + with_thousands(max_line_bytes) + " bytes"; }

std::string control_byte_fault(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Tab, CR, VT and FF pass, and so do bytes from 0x80 up. The column counts bytes from 1.
        if ((c >= 0x20 && c != 0x7F) || is_blank(line[i])) continue;
        return "a control byte " + escaped(line, i, 1) + " at column " + std::to_string(i + 1);
    }
    return std::string();
}

std::string why_not_text_file(const std::string& path, const std::string& kind, bool regular_only) {
    struct stat st {};
    // When stat fails, nothing is said: whether the file opens is checked by the caller.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "a folder, not " + kind;
        if (regular_only && !S_ISREG(st.st_mode))
            return std::string(S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISSOCK(st.st_mode) ? "a socket" : "a device") +
                   ", not " + kind;
    }
    return std::string();
}

void drop_byte_order_mark(std::string& first_line) {
    static const std::string mark = "\xEF\xBB\xBF";
    // A line shorter than the mark compares unequal and is kept as it is.
    if (first_line.compare(0, mark.size(), mark) == 0) first_line.erase(0, mark.size());
}

std::string shown(const std::string& text) { return shown_up_to(text, text.size()); }

// Splits at each LF and keeps the LFs themselves, which shown() would otherwise write as \x0A. A
// trailing LF leaves an empty last piece.
std::string shown_lines(const std::string& text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += shown(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

std::string clipped(const std::string& value) {
    const bool cut = value.size() > clip_bytes;
    // Example: a 100-byte ASCII value shows its first 64 bytes, then "... (100 bytes)". The count
    // is of raw bytes, not of what is shown.
    std::string text = shown_up_to(value, cut ? clip_bytes : value.size());
    if (cut) text += "... (" + with_thousands(value.size()) + " bytes)";
    return text;
}

}  // namespace korva_plot
