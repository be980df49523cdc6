// Class-library stand-in: the common dialogs' classes, the file dialog (open and save).
#pragma once

#include <afxwin.h>
#include <commdlg.h>

#include <string>

class AFX_API CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* parent) : CDialog(static_cast<LPCWSTR>(nullptr), parent) {}
};

class AFX_API CFileDialog : public CCommonDialog {
public:
    // The filter is a list of description and pattern pairs, each part ending in '|', the list
    // in "||". The dialog's owner is the parent, or without one the active window.
    CFileDialog(BOOL open_file_dialog, LPCWSTR default_extension = nullptr, LPCWSTR file_name = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                CWnd* parent = nullptr, DWORD size = 0, BOOL vista_style = TRUE);

    INT_PTR DoModal() override;  // IDOK or IDCANCEL

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAMEW m_ofn{};
    BOOL m_bOpenFileDialog;

private:
    std::wstring m_filter;
    std::wstring m_default_extension;
    wchar_t m_file_name[_MAX_PATH] = {};
    wchar_t m_file_title[_MAX_PATH] = {};
};
