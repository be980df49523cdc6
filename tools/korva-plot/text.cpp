// Text conversions of korva-plot between UTF-8 and wide texts, and its whole numbers.
#include "text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korva_plot {

namespace {
// Stands for every byte sequence that cannot be decoded and every wide value that cannot be
// encoded.
constexpr char32_t replacement = 0xFFFD;

// Code points run up to U+10FFFF, less the surrogate range U+D800 to U+DFFF.
bool is_code_point(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }
}  // namespace

// The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx
// is 4. Continuation bytes and leads from 0xF8 up give 0. The caller must keep `at` below the
// text's size.
std::size_t utf8_character(const std::string& text, std::size_t at, char32_t& c) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length =
        lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms are as invalid as broken sequences.
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= smallest[length] && is_code_point(c) ? length : 0;
}

std::wstring widen(const std::string& text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8_character(text, i, c);
        // A bad byte is replaced on its own and decoding resumes at the next byte. A cut sequence
        // E2 82 therefore gives two U+FFFD.
        out += static_cast<wchar_t>(length == 0 ? replacement : c);
        i += length == 0 ? 1 : length;
    }
    return out;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!is_code_point(c)) c = replacement;
        // The encoding's length follows the value. For example, U+00E9 becomes C3 A9 and U+20AC
        // becomes E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Hex is chosen only when something follows "0x", so "0x" alone stays decimal and fails on 'x'.
// Digits are checked here because strtoll would accept leading blanks and a second sign. The sign
// is applied after parsing, so values lie in [-LONG_MAX, LONG_MAX]. Example: "-0x1F" gives -31.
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
    // text[0] exists, since the digits are not empty.
    value = text[0] == '-' ? -static_cast<long>(parsed) : static_cast<long>(parsed);
    return true;
}

// A comma goes in every three digits from the right, and never at the sign. Example: -1234567
// becomes "-1234,567", then "-1,234,567".
std::string with_thousands(std::int64_t number) {
    std::string digits = std::to_string(number);
    const std::size_t sign = number < 0 ? 1 : 0;
    for (std::size_t at = digits.size(); at > sign + 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace korva_plot
