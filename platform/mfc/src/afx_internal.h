// Internal to the class-library stand-in: the hand-over of an application object from its
// constructor (run while its module is being loaded) to that module's DllMain.
#pragma once

#include <afxwin.h>

namespace afx_internal {

// Takes the application object constructed in the given module and not yet taken; null when
// there is none.
AFX_API CWinApp* take_pending_app(HINSTANCE module);

}  // namespace afx_internal
