// Class-library stand-in, part of afxwin.h: command targets with message maps, windows,
// dialogs with data exchange, and the standard controls.
//
// A window object is attached to its window for as long as the window exists (subclassing routes
// the window's messages through the object's message map). FromHandle gives a window that no
// object owns a temporary object of its control's class (a "ComboBox" window a CComboBox), which
// lives until the next idle time of a message loop.
#pragma once

#include <afx.h>
#include <afxgdi_.h>
#include <windows.h>

class CCmdTarget;
class CDataExchange;

// The window procedure of every window a window object is attached to, and the dialog procedure
// of the library's dialogs.
AFX_API LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
AFX_API INT_PTR CALLBACK AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One entry of a message map: the message (WM_COMMAND and WM_NOTIFY with a notification code and
// a range of control identifiers) and the call that runs the handler.
typedef BOOL (*AFX_MSG_CALL)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_MSG_CALL pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

class AFX_API CCmdTarget : public CObject {
public:
    // Runs the handler of the first entry of the map chain (the class's own map first) that
    // matches; FALSE when no entry does.
    BOOL DispatchMessageMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class AFX_API CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;  // destroys a window it is still attached to

    static CWnd* PASCAL FromHandle(HWND handle);
    static CWnd* PASCAL FromHandlePermanent(HWND handle);
    BOOL Attach(HWND handle);
    HWND Detach();
    BOOL SubclassWindow(HWND handle);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    virtual BOOL DestroyWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    void SetWindowText(LPCWSTR text);
    int GetWindowText(LPWSTR buffer, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, LPWSTR buffer, int size) const;
    int GetDlgItemText(int id, CString& text) const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    static CWnd* PASCAL GetActiveWindow();
    CWnd* GetParent() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Data exchange between the controls and the members: TRUE saves (controls to members) and
    // validates, FALSE loads. Control notifications to this window are ignored meanwhile. FALSE
    // when a validation failed (it has told the user).
    BOOL UpdateData(BOOL save_and_validate = TRUE);

    HWND m_hWnd = nullptr;

    // The window procedure this object's window had before subclassing (or the class's).
    WNDPROC m_pfnSuper = nullptr;

protected:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message about this control that its parent reflects back to it (owner drawing); TRUE
    // when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* pDX);

    // The current message, passed on to the window procedure before subclassing.
    LRESULT Default();

    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    afx_msg void OnNcDestroy();

    DECLARE_MESSAGE_MAP()
};

class AFX_API CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR template_name, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog from its template in the resource module of the current module state,
    // runs OnInitDialog and the modal loop (the scripted user), and answers what EndDialog gave:
    // IDOK, IDCANCEL, ..., or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // A modeless dialog from the template; it lives until DestroyWindow.
    virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR template_name, CWnd* parent = nullptr);
    void EndDialog(int result);
    void GotoDlgCtrl(CWnd* control);

    // Loads the members into the controls; TRUE: the first control takes the focus.
    virtual BOOL OnInitDialog();

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

    // The default buttons: OK saves the data and ends with IDOK (unless the save failed), Cancel
    // ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    HWND owner_window() const;
    bool prepare(LPCWSTR& name, LPCDLGTEMPLATEW& dialog) const;
};

// The context of one data exchange: its direction, the dialog, and the control last prepared
// (which a failed validation gives the focus back to).
class AFX_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate);

    // The control's window; throws CNotSupportedException when the dialog has no such control.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends a failed validation: focus (and for an edit the whole text selected) on the last
    // control, then throws CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// ---------------------------------------------------------------------------------------------
// The standard controls

class AFX_API CStatic : public CWnd {
public:
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class AFX_API CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL pushed);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class AFX_API CEdit : public CWnd {
public:
    void LimitText(int length = 0);
    void SetLimitText(UINT length);
    UINT GetLimitText() const;
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void SetSel(DWORD selection, BOOL no_scroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCWSTR text, BOOL can_undo = FALSE);
};

class AFX_API CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, LPWSTR buffer) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int FindString(int start_after, LPCWSTR text) const;
    int FindStringExact(int start_after, LPCWSTR text) const;
    int SelectString(int start_after, LPCWSTR text);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;

    // Owner drawing, called with the parent's WM_DRAWITEM / WM_MEASUREITEM for this list.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

#include <afxdd_.h>
#include <afxmsg_.h>
