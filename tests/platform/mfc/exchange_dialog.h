// The class-library tests' own dialog: a template in the test program's resource table and a
// dialog class that exchanges its members with every kind of control and logs what its message
// map receives.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

namespace exchange {

enum : int {
    dialog_id = 200,
    check_box = 1001,
    list = 1002,
    edit = 1003,
    slider = 1004,
    colors = 1005,
    nested_button = 1006,
    text_id = 7,  // a string of the program's table
};

// An owner-drawn list that paints each entry's text on its item data as background.
class CRecordingCombo : public CComboBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CExchangeDialog : public CDialog {
public:
    explicit CExchangeDialog(CWnd* parent = nullptr) : CDialog(dialog_id, parent) {}

    int m_check = 0;
    CString m_choice;
    CString m_text;
    CSliderCtrl m_slider;
    CRecordingCombo m_colors;

    // What reached the dialog, in order: "init", "ok", "cancel", "check 1", "list selchange",
    // "list closeup", "edit update <text>", "drawn <position>", "released <position>", "help".
    std::vector<std::string> log;
    // The list's selection before the base initialisation loads the members.
    int preselected = CB_ERR;
    // What the nested button does.
    std::function<void(CExchangeDialog&)> on_nested;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnCheckClicked();
    afx_msg void OnListSelChange();
    afx_msg void OnListCloseUp();
    afx_msg void OnEditUpdate();
    afx_msg void OnSliderReleased(NMHDR* header, LRESULT* result);
    afx_msg void OnSliderCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnNested();

    DECLARE_MESSAGE_MAP()
};

// The entries of the two lists.
inline const wchar_t* const list_entries[] = {L"Alpha", L"Beta", L"Bravo"};
inline const wchar_t* const color_entries[] = {L"White", L"Red", L"Other Colors"};
inline const COLORREF color_data[] = {RGB(255, 255, 255), RGB(255, 0, 0), PALETTERGB(0, 0x7F, 0xFF)};

std::string narrow(const CString& text);

}  // namespace exchange
