// Class-library stand-in, part of afxwin.h: the message-map macros. Each entry holds a call made
// for its handler's kind, so a handler of the wrong signature does not compile.
#pragma once

#include <commctrl.h>

template <class T, auto F>
BOOL AfxCallCommand(CCmdTarget* target, WPARAM, LPARAM, LRESULT*) {
    (static_cast<T*>(target)->*F)();
    return TRUE;
}

template <class T, auto F>
BOOL AfxCallNotify(CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT* result) {
    (static_cast<T*>(target)->*F)(reinterpret_cast<NMHDR*>(lParam), result);
    return TRUE;
}

template <class T, auto F>
BOOL AfxCallHelpInfo(CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT* result) {
    *result = (static_cast<T*>(target)->*F)(reinterpret_cast<HELPINFO*>(lParam));
    return TRUE;
}

template <class T, auto F>
BOOL AfxCallMessage(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = (static_cast<T*>(target)->*F)(wParam, lParam);
    return TRUE;
}

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, nullptr }                                                                       \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// Commands and control notifications (WM_COMMAND)
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (WORD)(id), (WORD)(id), &AfxCallCommand<ThisClass, &ThisClass::memberFxn>},
#define ON_CONTROL(code, id, memberFxn)                      \
    {WM_COMMAND, (UINT)(WORD)(code), (WORD)(id), (WORD)(id), \
     &AfxCallCommand<ThisClass, &ThisClass::memberFxn>},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)

// Notifications of the common controls (WM_NOTIFY): void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, (UINT)(code), (WORD)(id), (WORD)(id), &AfxCallNotify<ThisClass, &ThisClass::memberFxn>},

// Window messages
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, &AfxCallMessage<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, &AfxCallHelpInfo<ThisClass, &ThisClass::OnHelpInfo>},
