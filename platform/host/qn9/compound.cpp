// Compound texts of the catalog: two parts joined by '|', with '\' escaping '|' and '\'.
#include <qn9.h>

#include <string>

// Fills first and second only on success, so on false they keep their old values. Example:
// "a\|b|c" gives "a|b" and "c"; "ab" and "a|b|c" both fail.
bool extract_compound_str_ex(const wchar_t* compound, MX_String& first, MX_String& second) {
    if (!compound) return false;
    std::wstring parts[2];
    int part = 0;
    for (const wchar_t* p = compound; *p; ++p) {
        if (*p == L'\\') {
            // At the end of the string p[1] is the terminator, so a trailing '\' fails here.
            if (p[1] != L'|' && p[1] != L'\\') return false;
            parts[part] += *++p;
        } else if (*p == L'|') {
            if (part == 1) return false;
            part = 1;
        } else {
            parts[part] += *p;
        }
    }
    if (part != 1) return false;
    first = MX_String(parts[0]);
    second = MX_String(parts[1]);
    return true;
}
