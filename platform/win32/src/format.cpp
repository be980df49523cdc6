// Formatting with the Microsoft wide conventions: _vsnwprintf, _snwprintf, wvsprintfW,
// wsprintfW. Each conversion is rewritten to its glibc form and formatted on its own:
//   %s %c           wide (as %ls %lc)       %S %C %hs %hc    narrow, in the ANSI code page
//   %ls %lc %ws %wc wide                    %ld %lu %lx      32 bits (long is 32 bits there)
//   %I64d %I64x     64 bits                 %I32d            32 bits, %Id pointer-sized
// Everything else (flags, width, precision, '*', %d %u %x %X %o %e %f %g %p %%) is as in C; %n
// takes its argument and writes nothing (it is disabled there).
#include <win32_platform.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

enum class size_kind { normal, hh, h, wide_l, ll, pointer, intmax, long_double };

// Appends swprintf(directive, value), growing the buffer until it fits.
template <class T>
void append(std::wstring& out, const std::wstring& directive, T value) {
    // The buffer starts at 128 wide characters. swprintf answers a negative count when the output
    // does not fit, so the loop doubles the buffer and formats again. At the cap nothing at all is
    // appended.
    std::vector<wchar_t> buffer(128);
    for (;;) {
        // Each directive holds exactly one conversion, so exactly one value is passed; '*' widths
        // and precisions were already turned into digits by convert.
        const int n = std::swprintf(buffer.data(), buffer.size(), directive.c_str(), value);
        if (n >= 0) {
            out.append(buffer.data(), static_cast<size_t>(n));
            return;
        }
        if (buffer.size() >= (size_t(1) << 26)) return;  // an absurd width: give up quietly
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring from_ansi(const char* text) {
    std::wstring wide;
    // Passing -1 as the length makes the first call count the terminating zero as well. The second
    // call fills the string, and the last resize drops that zero. A failed count gives an empty
    // string.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return wide;
    wide.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n) - 1);
    return wide;
}

wchar_t from_ansi(char c) {
    wchar_t wide = 0;
    // If the byte cannot be converted, the result stays 0.
    MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1);
    return wide;
}

