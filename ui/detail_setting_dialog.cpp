// The paper-configuration dialog: data exchange with its length limits, the message map, the
// opening and Reset To Defaults that show the values, the edit validators, the sliders'
// notifications, OK and Cancel.
#include "detail_setting_dialog.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "advanced_definitions.h"
#include "advanced_values.h"
#include "shared_tables.h"

namespace {

constexpr int group_count = static_cast<int>(std::size(detail_groups));

constexpr int group_of_slider(int slider) {
    for (int group = 0; group < group_count; ++group)
        if (detail_groups[group].slider == slider) return group;
    return -1;
}

// Each dialog member with the current value it starts from and OK copies it back to.
struct Current_Value {
    int* current;
    int CDlgDetailSetting::*member;
};
const Current_Value current_values[] = {
    {&current_cut_method, &CDlgDetailSetting::m_cut},
    {&current_feed_offset, &CDlgDetailSetting::m_feed},
    {&current_ink_density, &CDlgDetailSetting::m_density},
    {&current_delay_time, &CDlgDetailSetting::m_drying},
    {&current_paper_thickness, &CDlgDetailSetting::m_thickness},
    {&current_vacuum, &CDlgDetailSetting::m_suction},
};

constexpr bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The number of a text of digits behind an optional sign. A number too long for an int stands
// for one beyond every bound; it is clamped there anyway.
int to_number(const CString& text) {
    constexpr long long beyond = 1000000000LL;
    const bool negative = text[0] == L'-';
    const int first = text[0] == L'-' || text[0] == L'+' ? 1 : 0;
    long long magnitude = 0;
    for (int i = first; i < text.GetLength(); ++i)
        magnitude = std::min(beyond, magnitude * 10 + (text[i] - L'0'));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgDetailSetting, CDialog)
ON_BN_CLICKED(IDC_DETAIL_RESET, OnResetToDefaults)
ON_CBN_EDITCHANGE(IDC_DETAIL_CUT_METHOD, OnCutMethodEditChange)
ON_CBN_EDITUPDATE(IDC_DETAIL_CUT_METHOD, OnCutMethodEditUpdate)
ON_CBN_SELCHANGE(IDC_DETAIL_CUT_METHOD, OnCutMethodSelChange)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_DETAIL_DENSITY_SLIDER, OnSliderOutOfMemory<IDC_DETAIL_DENSITY_SLIDER>)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_DETAIL_DRYING_SLIDER, OnSliderOutOfMemory<IDC_DETAIL_DRYING_SLIDER>)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_DETAIL_FEED_SLIDER, OnSliderOutOfMemory<IDC_DETAIL_FEED_SLIDER>)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_DETAIL_SUCTION_SLIDER, OnSliderOutOfMemory<IDC_DETAIL_SUCTION_SLIDER>)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_DETAIL_DENSITY_SLIDER, OnSliderReleasedCapture<IDC_DETAIL_DENSITY_SLIDER>)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_DETAIL_DRYING_SLIDER, OnSliderReleasedCapture<IDC_DETAIL_DRYING_SLIDER>)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_DETAIL_FEED_SLIDER, OnSliderReleasedCapture<IDC_DETAIL_FEED_SLIDER>)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_DETAIL_SUCTION_SLIDER, OnSliderReleasedCapture<IDC_DETAIL_SUCTION_SLIDER>)
ON_EN_UPDATE(IDC_DETAIL_DENSITY_EDIT, OnDensityEditUpdate)
ON_EN_UPDATE(IDC_DETAIL_DRYING_EDIT, OnDryingEditUpdate)
ON_EN_UPDATE(IDC_DETAIL_FEED_EDIT, OnFeedEditUpdate)
ON_EN_UPDATE(IDC_DETAIL_THICKNESS_EDIT, OnThicknessEditUpdate)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_DETAIL_DENSITY_SLIDER, OnSliderCustomDraw<IDC_DETAIL_DENSITY_SLIDER>)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_DETAIL_DRYING_SLIDER, OnSliderCustomDraw<IDC_DETAIL_DRYING_SLIDER>)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_DETAIL_FEED_SLIDER, OnSliderCustomDraw<IDC_DETAIL_FEED_SLIDER>)
END_MESSAGE_MAP()

