// Text conversions of korva-plot: UTF-8 on the command line and in files, wide texts for the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korva_plot {

// The well-formed UTF-8 character at `at`: its length in bytes with its code point in `c`, or 0
// for a byte that starts none (a stray or cut sequence, an overlong form, a surrogate, a value
// beyond U+10FFFF).
std::size_t utf8_character(const std::string& text, std::size_t at, char32_t& c);

// UTF-8 to wide (one wchar_t per code point); bytes that are not valid UTF-8 become U+FFFD.
std::wstring widen(const std::string& text);
// Wide to UTF-8; values that are no code point become U+FFFD.
std::string narrow(const std::wstring& text);
inline std::string narrow(const wchar_t* text) { return narrow(std::wstring(text ? text : L"")); }

// A whole number: optional sign, then decimal digits or 0x and hex digits. False when it is not
// one or does not fit a long.
bool parse_long(const std::string& text, long& value);

// A count as every message of korva-plot writes it: "34,392".
std::string with_thousands(std::int64_t number);

}  // namespace korva_plot