// Formats one conversion; `p` points after the '%' and is advanced past the conversion.
void convert(std::wstring& out, const wchar_t*& p, va_list& args) {
    // start is the '%' itself, so an unfinished or unknown conversion can be copied out exactly as
    // written.
    const wchar_t* start = p - 1;
    std::wstring directive = L"%";
    while (*p && std::wcschr(L"-+ #0", *p)) directive += *p++;
    if (*p == L'*') {
        // A '*' width is taken from the arguments now and written as digits. A negative one, say
        // -5, becomes "%-5", which C reads as left-justified width 5.
        directive += std::to_wstring(va_arg(args, int));
        ++p;
    } else {
        while (*p >= L'0' && *p <= L'9') directive += *p++;
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            const int precision = va_arg(args, int);
            // A negative '*' precision is left out, as C treats it as if none were given.
            if (precision >= 0) directive += L"." + std::to_wstring(precision);
            ++p;
        } else {
            // A bare '.' is kept as it is, which C reads as precision 0.
            directive += L'.';
            while (*p >= L'0' && *p <= L'9') directive += *p++;
        }
    }

    size_kind size = size_kind::normal;
    bool narrow = false, wide = false;
    // The two-letter and three-letter forms are tested before their one-letter prefixes. Otherwise
    // "hh" would be taken as 'h', "ll" as 'l' and "I64" as a bare 'I'.
    if (p[0] == L'h' && p[1] == L'h')
        size = size_kind::hh, p += 2;
    else if (*p == L'h')
        size = size_kind::h, narrow = true, ++p;
    else if (p[0] == L'l' && p[1] == L'l')
        size = size_kind::ll, p += 2;
    else if (*p == L'l' || *p == L'w')
        size = size_kind::wide_l, wide = true, ++p;
    else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
        size = size_kind::ll, p += 3;
    else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')
        size = size_kind::normal, p += 3;
    else if (*p == L'I' || *p == L'z' || *p == L't')
        size = size_kind::pointer, ++p;
    else if (*p == L'j')
        size = size_kind::intmax, ++p;
    else if (*p == L'L')
        size = size_kind::long_double, ++p;

    const wchar_t conversion = *p;
    // If the format ends after the flags or modifiers, the text from the '%' on is copied as
    // written. Any '*' values have already been taken from the arguments.
    if (!conversion) {
        out.append(start);
        return;
    }
    ++p;
    switch (conversion) {
    case L'd':
    case L'i':
        // Every signed conversion is rebuilt with "ll" and given a long long. The value is read at
        // its source size first. For example, "%5ld" becomes "%5lld" and reads an int, so long
        // stays 32 bits. %hd reads an int and cuts it to short, so 70000 prints as 4464.
        directive += L"ll";
        directive += conversion;
        if (size == size_kind::ll)
            append(out, directive, va_arg(args, long long));
        else if (size == size_kind::intmax)
            append(out, directive, static_cast<long long>(va_arg(args, intmax_t)));
        else if (size == size_kind::pointer)
            append(out, directive, static_cast<long long>(va_arg(args, intptr_t)));
        else if (size == size_kind::h)
            append(out, directive, static_cast<long long>(static_cast<short>(va_arg(args, int))));
        else if (size == size_kind::hh)
            append(out, directive, static_cast<long long>(static_cast<signed char>(va_arg(args, int))));
        else
            append(out, directive, static_cast<long long>(va_arg(args, int)));
        return;
    case L'u':
    case L'o':
    case L'x':
    case L'X':
        // Unsigned conversions are widened the same way to unsigned long long. %hx of 0x12345 thus
        // prints 2345.
        directive += L"ll";
        directive += conversion;
        if (size == size_kind::ll)
            append(out, directive, va_arg(args, unsigned long long));
        else if (size == size_kind::intmax)
            append(out, directive, static_cast<unsigned long long>(va_arg(args, uintmax_t)));
        else if (size == size_kind::pointer)
            append(out, directive, static_cast<unsigned long long>(va_arg(args, uintptr_t)));
        else if (size == size_kind::h)
            append(out, directive,
                   static_cast<unsigned long long>(
                       static_cast<unsigned short>(va_arg(args, unsigned))));
        else if (size == size_kind::hh)
            append(out, directive,
                   static_cast<unsigned long long>(
                       static_cast<unsigned char>(va_arg(args, unsigned))));
        else
            append(out, directive, static_cast<unsigned long long>(va_arg(args, unsigned)));
        return;
    case L'c':
    case L'C': {
        // %c is narrow only with 'h', while %C is narrow unless 'l' or 'w' is given. So %hc and %C
        // read a byte from the ANSI code page, and %c, %lc and %wc read a wint_t.
        const bool is_narrow = conversion == L'C' ? !wide : narrow;
        const wchar_t c = is_narrow ? from_ansi(static_cast<char>(va_arg(args, int)))
                                    : static_cast<wchar_t>(va_arg(args, wint_t));
        // Both kinds end up as a wide character printed through %lc, so flags and width still
        // apply.
        append(out, directive + L"lc", static_cast<wint_t>(c));
        return;
    }
    case L's':
    case L'S': {
        const bool is_narrow = conversion == L'S' ? !wide : narrow;
        std::wstring text;
        if (is_narrow) {
            const char* s = va_arg(args, const char*);
            // A null pointer of either kind prints as "(null)".
            text = s ? from_ansi(s) : L"(null)";
        } else {
            const wchar_t* s = va_arg(args, const wchar_t*);
            text = s ? s : L"(null)";
        }
        // The text goes through %ls, so width and precision still pad or cut it.
        append(out, directive + L"ls", text.c_str());
        return;
    }
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        // Only 'L' reads a long double. Without it the argument is a double, which is also what a
        // float becomes when passed through the varargs.
        if (size == size_kind::long_double)
            append(out, directive + L"L" + conversion, va_arg(args, long double));
        else
            append(out, directive + conversion, va_arg(args, double));
        return;
    case L'p':
        append(out, directive + L"p", va_arg(args, void*));
        return;
    case L'n':
        (void)va_arg(args, void*);
        return;
    case L'%':
        // Any flags or width between the two '%' signs are dropped, and a single '%' is written.
        out += L'%';
        return;
    default:
        // Unknown conversion: shown as written.
        out.append(start, p);
        return;
    }
}

}  // namespace

std::wstring win32_platform::format(const wchar_t* format, va_list args) {
    std::wstring out;
    if (!format) return out;
    va_list ap;
    // The walk reads from a copy, so the va_list the caller passed is not advanced here.
    va_copy(ap, args);
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        ++p;
        convert(out, p, ap);
    }
    va_end(ap);
    return out;
}

extern "C" {

// The whole text is formatted before the buffer is looked at. A null buffer with count 0 answers
// the length needed, and a null buffer with any other count answers -1. With count 5, "abcd" is
// copied with its zero and returns 4.
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    const std::wstring text = win32_platform::format(format, args);
    if (!buffer && count == 0) return static_cast<int>(text.size());
    if (!buffer) return -1;
    if (text.size() < count) {
        std::wmemcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<int>(text.size());
    }
    // Exactly full: no room for the zero, none is written. Longer: cut, no zero, and -1.
    std::wmemcpy(buffer, text.data(), count);
    // With count 5, "abcde" fills the buffer without a zero and returns 5. "abcdef" is cut to five
    // characters and returns -1.
    return text.size() == count ? static_cast<int>(count) : -1;
}

int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// wsprintf writes at most 1,024 characters with the zero.
int WINAPI wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    constexpr size_t limit = 1024;
    const std::wstring text = win32_platform::format(format, args);
    // The limit includes the zero, so at most 1,023 characters are kept. A 2,000-character result
    // is cut to 1,023 plus the zero.
    const size_t n = text.size() < limit ? text.size() : limit - 1;
    std::wmemcpy(buffer, text.data(), n);
    // A zero is always written, so the buffer must hold at least n + 1 characters.
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int n = wvsprintfW(buffer, format, args);
    va_end(args);
    return n;
}

}  // extern "C"
