// The host's wide string: formatting with the Windows wide conventions.
#include "marlo9.h"

#include <vector>

MX_String& MX_String::Format(const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        int n = _vsnwprintf(buffer.data(), buffer.size(), format ? format : L"", args);
        va_end(args);
        if (n >= 0 && static_cast<std::size_t>(n) < buffer.size()) {
            m_text.assign(buffer.data(), static_cast<std::size_t>(n));
            return *this;
        }
        if (buffer.size() >= (1u << 24)) {  // a format that never fits: keep what fits
            buffer.back() = L'\0';
            m_text.assign(buffer.data());
            return *this;
        }
        buffer.resize(buffer.size() * 4);
    }
}
