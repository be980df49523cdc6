// The paper-configuration dialog CDlgDetailSetting, which Paper Config of the custom-properties
// dialog runs modally: six values of the current paper, resolution and cartridge option, worked
// on as copies of the process-wide current values and copied back on OK. The four value groups
// that an edit field carries (three of them with a slider beside it) are data at the end.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "driver_module_ids.h"

class CDlgDetailSetting : public CDialog {
public:
    explicit CDlgDetailSetting(CWnd* parent = nullptr);
    ~CDlgDetailSetting() override;

    CString m_feed_text;
    int m_feed = 0;
    CString m_drying_text;
    int m_drying = 0;
    CString m_thickness_text;
    int m_thickness = 0;
    CString m_cut_text;
    int m_cut = 0;
    int m_suction = 0;
    CSliderCtrl m_density_slider;
    CSliderCtrl m_drying_slider;
    CSliderCtrl m_feed_slider;
    CSliderCtrl m_suction_slider;
    CString m_density_text;
    int m_density = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnResetToDefaults();
    afx_msg void OnCutMethodEditChange();
    afx_msg void OnCutMethodEditUpdate();
    afx_msg void OnCutMethodSelChange();
    // One handler of each kind per slider, by the slider's identifier.
    template <int Slider>
    afx_msg void OnSliderOutOfMemory(NMHDR* header, LRESULT* result);
    template <int Slider>
    afx_msg void OnSliderReleasedCapture(NMHDR* header, LRESULT* result);
    template <int Slider>
    afx_msg void OnSliderCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg void OnDensityEditUpdate();
    afx_msg void OnDryingEditUpdate();
    afx_msg void OnFeedEditUpdate();
    afx_msg void OnThicknessEditUpdate();

    DECLARE_MESSAGE_MAP()

private:
    void show_values(bool texts_first);
    void show_text(int group);
    void validate(int group);
    void follow_slider(int group);
};

// A value that an edit field shows: its members, its slider (none for thickness), its bounds
// with the texts that replace a number beyond them, and what the edit's validation allows.
struct Detail_Group {
    int edit;
    CString CDlgDetailSetting::*text;
    int CDlgDetailSetting::*value;
    int slider;  // 0: none
    CSliderCtrl CDlgDetailSetting::*slider_control;
    int tick_frequency;
    int lowest;
    int highest;
    const wchar_t* lowest_text;
    const wchar_t* highest_text;
    bool sign_allowed;
    bool places_caret;
    int max_chars;  // what the data exchange allows the edit
};

inline constexpr int density_group = 0;
inline constexpr int drying_group = 1;
inline constexpr int feed_group = 2;
inline constexpr int thickness_group = 3;

// clang-format off
inline constexpr Detail_Group detail_groups[] = {
    {IDC_DETAIL_DENSITY_EDIT, &CDlgDetailSetting::m_density_text, &CDlgDetailSetting::m_density,
     IDC_DETAIL_DENSITY_SLIDER, &CDlgDetailSetting::m_density_slider, 50, -50, 50, L"-50", L"50", true, true, 3},
    {IDC_DETAIL_DRYING_EDIT, &CDlgDetailSetting::m_drying_text, &CDlgDetailSetting::m_drying,
     IDC_DETAIL_DRYING_SLIDER, &CDlgDetailSetting::m_drying_slider, 1, 0, 50, L"0", L"50", false, true, 2},
    {IDC_DETAIL_FEED_EDIT, &CDlgDetailSetting::m_feed_text, &CDlgDetailSetting::m_feed,
     IDC_DETAIL_FEED_SLIDER, &CDlgDetailSetting::m_feed_slider, 70, -70, 70, L"-70", L"70", true, true, 3},
    {IDC_DETAIL_THICKNESS_EDIT, &CDlgDetailSetting::m_thickness_text, &CDlgDetailSetting::m_thickness,
     0, nullptr, 0, 0, 15, L"0", L"15", false, false, 2},
};
// clang-format on

// The suction slider: Standard and the four steps below it, no edit field.
inline constexpr int suction_lowest = 0;
inline constexpr int suction_highest = 4;
inline constexpr int suction_tick_frequency = 1;

// Every slider moves by one on Page Up and Page Down.
inline constexpr int detail_page_size = 1;