CDlgDetailSetting::CDlgDetailSetting(CWnd* parent) : CDialog(IDD_PAPER_CONFIG, parent) {}

CDlgDetailSetting::~CDlgDetailSetting() = default;

void CDlgDetailSetting::DoDataExchange(CDataExchange* pDX) {
    const auto text = [&](int group) {
        const Detail_Group& g = detail_groups[group];
        DDX_Text(pDX, g.edit, this->*g.text);
        DDV_MaxChars(pDX, this->*g.text, g.max_chars);
    };
    text(feed_group);
    text(drying_group);
    text(thickness_group);
    DDX_CBString(pDX, IDC_DETAIL_CUT_METHOD, m_cut_text);
    DDX_Control(pDX, IDC_DETAIL_DENSITY_SLIDER, m_density_slider);
    DDX_Control(pDX, IDC_DETAIL_DRYING_SLIDER, m_drying_slider);
    DDX_Control(pDX, IDC_DETAIL_FEED_SLIDER, m_feed_slider);
    DDX_Control(pDX, IDC_DETAIL_SUCTION_SLIDER, m_suction_slider);
    text(density_group);
}

// Showing a text raises the edit's update notification: the validator runs on it at once.
void CDlgDetailSetting::show_text(int group) {
    const Detail_Group& g = detail_groups[group];
    CString shown;
    shown.Format(L"%d", this->*g.value);
    this->*g.text = shown;
    SetDlgItemText(g.edit, shown);
}

// The opening shows each slider before its text; Reset To Defaults shows the density and feed
// texts first and the drying text on both sides of its slider.
void CDlgDetailSetting::show_values(bool texts_first) {
    const auto slider = [&](int group, BOOL redraw_range) {
        const Detail_Group& g = detail_groups[group];
        CSliderCtrl& control = this->*g.slider_control;
        control.SetRange(g.lowest, g.highest, redraw_range);
        control.SetTicFreq(g.tick_frequency);
        control.SetPageSize(detail_page_size);
        control.SetPos(this->*g.value);
    };
    if (texts_first) show_text(density_group);
    slider(density_group, TRUE);
    if (!texts_first) show_text(density_group);

    if (texts_first) show_text(drying_group);
    slider(drying_group, FALSE);
    show_text(drying_group);

    if (texts_first) show_text(feed_group);
    slider(feed_group, FALSE);
    if (!texts_first) show_text(feed_group);

    m_suction_slider.SetRange(suction_lowest, suction_highest, FALSE);
    m_suction_slider.SetTicFreq(suction_tick_frequency);
    m_suction_slider.SetPageSize(detail_page_size);
    m_suction_slider.SetPos(m_suction);

    auto* cut = static_cast<CComboBox*>(GetDlgItem(IDC_DETAIL_CUT_METHOD));
    cut->ResetContent();
    for (int i = 0; i < option_count(cut_methods); ++i) cut->InsertString(i, cut_methods[i].name);
    cut->SetCurSel(m_cut);

    show_text(thickness_group);
}

BOOL CDlgDetailSetting::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const Current_Value& value : current_values) this->*value.member = *value.current;
    show_values(false);
    return TRUE;
}

// A key that names no preset row resets nothing: the dialog keeps what it shows.
void CDlgDetailSetting::OnResetToDefaults() {
    if (detail_key < 0 || detail_key >= static_cast<int>(advanced_defaults.size())) return;
    const AdvancedValues& preset = advanced_defaults[static_cast<std::size_t>(detail_key)];
    m_feed = preset.feedoffset;
    m_drying = preset.delaytime;
    m_thickness = preset.paperthick;
    m_cut = preset.adjustmode;
    m_suction = preset.vacuum;
    m_density = preset.inkdensity;
    show_values(true);
}

