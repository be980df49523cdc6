// The static start-up library that every module using the class library links: the module's own
// state and its DllMain, which hands the module's application object its instance and runs
// InitInstance / ExitInstance under the module's state.
#include "afx_internal.h"

namespace {
AFX_MODULE_STATE module_state{};
}

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &module_state; }

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance,
                                                                      DWORD reason, LPVOID) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (reason == DLL_PROCESS_ATTACH) {
        state->m_hCurrentInstanceHandle = instance;
        state->m_hCurrentResourceHandle = instance;
        CWinApp* app = afx_internal::take_pending_app(instance);
        state->m_pCurrentWinApp = app;
        if (!app) return TRUE;
        app->m_hInstance = instance;
        AFX_MANAGE_STATE(state);
        try {
            return app->InitInstance();
        } catch (...) {
            return FALSE;  // an exception must not reach the loader: the load fails
        }
    }
    if (reason == DLL_PROCESS_DETACH) {
        if (CWinApp* app = state->m_pCurrentWinApp) {
            AFX_MANAGE_STATE(state);
            try {
                app->ExitInstance();
            } catch (...) {
            }
        }
        state->m_pCurrentWinApp = nullptr;
    }
    return TRUE;
}
