// The custom-properties dialog CDlgCustomSettings, which the plotter definition runs modally: its
// members, the six colour-substitution rows and the 23 custom items it reads at its opening and
// writes at OK.
#pragma once

#include <afxwin.h>
#include <devmodel9.h>

#include "advanced_values.h"
#include "color_combo_box.h"
#include "driver_module_ids.h"

// One colour-substitution list with what the dialog keeps of it.
struct ColorRow {
    CColorComboBox list;
    CString name;       // the selected entry's text, as exchanged with the list
    int color = 0;      // item encoding of the shared tables
    int other_pos = 0;  // position of "Other Colors" once the list is filled
};

// The rows in the order of the dialog's m_rows: the three screen colours, then the three colours
// printed in their place.
inline constexpr int color_row_count = 6;
inline constexpr int color_row_lists[color_row_count] = {IDC_COMPARE_COLOR1, IDC_COMPARE_COLOR2,
                                                         IDC_COMPARE_COLOR3, IDC_SWAP_COLOR1,
                                                         IDC_SWAP_COLOR2,    IDC_SWAP_COLOR3};

// The dialog's custom-item handles, in declaration order, each named after its item; the
// unsuffixed per-resolution ones hold the item of the dialog's resolution (_360 or _720).
enum class Item_Handle {
    RASTER_ChangeColor,
    RASTER_Draw2Black,
    RASTER_ConvertColor1,
    RASTER_ConvertColor2,
    RASTER_ConvertColor3,
    RASTER_RGB_Compare1_IndexColor,
    RASTER_RGB_Compare2_IndexColor,
    RASTER_RGB_Compare3_IndexColor,
    RASTER_RGB_Swap1_IndexColor,
    RASTER_RGB_Swap2_IndexColor,
    RASTER_RGB_Swap3_IndexColor,
    Device_ID,
    GammaMode,
    PaperKindMode,
    BothSideProcess,
    ColorCorrectMode,
    CutAdjustMode,
    FeedOffset,
    InkDensity,
    PathDelayTime,
    PaperThick,
    VacuumIndex,
    CartrigeOpt,
    count
};
inline constexpr int item_handle_count = static_cast<int>(Item_Handle::count);

class CDlgCustomSettings : public CDialog {
public:
    CDlgCustomSettings(MX_Smart_Pointer<MX_Plotter_Definition> definition, CWnd* parent);
    ~CDlgCustomSettings() override;

    HMODULE m_color_dll = nullptr;
    int m_change_color = 0;
    int m_draw2black = 0;
    int m_convert_color1 = 0;
    int m_convert_color2 = 0;
    int m_convert_color3 = 0;
    ColorRow m_rows[color_row_count];
    int m_color_allowed = 1;
    CString m_color_correct_text;
    int m_color_correct = 0;
    CString m_gamma_text;
    int m_gamma = 0;
    CString m_paper_text;
    int m_paper = 0;
    int m_bothway = 0;
    int m_cartridge = 0;
    int m_device_id = 0;
    float m_res_x = 0.0f;
    int m_picked_color = -1;
    int m_custom_colors[color_row_count] = {-1, -1, -1, -1, -1, -1};
    MX_Smart_Pointer<MX_Plotter_Definition> m_definition;
    // By Item_Handle; null where the configuration has no such item. Declared after
    // m_definition: the items go first, the last one first, when the dialog goes.
    MX_Smart_Pointer<MX_Custom_Config_Item> m_items[item_handle_count];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnHelpButton();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);

    afx_msg void OnApplyColorConversion();
    afx_msg void OnConvertAllToBlack();
    afx_msg void OnApplyRow1();
    afx_msg void OnApplyRow2();
    afx_msg void OnApplyRow3();
    afx_msg void OnColorCorrectEditChange();
    afx_msg void OnColorCorrectEditUpdate();
    afx_msg void OnColorCorrectSelChange();
    afx_msg void OnGammaEditChange();
    afx_msg void OnGammaEditUpdate();
    afx_msg void OnGammaSelChange();
    afx_msg void OnPaperTypeEditChange();
    afx_msg void OnPaperTypeEditUpdate();
    afx_msg void OnPaperTypeSelChange();
    afx_msg void OnPaperConfig();
    afx_msg void OnBidirectional();
    afx_msg void OnCartridgeOption0();
    afx_msg void OnCartridgeOption1();
    afx_msg void OnCartridgeOption2();

    // The colour lists' close-ups, one a row of m_rows, with the colour picker; Export and Import
    // of the advanced definitions.
    afx_msg void OnColorCloseUp1();
    afx_msg void OnColorCloseUp2();
    afx_msg void OnColorCloseUp3();
    afx_msg void OnColorCloseUp4();
    afx_msg void OnColorCloseUp5();
    afx_msg void OnColorCloseUp6();
    afx_msg void OnExportDefinitions();
    afx_msg void OnImportDefinitions();
    void color_close_up(int row_index);
    void pick_other_color(ColorRow& row);
    void show_exchange_error(const wchar_t* text);

    DECLARE_MESSAGE_MAP()

private:
    void load_definitions();
    void read_resolution_and_color();
    void prepare_color_rows();
    void read_flags();
    void enable_rows();
    void prepare_cartridge();
    void write_current_values();
    // The eight values a section holds for the current paper, resolution and option.
    AdvancedValues advanced_values() const;
    void take_advanced_values(const AdvancedValues& values);
    void store_current_values(int paper, int option) const;
    void load_current_values();
    void show_gamma_and_bothway();
    void enable_row(int row);
    void disable_rows();
    void choose_cartridge_option(int option);
};