void CDlgDetailSetting::OnCutMethodEditChange() { UpdateData(TRUE); }

void CDlgDetailSetting::OnCutMethodEditUpdate() { UpdateData(TRUE); }

void CDlgDetailSetting::OnCutMethodSelChange() {
    m_cut = static_cast<CComboBox*>(GetDlgItem(IDC_DETAIL_CUT_METHOD))->GetCurSel();
}

template <int Slider>
void CDlgDetailSetting::OnSliderOutOfMemory(NMHDR*, LRESULT* result) {
    *result = 0;
}

// Suction takes the slider's position only when the user lets go of it: a keyboard move is not
// taken up.
template <int Slider>
void CDlgDetailSetting::OnSliderReleasedCapture(NMHDR*, LRESULT* result) {
    if constexpr (Slider == IDC_DETAIL_SUCTION_SLIDER)
        m_suction = m_suction_slider.GetPos();
    else
        follow_slider(group_of_slider(Slider));
    *result = 0;
}

// A slider paints while it is dragged and after a keyboard move: its edit follows it then.
template <int Slider>
void CDlgDetailSetting::OnSliderCustomDraw(NMHDR*, LRESULT* result) {
    constexpr int group = group_of_slider(Slider);
    static_assert(group >= 0);
    follow_slider(group);
    *result = 0;  // default drawing
}

void CDlgDetailSetting::follow_slider(int group) {
    const Detail_Group& g = detail_groups[group];
    this->*g.value = (this->*g.slider_control).GetPos();
    wchar_t buffer[100];
    std::swprintf(buffer, std::size(buffer), L"%d", this->*g.value);
    SetDlgItemText(g.edit, buffer);
    this->*g.text = buffer;
}

void CDlgDetailSetting::OnDensityEditUpdate() { validate(density_group); }

void CDlgDetailSetting::OnDryingEditUpdate() { validate(drying_group); }

void CDlgDetailSetting::OnFeedEditUpdate() { validate(feed_group); }

void CDlgDetailSetting::OnThicknessEditUpdate() { validate(thickness_group); }

// Every text the validator sets raises the edit's update notification again; the nested run
// sees a valid number and sets the value, the slider and the caret from it.
void CDlgDetailSetting::validate(int group) {
    const Detail_Group& g = detail_groups[group];
    UpdateData(TRUE);
    const CString text = this->*g.text;
    const int length = text.GetLength();
    if (length == 0) return;
    const bool sign = g.sign_allowed && (text[0] == L'-' || text[0] == L'+');
    if (sign && length == 1) return;
    if (!is_digit(text[0]) && !sign) {
        (this->*g.text).Empty();
        UpdateData(FALSE);
        return;
    }
    for (int i = 1; i < length; ++i)
        if (!is_digit(text[i])) {
            SetDlgItemText(g.edit, text.Left(i));
            return;
        }
    int value = to_number(text);
    if (value < g.lowest) {
        value = g.lowest;
        SetDlgItemText(g.edit, g.lowest_text);
    } else if (value > g.highest) {
        value = g.highest;
        SetDlgItemText(g.edit, g.highest_text);
    }
    this->*g.value = value;
    if (g.slider_control) (this->*g.slider_control).SetPos(value);
    if (g.places_caret) static_cast<CEdit*>(GetDlgItem(g.edit))->SetSel(length, length);
}

void CDlgDetailSetting::OnOK() {
    if (!UpdateData(TRUE)) return;
    for (const Current_Value& value : current_values) *value.current = this->*value.member;
    EndDialog(IDOK);
}

void CDlgDetailSetting::OnCancel() { CDialog::OnCancel(); }
