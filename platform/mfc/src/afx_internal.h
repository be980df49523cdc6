// Internal to the class-library stand-in: the hand-over of an application object from its
// constructor (run while its module is being loaded) to that module's DllMain, the maps from
// handles to objects, and the thread's state of message routing.
#pragma once

#include <afxwin.h>

namespace afx_internal {

// Takes the application object constructed in the given module and not yet taken; null when
// there is none.
AFX_API CWinApp* take_pending_app(HINSTANCE module);

// Window objects attached to their windows.
CWnd* permanent_window(HWND window);
void add_permanent(HWND window, CWnd* object);
void remove_permanent(HWND window);

// Graphics objects and device contexts attached to their handles.
CGdiObject* permanent_object(HGDIOBJ object);
void set_permanent_object(HGDIOBJ object, CGdiObject* owner);  // null owner: forget the handle
CDC* permanent_dc(HDC dc);
void set_permanent_dc(HDC dc, CDC* owner);

// Temporary objects for handles that no object owns; deleted at the next idle time.
CWnd* temporary_window(HWND window);
void drop_temporary_window(HWND window);
CDC* temporary_dc(HDC dc);
CGdiObject* temporary_gdi_object(HGDIOBJ object);

// The window whose control notifications are ignored (during its data exchange).
HWND& lockout_window();

// The message being routed, for CWnd::Default.
struct current_message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
const current_message* message_being_routed();

class routing_message {
public:
    explicit routing_message(const current_message& message);
    ~routing_message();
    routing_message(const routing_message&) = delete;
    routing_message& operator=(const routing_message&) = delete;

private:
    const current_message* m_previous;
    current_message m_message;
};

// The next window created on this thread is attached to the object and subclassed.
class creation_hook {
public:
    explicit creation_hook(CWnd* object);
    ~creation_hook();
    creation_hook(const creation_hook&) = delete;
    creation_hook& operator=(const creation_hook&) = delete;

private:
    HHOOK m_hook;
    CWnd* m_previous;
};

}  // namespace afx_internal
