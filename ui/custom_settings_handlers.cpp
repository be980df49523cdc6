// The custom-properties dialog's handlers while it is open: the colour-conversion check boxes
// and the rows they enable, the colour-correction, gamma and paper-type lists, bidirectional
// printing, the cartridge options and Paper Config. The paper type and the cartridge option
// choose the current section block, so their handlers store the values into the old block and
// load the new one.
#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "detail_setting_dialog.h"
#include "shared_tables.h"

namespace {

constexpr int row_boxes[3] = {IDC_APPLY_ROW1, IDC_APPLY_ROW2, IDC_APPLY_ROW3};

}  // namespace

AdvancedValues CDlgCustomSettings::advanced_values() const {
    AdvancedValues values{};
    values.gamma = m_gamma;
    values.bothway = m_bothway;
    values.inkdensity = current_ink_density;
    values.delaytime = current_delay_time;
    values.feedoffset = current_feed_offset;
    values.vacuum = current_vacuum;
    values.adjustmode = current_cut_method;
    values.paperthick = current_paper_thickness;
    return values;
}

void CDlgCustomSettings::take_advanced_values(const AdvancedValues& values) {
    m_gamma = values.gamma;
    m_bothway = values.bothway;
    current_ink_density = values.inkdensity;
    current_delay_time = values.delaytime;
    current_feed_offset = values.feedoffset;
    current_vacuum = values.vacuum;
    current_cut_method = values.adjustmode;
    current_paper_thickness = values.paperthick;
}

void CDlgCustomSettings::store_current_values(int paper, int option) const {
    store_ink_values(paper, m_res_x, option, advanced_values());
}

// A section without the block leaves every value as it was.
void CDlgCustomSettings::load_current_values() {
    AdvancedValues values = advanced_values();
    load_ink_values(m_paper, m_res_x, m_cartridge, values);
    take_advanced_values(values);
}

