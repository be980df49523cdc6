// Text conversions of korva-plot: UTF-8 on the command line and in files, wide texts for the host.
#pragma once

#include <string>

namespace korva_plot {

// UTF-8 to wide (one wchar_t per code point); bytes that are not valid UTF-8 become U+FFFD.
std::wstring widen(const std::string& text);
// Wide to UTF-8; values that are no code point become U+FFFD.
std::string narrow(const std::wstring& text);
inline std::string narrow(const wchar_t* text) { return narrow(std::wstring(text ? text : L"")); }

}  // namespace korva_plot
