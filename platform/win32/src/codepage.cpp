// Code pages: UTF-8 and the stand-in's ANSI code page Windows-1252 (MultiByteToWideChar,
// WideCharToMultiByte, GetACP), and the UTF-8 helpers of the other stand-ins.
#include <win32_platform.h>

#include <cstring>
#include <string>

namespace {

constexpr UINT ansi_code_page = 1252;
constexpr wchar_t replacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five bytes that the code page leaves undefined stand for
// the C1 controls of the same value, as on Windows. All other bytes are their Latin-1 value.
constexpr wchar_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t from_cp1252(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? cp1252_high[c - 0x80] : wchar_t(c);
}

// The byte of a character in Windows-1252; -1 when it has none.
int to_cp1252(wchar_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == c) return 0x80 + i;
    return -1;
}

bool is_ansi(UINT code_page) {
    return code_page == CP_ACP || code_page == CP_THREAD_ACP || code_page == ansi_code_page;
}

// Decodes UTF-8; every maximal invalid part becomes one U+FFFD (the Unicode practice that
// Windows follows) and sets *invalid.
std::wstring decode_utf8(const char* text, size_t length, bool* invalid) {
    std::wstring out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out += wchar_t(c);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte, which excludes
        // overlong forms, surrogates and values above U+10FFFF.
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c == 0xE0)
            extra = 2, low = 0xA0;
        else if (c == 0xED)
            extra = 2, high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            extra = 2;
        else if (c == 0xF0)
            extra = 3, low = 0x90;
        else if (c == 0xF4)
            extra = 3, high = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3)
            extra = 3;
        char32_t code = c & (0x3F >> extra);
        size_t j = i + 1;
        bool ok = extra > 0;
        for (int k = 0; ok && k < extra; ++k, ++j) {
            const unsigned char lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
            if (j >= length || s[j] < lo || s[j] > hi)
                ok = false;
            else
                code = code << 6 | (s[j] & 0x3F);
        }
        if (ok) {
            out += wchar_t(code);
            i = j;
        } else {
            // The valid start of a sequence up to the first byte that breaks it.
            if (invalid) *invalid = true;
            out += replacement;
            i = j > i + 1 ? j - 1 : i + 1;
        }
    }
    return out;
}

std::string encode_utf8(const wchar_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        char32_t c = char32_t(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Copies a converted text into the caller's buffer with the Windows rules: size 0 asks for the
// length; a buffer that is too small fails.
template <class Char>
int deliver(const std::basic_string<Char>& converted, Char* out, int out_size) {
    const int needed = static_cast<int>(converted.size());
    if (out_size == 0) return needed;
    if (needed > out_size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
    return needed;
}

}  // namespace

std::string win32_platform::to_utf8(const std::wstring& text) {
    return encode_utf8(text.data(), text.size());
}

std::wstring win32_platform::from_utf8(const std::string& text) {
    return decode_utf8(text.data(), text.size(), nullptr);
}

extern "C" {

UINT WINAPI GetACP() { return ansi_code_page; }

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                               int wide_size) {
    if (!text || length == 0 || length < -1 || wide_size < 0 || (wide_size > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1: the text is zero-terminated and the zero is converted too.
    const size_t n = length == -1 ? std::strlen(text) + 1 : size_t(length);
    std::wstring converted;
    if (code_page == CP_UTF8) {
        bool invalid = false;
        converted = decode_utf8(text, n, &invalid);
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else if (is_ansi(code_page)) {
        converted.reserve(n);
        for (size_t i = 0; i < n; ++i)
            converted += from_cp1252(static_cast<unsigned char>(text[i]));
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver(converted, wide, wide_size);
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int text_size, LPCSTR default_char, LPBOOL used_default_char) {
    if (!wide || length == 0 || length < -1 || text_size < 0 || (text_size > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = length == -1 ? std::wcslen(wide) + 1 : size_t(length);
    std::string converted;
    if (code_page == CP_UTF8) {
        // UTF-8 has no default character: asking for one is an error, as on Windows.
        if (default_char || used_default_char) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        converted = encode_utf8(wide, n);
    } else if (is_ansi(code_page)) {
        const char fallback = default_char ? *default_char : '?';
        bool used = false;
        converted.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const int byte = to_cp1252(wide[i]);
            used |= byte < 0;
            converted += byte < 0 ? fallback : char(byte);
        }
        if (used_default_char) *used_default_char = used ? TRUE : FALSE;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver(converted, text, text_size);
}

}  // extern "C"
