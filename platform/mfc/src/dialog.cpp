// Dialogs: the modal run and the modeless creation from a template of the current resource
// module, the dialog procedure, and the default OK and Cancel.
#include "afx_internal.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(window));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(template_id)), m_nIDHelp(template_id), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR template_name, CWnd* parent)
    : m_lpszTemplateName(template_name), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

HWND CDialog::owner_window() const {
    // Without a parent the dialog belongs to the window that is active.
    return m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
}

bool CDialog::prepare(LPCWSTR& name, LPCDLGTEMPLATEW& dialog) const {
    HINSTANCE module = AfxGetResourceHandle();
    name = m_lpszTemplateName;
    HRSRC resource = name ? FindResourceW(module, name, RT_DIALOG) : nullptr;
    if (!resource || SizeofResource(module, resource) != sizeof(DIALOG_TEMPLATE)) return false;
    dialog = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, resource)));
    return dialog != nullptr;
}

INT_PTR CDialog::DoModal() {
    LPCWSTR name;
    LPCDLGTEMPLATEW dialog;
    if (!prepare(name, dialog)) return -1;
    afx_internal::creation_hook attach(this);
    return ::DialogBoxIndirectParamW(AfxGetResourceHandle(), dialog, owner_window(), AfxDlgProc,
                                     reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) { return Create(MAKEINTRESOURCEW(template_id), parent); }

BOOL CDialog::Create(LPCWSTR template_name, CWnd* parent) {
    m_lpszTemplateName = template_name;
    m_pParentWnd = parent;
    LPCWSTR name;
    LPCDLGTEMPLATEW dialog;
    if (m_hWnd || !prepare(name, dialog)) return FALSE;
    afx_internal::creation_hook attach(this);
    HWND window = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), dialog, owner_window(), AfxDlgProc,
                                               reinterpret_cast<LPARAM>(this));
    return window != nullptr;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control) return;
    ::SetFocus(control->m_hWnd);
    wchar_t name[16] = L"";
    ::GetClassNameW(control->m_hWnd, name, 16);
    if (CString(name).CompareNoCase(L"Edit") == 0) ::SendMessageW(control->m_hWnd, EM_SETSEL, 0, -1);
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
