// The test program's resources (its dialog template and a string) and the exchange dialog.
#include "exchange_dialog.h"

#include <win32_platform.h>
#include <win32_resources.h>

#include <iterator>

namespace exchange {
namespace {

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// clang-format off
const DIALOG_ITEM controls[] = {
    {check_box, L"Button", child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Check", 5, 5, 60, 10},
    {list, L"ComboBox", child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 5, 20, 80, 60},
    {edit, L"Edit", child | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr, 5, 40, 40, 12},
    {slider, TRACKBAR_CLASSW, child | TBS_AUTOTICKS | WS_TABSTOP, 0, L"Slider1", 5, 60, 95, 20},
    {colors, L"ComboBox", child | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
     0, nullptr, 5, 85, 80, 70},
    {nested_button, L"Button", child | BS_PUSHBUTTON | WS_TABSTOP, 0, L"More...", 110, 85, 50, 14},
    {IDOK, L"Button", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"OK", 110, 130, 50, 14},
    {IDCANCEL, L"Button", child | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Cancel", 165, 130, 50, 14},
};
// clang-format on

const DIALOG_TEMPLATE dialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                0,
                                0,
                                0,
                                220,
                                150,
                                L"Exchange test",
                                L"MS Sans Serif",
                                8,
                                0,
                                0,
                                0,
                                controls,
                                std::size(controls)};

const RESOURCE_STRING strings[] = {{text_id, L"Magenta"}};
const RESOURCE_ITEM items[] = {{RT_DIALOG, dialog_id, &dialog, sizeof dialog}};

}  // namespace

std::string narrow(const CString& text) { return win32_platform::to_utf8(text.str()); }

void CRecordingCombo::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    dc->SetBkColor(static_cast<COLORREF>(item->itemData));
    dc->ExtTextOut(item->rcItem.left + 2, item->rcItem.top, ETO_OPAQUE | ETO_CLIPPED, &item->rcItem, text,
                   nullptr);
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&item->rcItem);
}

BEGIN_MESSAGE_MAP(CExchangeDialog, CDialog)
ON_BN_CLICKED(check_box, OnCheckClicked)
ON_CBN_SELCHANGE(list, OnListSelChange)
ON_CBN_CLOSEUP(list, OnListCloseUp)
ON_EN_UPDATE(edit, OnEditUpdate)
ON_NOTIFY(NM_RELEASEDCAPTURE, slider, OnSliderReleased)
ON_NOTIFY(NM_CUSTOMDRAW, slider, OnSliderCustomDraw)
ON_WM_HELPINFO()
ON_BN_CLICKED(nested_button, OnNested)
END_MESSAGE_MAP()

BOOL CExchangeDialog::OnInitDialog() {
    log.push_back("init");
    auto* entries = static_cast<CComboBox*>(GetDlgItem(list));
    for (const wchar_t* entry : list_entries) entries->AddString(entry);
    entries->SetCurSel(preselected);
    const BOOL focus_first = CDialog::OnInitDialog();  // binds m_colors
    for (int i = 0; i < static_cast<int>(std::size(color_entries)); ++i) {
        m_colors.AddString(color_entries[i]);
        m_colors.SetItemData(i, color_data[i]);
    }
    m_colors.SetCurSel(1);
    return focus_first;
}

void CExchangeDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, check_box, m_check);
    DDX_CBString(pDX, list, m_choice);
    DDX_Text(pDX, edit, m_text);
    DDV_MaxChars(pDX, m_text, 3);
    DDX_Control(pDX, slider, m_slider);
    DDX_Control(pDX, colors, m_colors);
}

void CExchangeDialog::OnOK() {
    log.push_back("ok");
    CDialog::OnOK();
}

void CExchangeDialog::OnCancel() {
    log.push_back("cancel");
    CDialog::OnCancel();
}

void CExchangeDialog::OnCheckClicked() {
    log.push_back("check " + std::to_string(IsDlgButtonChecked(check_box)));
}

void CExchangeDialog::OnListSelChange() { log.push_back("list selchange"); }

void CExchangeDialog::OnListCloseUp() { log.push_back("list closeup"); }

void CExchangeDialog::OnEditUpdate() {
    CString text;
    GetDlgItemText(edit, text);
    log.push_back("edit update " + narrow(text));
}

void CExchangeDialog::OnSliderReleased(NMHDR*, LRESULT* result) {
    log.push_back("released " + std::to_string(m_slider.GetPos()));
    *result = 0;
}

void CExchangeDialog::OnSliderCustomDraw(NMHDR* header, LRESULT* result) {
    if (reinterpret_cast<NMCUSTOMDRAW*>(header)->dwDrawStage == CDDS_PREPAINT)
        log.push_back("drawn " + std::to_string(m_slider.GetPos()));
    *result = CDRF_DODEFAULT;
}

BOOL CExchangeDialog::OnHelpInfo(HELPINFO*) {
    log.push_back("help");
    return TRUE;
}

void CExchangeDialog::OnNested() {
    if (on_nested) on_nested(*this);
}

}  // namespace exchange

KORVA_RESOURCE_TABLE(exchange::strings, exchange::items, nullptr);
