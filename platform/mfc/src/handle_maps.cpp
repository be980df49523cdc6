// The maps from handles to objects: window objects attached to their windows, and temporary
// objects for handles that no object owns. Temporary objects go at the idle time of a message
// loop that no handler is running under, so a handler's temporaries outlive the dialogs it runs.
// Also the thread's routing state: the message being routed, the window whose control
// notifications are locked out, and the hook that attaches a window object at its creation.
#include "afx_internal.h"

#include <afxcmn.h>
#include <win32_platform.h>

#include <cwctype>
#include <map>

namespace afx_internal {
namespace {

struct maps {
    std::map<HWND, CWnd*> permanent;
    std::map<HGDIOBJ, CGdiObject*> permanent_objects;
    std::map<HDC, CDC*> permanent_dcs;
    std::map<HWND, CWnd*> windows;
    std::map<HDC, CDC*> dcs;
    std::map<HGDIOBJ, CGdiObject*> objects;
};

maps& handle_maps() {
    static maps* m = new maps;
    return *m;
}

thread_local const current_message* routed = nullptr;
thread_local int routing_depth = 0;
thread_local HWND lockout = nullptr;
thread_local CWnd* pending_creation = nullptr;
thread_local HHOOK creation_hook_handle = nullptr;
thread_local int creation_hooks = 0;

// A temporary object lets go of its handle before it goes, so that it frees nothing.
void forget(CWnd* object) { object->m_hWnd = nullptr; }
void forget(CDC* object) { object->m_hDC = object->m_hAttribDC = nullptr; }
void forget(CGdiObject* object) { object->m_hObject = nullptr; }

template <class Handle, class Object>
void delete_all(std::map<Handle, Object*>& temporaries) {
    for (auto& entry : temporaries) {
        forget(entry.second);
        delete entry.second;
    }
    temporaries.clear();
}

void delete_temporaries() {
    if (routing_depth > 0) return;  // a handler may still hold them
    maps& m = handle_maps();
    delete_all(m.windows);
    delete_all(m.dcs);
    delete_all(m.objects);
}

// While the library is loaded: a library loaded again registers anew, and the window system
// never calls into one that is gone.
struct Idle_Registration {
    Idle_Registration() { win32_platform::add_idle_handler(delete_temporaries); }
    ~Idle_Registration() { win32_platform::remove_idle_handler(delete_temporaries); }
} idle_registration;

// The temporary object of a handle, made on first demand.
template <class Handle, class Object, class Make>
Object* temporary(std::map<Handle, Object*>& temporaries, Handle handle, Make make) {
    auto it = temporaries.find(handle);
    if (it != temporaries.end()) return it->second;
    Object* object = make(handle);
    temporaries.emplace(handle, object);
    return object;
}

bool same_name(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

// A temporary object of the class that the window's class stands for.
CWnd* make_window_object(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (same_name(name, L"Button")) return new CButton;
    if (same_name(name, L"Edit")) return new CEdit;
    if (same_name(name, L"Static")) return new CStatic;
    if (same_name(name, L"ComboBox")) return new CComboBox;
    if (same_name(name, TRACKBAR_CLASSW)) return new CSliderCtrl;
    if (same_name(name, PROGRESS_CLASSW)) return new CProgressCtrl;
    return new CWnd;
}

CGdiObject* make_gdi_object(HGDIOBJ object) {
    switch (GetObjectType(object)) {
        case OBJ_BRUSH: return new CBrush;
        case OBJ_PAL: return new CPalette;
        default: return new CGdiObject;
    }
}

template <class Handle, class Object>
Object* find_in(const std::map<Handle, Object*>& objects, Handle handle) {
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : it->second;
}

template <class Handle, class Object>
void set_in(std::map<Handle, Object*>& objects, Handle handle, Object* owner) {
    if (owner)
        objects[handle] = owner;
    else
        objects.erase(handle);
}

LRESULT CALLBACK attach_at_creation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && pending_creation) {
        CWnd* object = pending_creation;
        pending_creation = nullptr;
        object->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(creation_hook_handle, code, wParam, lParam);
}

}  // namespace

CWnd* permanent_window(HWND window) { return find_in(handle_maps().permanent, window); }

void add_permanent(HWND window, CWnd* object) {
    drop_temporary_window(window);
    handle_maps().permanent[window] = object;
}

void remove_permanent(HWND window) { handle_maps().permanent.erase(window); }

CGdiObject* permanent_object(HGDIOBJ object) { return find_in(handle_maps().permanent_objects, object); }

void set_permanent_object(HGDIOBJ object, CGdiObject* owner) {
    set_in(handle_maps().permanent_objects, object, owner);
}

CDC* permanent_dc(HDC dc) { return find_in(handle_maps().permanent_dcs, dc); }

void set_permanent_dc(HDC dc, CDC* owner) { set_in(handle_maps().permanent_dcs, dc, owner); }

CWnd* temporary_window(HWND window) {
    return temporary(handle_maps().windows, window, [](HWND handle) {
        CWnd* object = make_window_object(handle);
        object->m_hWnd = handle;
        return object;
    });
}

void drop_temporary_window(HWND window) {
    auto& w = handle_maps().windows;
    auto it = w.find(window);
    if (it == w.end()) return;
    forget(it->second);
    delete it->second;
    w.erase(it);
}

CDC* temporary_dc(HDC dc) {
    return temporary(handle_maps().dcs, dc, [](HDC handle) {
        CDC* object = new CDC;
        object->m_hDC = object->m_hAttribDC = handle;
        return object;
    });
}

CGdiObject* temporary_gdi_object(HGDIOBJ handle) {
    return temporary(handle_maps().objects, handle, [](HGDIOBJ h) {
        CGdiObject* object = make_gdi_object(h);
        object->m_hObject = h;
        return object;
    });
}

HWND& lockout_window() { return lockout; }

const current_message* message_being_routed() { return routed; }

routing_message::routing_message(const current_message& message) : m_previous(routed), m_message(message) {
    routed = &m_message;
    ++routing_depth;
}

routing_message::~routing_message() {
    routed = m_previous;
    --routing_depth;
}

creation_hook::creation_hook(CWnd* object) : m_hook(nullptr), m_previous(pending_creation) {
    if (creation_hooks++ == 0)
        creation_hook_handle = SetWindowsHookExW(WH_CBT, attach_at_creation, nullptr, GetCurrentThreadId());
    m_hook = creation_hook_handle;
    pending_creation = object;
}

creation_hook::~creation_hook() {
    pending_creation = m_previous;
    if (--creation_hooks == 0) {
        UnhookWindowsHookEx(m_hook);
        creation_hook_handle = nullptr;
    }
}

}  // namespace afx_internal
