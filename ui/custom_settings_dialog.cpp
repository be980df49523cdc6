// The custom-properties dialog: construction and destruction, the data exchange with its
// controls, the message map, Cancel and the two ways to ask for help.
#include "custom_settings_dialog.h"

#include <kvreg9.h>

#include <algorithm>
#include <utility>

#include "advanced_definitions.h"
#include "shared_tables.h"

namespace {

constexpr const wchar_t help_file[] = L"drv_korva_tr4410_en.chm";
constexpr const wchar_t help_topic[] = L"html/menu02";

// A colour the picker offers that no entry of its own shows: a list draws it as its custom
// colour. A basic value keeps its own entry even where a picker index holds it too.
bool is_custom_color(int color) {
    const auto value = static_cast<Color_Value>(color);
    for (int i = 0; i < basic_color_count; ++i)
        if (*basic_colors[i].item_value == value) return false;
    return std::find(index_colors.begin() + 1, index_colors.end(), value) != index_colors.end();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelpButton)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgCustomSettings::CDlgCustomSettings(MX_Smart_Pointer<MX_Plotter_Definition> definition, CWnd* parent)
    : CDialog(IDD_CUSTOM_PROPERTIES, parent), m_definition(std::move(definition)) {
    for (ColorRow& row : m_rows) row.name.LoadString(IDS_COLOR_WHITE);
}

// The members' order releases the item handles, the last first, before the definition.
CDlgCustomSettings::~CDlgCustomSettings() = default;

void CDlgCustomSettings::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_APPLY_COLOR_CONVERSION, m_change_color);
    DDX_Check(pDX, IDC_CONVERT_ALL_TO_BLACK, m_draw2black);
    DDX_Check(pDX, IDC_APPLY_ROW1, m_convert_color1);
    DDX_Check(pDX, IDC_APPLY_ROW2, m_convert_color2);
    DDX_Check(pDX, IDC_APPLY_ROW3, m_convert_color3);
    for (int i = 0; i < color_row_count; ++i) {
        DDX_Control(pDX, color_row_lists[i], m_rows[i].list);
        DDX_CBString(pDX, color_row_lists[i], m_rows[i].name);
    }
    DDX_CBString(pDX, IDC_COLOR_CORRECT, m_color_correct_text);
    DDX_CBString(pDX, IDC_GAMMA, m_gamma_text);
    DDX_CBString(pDX, IDC_PAPER_TYPE, m_paper_text);
    for (ColorRow& row : m_rows)
        if (is_custom_color(row.color)) row.list.SetCustomColor(row.color);
}

void CDlgCustomSettings::OnCancel() {
    settings_exported = 0;
    CDialog::OnCancel();
}

void CDlgCustomSettings::OnHelpButton() { _DoHtmlHelp(help_file, help_topic, 0); }

// F1 would otherwise climb to the host's window and open the host's help.
BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) { return TRUE; }
