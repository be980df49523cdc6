// Message routing: message maps and their chain, commands and notifications of controls (ignored
// while the window exchanges its data), reflection of owner drawing to the control's object, and
// the default handling passed on to the window procedure that the window had before.
#include "afx_internal.h"

// The root of every map chain: no entries, no base.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchMessageMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                                    LRESULT* result) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->nMessage != message || entry->nCode != code) continue;
            if (id < entry->nID || id > entry->nLastID) continue;
            *result = 0;
            return entry->pfn(this, wParam, lParam, result);
        }
    }
    return FALSE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_COMMAND: return OnCommand(wParam, lParam);
        case WM_NOTIFY: return OnNotify(wParam, lParam, result);
        case WM_NCDESTROY: OnNcDestroy(); return TRUE;
        default: break;
    }
    if (DispatchMessageMap(message, 0, 0, wParam, lParam, result)) return TRUE;
    switch (message) {
        case WM_DRAWITEM:
            OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        case WM_MEASUREITEM:
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        default: return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const afx_internal::current_message* current = afx_internal::message_being_routed();
    if (!current) return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT result = 0;
    if (control) {
        if (afx_internal::lockout_window() == m_hWnd) return TRUE;  // during the data exchange
        CWnd* child = FromHandlePermanent(control);
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
    }
    return DispatchMessageMap(WM_COMMAND, code, id, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    if (afx_internal::lockout_window() == m_hWnd) return TRUE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
    return DispatchMessageMap(WM_NOTIFY, header->code, LOWORD(header->idFrom), wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

void CWnd::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    LRESULT result = 0;
    CWnd* control = item ? FromHandlePermanent(item->hwndItem) : nullptr;
    if (control &&
        control->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(item), &result))
        return;
    Default();
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
    LRESULT result = 0;
    CWnd* control = item ? FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID))) : nullptr;
    if (control && control->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(id),
                                          reinterpret_cast<LPARAM>(item), &result))
        return;
    Default();
}

void CWnd::OnNcDestroy() {
    // The window procedure before subclassing has its last message first.
    Default();
    Detach();
    m_pfnSuper = nullptr;
    PostNcDestroy();
}
