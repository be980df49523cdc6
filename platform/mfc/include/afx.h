// Class-library stand-in: the root class, the exceptions the library throws (by pointer, as the
// class library does; a catcher calls Delete) and the wide string class.
#pragma once

#include <windows.h>

#include <string>

#define AFX_API __attribute__((visibility("default")))
#define AFXAPI
#define PASCAL
#define afx_msg

class AFX_API CObject {
public:
    virtual ~CObject();

protected:
    CObject() = default;
};

class AFX_API CException : public CObject {
public:
    void Delete() { delete this; }
};

// A user-input problem that has been reported already (data validation).
class AFX_API CUserException : public CException {};
// A request the library cannot serve (a control that is not there).
class AFX_API CNotSupportedException : public CException {};

[[noreturn]] AFX_API void AfxThrowUserException();
[[noreturn]] AFX_API void AfxThrowNotSupportedException();

class AFX_API CString {
public:
    CString() = default;
    CString(LPCWSTR text) : m_text(text ? text : L"") {}
    CString(LPCWSTR text, int length) : m_text(text, static_cast<size_t>(length)) {}
    explicit CString(wchar_t c, int repeat = 1) : m_text(static_cast<size_t>(repeat), c) {}
    CString(const std::wstring& text) : m_text(text) {}

    operator LPCWSTR() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    wchar_t GetAt(int i) const { return m_text[static_cast<size_t>(i)]; }
    wchar_t operator[](int i) const { return GetAt(i); }
    void SetAt(int i, wchar_t c) { m_text[static_cast<size_t>(i)] = c; }

    CString& operator=(LPCWSTR text) {
        m_text = text ? text : L"";
        return *this;
    }
    CString& operator+=(const CString& more) {
        m_text += more.m_text;
        return *this;
    }
    CString& operator+=(LPCWSTR more) {
        if (more) m_text += more;
        return *this;
    }
    CString& operator+=(wchar_t c) {
        m_text += c;
        return *this;
    }

    int Compare(LPCWSTR other) const;
    int CompareNoCase(LPCWSTR other) const;
    int Find(wchar_t c, int start = 0) const;
    int Find(LPCWSTR text, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString& MakeUpper();
    CString& MakeLower();

    // Formats with the Windows wide conventions (%s wide, %d 32 bits, ...).
    void Format(LPCWSTR format, ...);
    // The text of the string table entry of the current resource module; FALSE when absent.
    BOOL LoadString(UINT id);

    // A writable buffer of at least min_length characters; ReleaseBuffer ends the text at its
    // first zero (or at the given length).
    LPWSTR GetBuffer(int min_length = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int new_length = -1);

private:
    std::wstring m_text;
};

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
inline bool operator!=(LPCWSTR a, const CString& b) { return !(b == a); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
inline CString operator+(const CString& a, LPCWSTR b) { return CString(a.str() + (b ? b : L"")); }
inline CString operator+(LPCWSTR a, const CString& b) { return CString(std::wstring(a ? a : L"") + b.str()); }
inline CString operator+(const CString& a, wchar_t b) { return CString(a.str() + b); }
