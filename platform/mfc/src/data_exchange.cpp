// Data exchange between a dialog's controls and its members, and the validation of texts.
#include "afx_internal.h"

#include <string>

namespace {

// The class library's message for a text over its limit; %1 is the limit.
constexpr wchar_t max_chars_prompt[] = L"Please enter no more than %1 characters.";

std::wstring window_text(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) AfxThrowNotSupportedException();
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
        ::SetFocus(control);
        if (m_bEditLastControl) ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void AFXAPI DDX_Check(CDataExchange* pDX, int id, int& value) {
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int id, CString& value) {
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT selected = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR) {
            value = window_text(control).c_str();
            return;
        }
        const auto length = ::SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                       reinterpret_cast<LPARAM>(value.GetBuffer(static_cast<int>(length))));
        value.ReleaseBuffer();
        return;
    }
    // A combo box with an edit field takes a text that no entry begins with; a drop-down list
    // refuses it and keeps its selection.
    if (::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value))) == CB_ERR)
        ::SetWindowTextW(control, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = window_text(control).c_str();
        return;
    }
    // Only a different text is set: the same one would raise the edit's notifications for
    // nothing.
    if (window_text(control) != value.str()) ::SetWindowTextW(control, value);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (control.m_hWnd) return;
    if (!control.SubclassWindow(pDX->PrepareCtrl(id))) AfxThrowNotSupportedException();
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int count) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() <= count) return;
        std::wstring prompt = max_chars_prompt;
        prompt.replace(prompt.find(L"%1"), 2, std::to_wstring(count));
        AfxMessageBox(prompt.c_str(), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (pDX->m_idLastControl && pDX->m_bEditLastControl) {
        HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl);
        ::SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    }
}
