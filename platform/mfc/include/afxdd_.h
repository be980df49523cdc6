// Class-library stand-in, part of afxwin.h: the data exchanges and validations that dialogs
// call from DoDataExchange.
#pragma once

// A check box's state with an int (0, 1, 2).
AFX_API void AFXAPI DDX_Check(CDataExchange* pDX, int id, int& value);
// A combo box's selected entry's text. Loading selects the first entry that begins with the
// text (case ignored); when none does, a drop-down list keeps its selection.
AFX_API void AFXAPI DDX_CBString(CDataExchange* pDX, int id, CString& value);
// An edit's (or any window's) text. Loading sets the text only when it differs.
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int id, CString& value);
// Binds a control object to the dialog's control: subclassed at the first exchange.
AFX_API void AFXAPI DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Saving refuses a text longer than the limit with the class library's message; loading limits
// what the user can type into the edit last exchanged.
AFX_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int count);
