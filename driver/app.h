// The plug-in's application object, which owns the resource module for the plug-in's lifetime.
#pragma once

#include <afxwin.h>

class CMfcdll1App : public CWinApp {
public:
    CMfcdll1App();
    ~CMfcdll1App() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    HMODULE resource_module() const { return m_resource_module; }

private:
    HMODULE m_resource_module = nullptr;
};

// The resource module of the one application object: source of every message text, progress
// window and exception module handle of the driver.
HMODULE get_resource_module();
