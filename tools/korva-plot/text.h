// Text conversions of korva-plot: UTF-8 on the command line and in files, wide texts for the host.
#pragma once

#include <string>

namespace korva_plot {

// UTF-8 to wide (one wchar_t per code point); bytes that are not valid UTF-8 become U+FFFD.
std::wstring widen(const std::string& text);
// Wide to UTF-8; values that are no code point become U+FFFD.
std::string narrow(const std::wstring& text);
inline std::string narrow(const wchar_t* text) { return narrow(std::wstring(text ? text : L"")); }

// A whole number: optional sign, then decimal digits or 0x and hex digits. False when it is not
// one or does not fit a long.
bool parse_long(const std::string& text, long& value);

}  // namespace korva_plot
