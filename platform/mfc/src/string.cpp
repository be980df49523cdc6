// The root class, the exceptions and the wide string class.
#include "afx_internal.h"

#include <win32_platform.h>

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>

CObject::~CObject() = default;

void AfxThrowUserException() { throw new CUserException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

int CString::Compare(LPCWSTR other) const { return std::wcscmp(m_text.c_str(), other ? other : L""); }

int CString::CompareNoCase(LPCWSTR other) const {
    const wchar_t* a = m_text.c_str();
    const wchar_t* b = other ? other : L"";
    for (; *a && *b; ++a, ++b) {
        const auto x = std::towlower(*a);
        const auto y = std::towlower(*b);
        if (x != y) return x < y ? -1 : 1;
    }
    return *a ? 1 : (*b ? -1 : 0);
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t at = m_text.find(c, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    const size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t c) const {
    const size_t at = m_text.rfind(c);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, static_cast<size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(static_cast<size_t>(GetLength() - count)));
}

CString& CString::MakeUpper() {
    for (wchar_t& c : m_text) c = static_cast<wchar_t>(std::towupper(c));
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : m_text) c = static_cast<wchar_t>(std::towlower(c));
    return *this;
}

void CString::Format(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    m_text = win32_platform::format(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (!text) return FALSE;
    m_text.assign(text, static_cast<size_t>(length));
    return TRUE;
}

LPWSTR CString::GetBuffer(int min_length) {
    if (min_length > GetLength()) m_text.resize(static_cast<size_t>(min_length));
    return m_text.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int new_length) {
    if (new_length < 0) new_length = static_cast<int>(std::wcslen(m_text.c_str()));
    m_text.resize(static_cast<size_t>(std::min(new_length, GetLength())));
}