// A bidirectional value other than 0 and 1 has no check state: the box keeps what it shows.
void CDlgCustomSettings::show_gamma_and_bothway() {
    static_cast<CComboBox*>(GetDlgItem(IDC_GAMMA))->SetCurSel(m_gamma);
    if (m_bothway == 0 || m_bothway == 1)
        CheckDlgButton(IDC_BIDIRECTIONAL, m_bothway == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// The row's check box is always usable here; its lists follow its flag, whether or not the
// opening filled them.
void CDlgCustomSettings::enable_row(int row) {
    const int flags[3] = {m_convert_color1, m_convert_color2, m_convert_color3};
    const BOOL lists = flags[row] == 1;
    GetDlgItem(row_boxes[row])->EnableWindow(TRUE);
    GetDlgItem(color_row_lists[row])->EnableWindow(lists);
    GetDlgItem(color_row_lists[row + 3])->EnableWindow(lists);
}

void CDlgCustomSettings::disable_rows() {
    for (int row = 0; row < 3; ++row) {
        GetDlgItem(row_boxes[row])->EnableWindow(FALSE);
        GetDlgItem(color_row_lists[row])->EnableWindow(FALSE);
        GetDlgItem(color_row_lists[row + 3])->EnableWindow(FALSE);
    }
}

void CDlgCustomSettings::OnApplyColorConversion() {
    if (m_change_color == 1) {
        m_change_color = 0;
        CheckDlgButton(IDC_APPLY_COLOR_CONVERSION, BST_UNCHECKED);
        for (int list : color_row_lists) GetDlgItem(list)->EnableWindow(FALSE);
        GetDlgItem(IDC_CONVERT_ALL_TO_BLACK)->EnableWindow(FALSE);
        for (int box : row_boxes) GetDlgItem(box)->EnableWindow(FALSE);
        return;
    }
    m_change_color = 1;
    CheckDlgButton(IDC_APPLY_COLOR_CONVERSION, BST_CHECKED);
    GetDlgItem(IDC_CONVERT_ALL_TO_BLACK)->EnableWindow(TRUE);
    if (m_draw2black == 1) {
        disable_rows();
    } else {
        for (int row = 0; row < 3; ++row) enable_row(row);
    }
}

void CDlgCustomSettings::OnConvertAllToBlack() {
    if (m_draw2black == 1) {
        m_draw2black = 0;
        CheckDlgButton(IDC_CONVERT_ALL_TO_BLACK, BST_UNCHECKED);
        for (int row = 0; row < 3; ++row) enable_row(row);
    } else {
        m_draw2black = 1;
        CheckDlgButton(IDC_CONVERT_ALL_TO_BLACK, BST_CHECKED);
        disable_rows();
    }
}

namespace {

void toggle_row(CDialog& dialog, int& flag, int box, int compare_list, int swap_list) {
    flag = 1 - flag;
    dialog.CheckDlgButton(box, flag == 1 ? BST_CHECKED : BST_UNCHECKED);
    dialog.GetDlgItem(compare_list)->EnableWindow(flag == 1);
    dialog.GetDlgItem(swap_list)->EnableWindow(flag == 1);
}

}  // namespace

void CDlgCustomSettings::OnApplyRow1() {
    toggle_row(*this, m_convert_color1, IDC_APPLY_ROW1, IDC_COMPARE_COLOR1, IDC_SWAP_COLOR1);
}
void CDlgCustomSettings::OnApplyRow2() {
    toggle_row(*this, m_convert_color2, IDC_APPLY_ROW2, IDC_COMPARE_COLOR2, IDC_SWAP_COLOR2);
}
void CDlgCustomSettings::OnApplyRow3() {
    toggle_row(*this, m_convert_color3, IDC_APPLY_ROW3, IDC_COMPARE_COLOR3, IDC_SWAP_COLOR3);
}

// The three lists are drop-down lists without an edit field: their edit notifications do not
// come from the controls, only from whoever sends them.
void CDlgCustomSettings::OnColorCorrectEditChange() { UpdateData(TRUE); }
void CDlgCustomSettings::OnColorCorrectEditUpdate() { UpdateData(TRUE); }

void CDlgCustomSettings::OnColorCorrectSelChange() {
    m_color_correct = static_cast<CComboBox*>(GetDlgItem(IDC_COLOR_CORRECT))->GetCurSel();
}

void CDlgCustomSettings::OnGammaEditChange() {
    UpdateData(TRUE);
    settings_exported = 0;
}
void CDlgCustomSettings::OnGammaEditUpdate() {
    UpdateData(TRUE);
    settings_exported = 0;
}

void CDlgCustomSettings::OnGammaSelChange() {
    m_gamma = static_cast<CComboBox*>(GetDlgItem(IDC_GAMMA))->GetCurSel();
    settings_exported = 0;
}

void CDlgCustomSettings::OnPaperTypeEditChange() {
    UpdateData(TRUE);
    settings_exported = 0;
}
void CDlgCustomSettings::OnPaperTypeEditUpdate() {
    UpdateData(TRUE);
    settings_exported = 0;
}

// Re-selecting the current paper stores nothing first: the section's values replace what was
// changed since the last store.
void CDlgCustomSettings::OnPaperTypeSelChange() {
    const int selected = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_TYPE))->GetCurSel();
    if (selected != m_paper) store_current_values(m_paper, m_cartridge);
    m_paper = selected;
    prepare_cartridge();
    load_current_values();
    show_gamma_and_bothway();
    settings_exported = 0;
}

void CDlgCustomSettings::OnBidirectional() {
    m_bothway = IsDlgButtonChecked(IDC_BIDIRECTIONAL) == BST_CHECKED ? 1 : 0;
    UpdateData(TRUE);
    settings_exported = 0;
}

void CDlgCustomSettings::choose_cartridge_option(int option) {
    if (m_cartridge != option) {
        store_current_values(m_paper, m_cartridge);
        m_cartridge = option;
        load_current_values();
        show_gamma_and_bothway();
    }
    m_cartridge = option;
    UpdateData(TRUE);
    settings_exported = 0;
}

void CDlgCustomSettings::OnCartridgeOption0() { choose_cartridge_option(0); }
void CDlgCustomSettings::OnCartridgeOption1() { choose_cartridge_option(1); }
void CDlgCustomSettings::OnCartridgeOption2() { choose_cartridge_option(2); }
// The paper-configuration dialog works on the current values; they reach the section at the
// next store.
void CDlgCustomSettings::OnPaperConfig() {
    CDlgDetailSetting details(nullptr);
    detail_key = paper_config_key(m_paper, m_res_x, m_cartridge);
    if (details.DoModal() == IDOK) settings_exported = 0;
}
