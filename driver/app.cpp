// The application object: loads the resource module beside the plug-in when the host loads it.
#include "app.h"

#include <cwchar>

#include "message_boxes.h"

namespace {
CMfcdll1App the_app;
constexpr const wchar_t resource_suffix[] = L"Res.dll";
}  // namespace

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr) {}

CMfcdll1App::~CMfcdll1App() = default;

BOOL CMfcdll1App::InitInstance() {
    wchar_t path[MAX_PATH + 8] = {};
    // A path that fills the buffer came back cut and names no module beside the plug-in.
    const DWORD length = GetModuleFileNameW(m_hInstance, path, MAX_PATH);
    if (length != 0 && length < MAX_PATH) {
        // The resource module's name is the plug-in's path cut at its last dot, wherever that is.
        if (wchar_t* dot = std::wcsrchr(path, L'.')) *dot = L'\0';
        std::wcsncat(path, resource_suffix, (sizeof(path) / sizeof(path[0])) - std::wcslen(path) - 1);
        m_resource_module = LoadLibraryW(path);
        if (m_resource_module) return TRUE;
    }
    AfxMessageBox(missing_resource_message, 0);
    return FALSE;
}

int CMfcdll1App::ExitInstance() {
    if (!m_resource_module) return 0;
    FreeLibrary(m_resource_module);
    m_resource_module = nullptr;
    return 1;
}

HMODULE get_resource_module() { return the_app.resource_module(); }
