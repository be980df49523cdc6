// Class-library stand-in: the application object and the module states (which module's
// instance, resources and application are current), windows and dialogs with message maps and
// data exchange, the standard controls and the device contexts.
#pragma once

#include <afx.h>
#include <windows.h>

#include <string>

class CWinApp;

// The state of one module: the class library's view of "which module am I". The main program
// has one in the library; every plug-in has its own, defined by the static start-up library it
// links.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    CWinApp* m_pCurrentWinApp;
};

class AFX_API CWinApp {
public:
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    HINSTANCE m_hInstance = nullptr;
    LPCWSTR m_pszAppName = nullptr;  // null when constructed without a name

private:
    std::wstring m_appName;
};

// The calling thread's current module state (the main program's until a guard switches).
AFX_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes a state current for the calling thread and answers the previous one.
AFX_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
// The state of the module that calls it (defined in the static start-up library linked into that
// module).
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();

// The start-up entry point that the static start-up library gives every module linking it. Declared
// with default visibility: a hidden reference would hide it from the loader.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                                                                      LPVOID reserved);

AFX_API HINSTANCE AfxGetInstanceHandle();
AFX_API HINSTANCE AfxGetResourceHandle();
AFX_API CWinApp* AfxGetApp();
// A message box with the current application's name as caption (empty without one).
AFX_API int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// Makes a module state current for its lifetime; the previous one comes back in the destructor,
// also when an exception passes.
class AFX_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_previous); }
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

#include <afxwnd_.h>
