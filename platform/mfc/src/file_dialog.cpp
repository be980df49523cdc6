// The file dialog class: the request as the common dialog takes it, and the chosen path.
#include "afx_internal.h"

#include <afxdlgs.h>

#include <algorithm>
#include <cwchar>

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCWSTR default_extension, LPCWSTR file_name, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent), m_bOpenFileDialog(open_file_dialog) {
    m_ofn.lStructSize = sizeof(OPENFILENAMEW);
    m_ofn.lpstrFile = m_file_name;
    m_ofn.nMaxFile = _MAX_PATH;
    m_ofn.lpstrFileTitle = m_file_title;
    m_ofn.nMaxFileTitle = _MAX_PATH;
    m_ofn.Flags = flags | OFN_EXPLORER;
    if (default_extension) {
        m_default_extension = default_extension;
        m_ofn.lpstrDefExt = m_default_extension.c_str();
    }
    if (file_name) {
        const size_t length = std::min<size_t>(std::wcslen(file_name), _MAX_PATH - 1);
        std::wmemcpy(m_file_name, file_name, length);
        m_file_name[length] = L'\0';
    }
    if (filter) {
        // "description|pattern|...||" becomes the zero-separated list of the common dialog.
        m_filter = filter;
        std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const { return CString(m_ofn.lpstrFile + m_ofn.nFileOffset); }

CString CFileDialog::GetFileExt() const {
    const size_t length = std::wcslen(m_ofn.lpstrFile);
    if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= length) return CString();
    return CString(m_ofn.lpstrFile + m_ofn.nFileExtension);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}
