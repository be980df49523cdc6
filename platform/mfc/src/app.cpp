// The application object, the module states of the threads and the class library's message box.
#include "afx_internal.h"

#include <win32_platform.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Application objects constructed and not yet taken by their module's DllMain. Several modules
// may be loading at once (a plug-in that loads another), so each is matched by its address.
struct pending_apps {
    std::mutex lock;
    std::vector<CWinApp*> apps;
};

pending_apps& pending() {
    static pending_apps* p = new pending_apps;
    return *p;
}

thread_local AFX_MODULE_STATE* current_state = nullptr;

AFX_MODULE_STATE* main_program_state() {
    static AFX_MODULE_STATE state{GetModuleHandleW(nullptr), GetModuleHandleW(nullptr), nullptr};
    return &state;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) {
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
    pending_apps& p = pending();
    std::lock_guard<std::mutex> guard(p.lock);
    p.apps.push_back(this);
}

CWinApp::~CWinApp() {
    // An application that was never taken (its module was loaded without DllMain) leaves here.
    pending_apps& p = pending();
    std::lock_guard<std::mutex> guard(p.lock);
    p.apps.erase(std::remove(p.apps.begin(), p.apps.end(), this), p.apps.end());
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* afx_internal::take_pending_app(HINSTANCE module) {
    // The module lookup takes the loader's lock: never ask it while holding ours.
    std::vector<CWinApp*> candidates;
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        candidates = pending().apps;
    }
    for (CWinApp* app : candidates) {
        if (!win32_platform::module_contains(module, app)) continue;
        std::lock_guard<std::mutex> guard(pending().lock);
        auto& apps = pending().apps;
        auto it = std::find(apps.begin(), apps.end(), app);
        if (it == apps.end()) return nullptr;  // taken meanwhile
        apps.erase(it);
        return app;
    }
    return nullptr;
}

AFX_MODULE_STATE* AfxGetModuleState() {
    return current_state ? current_state : main_program_state();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    current_state = state;
    return previous;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    const wchar_t* caption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    // Owned by the active window, as the class library's boxes are.
    return MessageBoxW(GetActiveWindow(), lpszText, caption, nType);
}
