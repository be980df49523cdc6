// The custom-properties dialog: construction and destruction, the data exchange with its
// controls, the message map, the opening that reads the items and the advanced definitions, OK
// that writes them back, Cancel and the two ways to ask for help.
#include "custom_settings_dialog.h"

#include <kvreg9.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "advanced_definitions.h"
#include "color_lists.h"
#include "definitions_file.h"
#include "display_palette.h"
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

constexpr const wchar_t invalid_definitions_text[] =
    L"The contents of the definition file are incorrect.\nDefaults will be used.";
constexpr const wchar_t invalid_definitions_caption[] = L"Custom Properties Error";
constexpr const wchar_t quality_fast[] = L"Quality Selection: Fast";
constexpr const wchar_t quality_high[] = L"Quality Selection: High";

constexpr int module_name_capacity = 2048;

// The dialog works at 360 dpi only for exactly 360; every other resolution counts as 720.
bool is_360(float res_x) { return res_x == 360.0f; }
const Resolution_Items& items_at(bool at_360) { return at_360 ? items_360 : items_720; }

MX_Smart_Pointer<MX_Custom_Configurations> custom_configuration(const MX_Plotter_Definition& definition) {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    return configuration ? configuration->get_custom_configuration() : MX_Smart_Pointer<MX_Custom_Configurations>();
}

bool has_capability(const MX_Plotter_Definition& definition, const wchar_t* name) {
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    if (!capabilities) return false;
    MX_Smart_Pointer<MX_Custom_Capabilities> custom = capabilities->get_custom_capabilities();
    return custom && custom->find_by_name(name);
}

// The value of an item that holds data; a boolean reads 0 or 1.
bool read_value(const MX_Smart_Pointer<MX_Custom_Config_Item>& item, std::int32_t& value) {
    if (!item) return false;
    MX_Smart_Pointer<MX_Custom_Data> data = item->get_data();
    if (!data) return false;
    if (data->kind() == MX_Custom_Boolean)
        value = static_cast<MX_Std_Boolean_Custom_Data*>(data.get())->get_value() ? 1 : 0;
    else
        value = static_cast<MX_Std_Long_Custom_Data*>(data.get())->get_value();
    return true;
}

// Gives the item a copy of the value. An item the configuration lacks is skipped, and so is one
// whose data cannot be allocated: the other items are still written.
template <class Data, class Value>
void write_item(const MX_Smart_Pointer<MX_Custom_Config_Item>& item, Value value) {
    if (!item) return;
    Data* data = new Data;
    if (!data) return;
    data->set_value(value);
    try {
        item->set_data(data);
    } catch (const MX_Error&) {
        // The item keeps its old value; OK must still end the dialog.
    }
    delete data;
}

void write_long(const MX_Smart_Pointer<MX_Custom_Config_Item>& item, std::int32_t value) {
    write_item<MX_Std_Long_Custom_Data>(item, static_cast<LONG>(value));
}
void write_bool(const MX_Smart_Pointer<MX_Custom_Config_Item>& item, int flag) {
    write_item<MX_Std_Boolean_Custom_Data>(item, flag != 0);
}

template <std::size_t N>
void fill_option_list(CComboBox& list, const OptionEntry (&table)[N], int selected) {
    list.ResetContent();
    for (int i = 0; i < option_count(table); ++i) list.InsertString(i, table[i].name);
    list.SetCurSel(selected);
}

// The handles of the eight per-resolution items, in the order of Resolution_Items.
constexpr Item_Handle resolution_handles[] = {
    Item_Handle::GammaMode,     Item_Handle::BothSideProcess, Item_Handle::CutAdjustMode,
    Item_Handle::FeedOffset,    Item_Handle::InkDensity,      Item_Handle::PathDelayTime,
    Item_Handle::PaperThick,    Item_Handle::VacuumIndex};

const wchar_t* resolution_item_names(const Resolution_Items& items, int i) {
    const wchar_t* const names[] = {items.gamma,       items.both_side,  items.cut_adjust,
                                    items.feed_offset, items.ink_density, items.path_delay,
                                    items.paper_thick, items.vacuum};
    return names[i];
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelpButton)
ON_WM_HELPINFO()
ON_BN_CLICKED(IDC_APPLY_COLOR_CONVERSION, OnApplyColorConversion)
ON_BN_CLICKED(IDC_CONVERT_ALL_TO_BLACK, OnConvertAllToBlack)
ON_BN_CLICKED(IDC_APPLY_ROW1, OnApplyRow1)
ON_BN_CLICKED(IDC_APPLY_ROW2, OnApplyRow2)
ON_BN_CLICKED(IDC_APPLY_ROW3, OnApplyRow3)
ON_CBN_CLOSEUP(IDC_COMPARE_COLOR1, OnColorCloseUp1)
ON_CBN_CLOSEUP(IDC_COMPARE_COLOR2, OnColorCloseUp2)
ON_CBN_CLOSEUP(IDC_COMPARE_COLOR3, OnColorCloseUp3)
ON_CBN_CLOSEUP(IDC_SWAP_COLOR1, OnColorCloseUp4)
ON_CBN_CLOSEUP(IDC_SWAP_COLOR2, OnColorCloseUp5)
ON_CBN_CLOSEUP(IDC_SWAP_COLOR3, OnColorCloseUp6)
ON_CBN_EDITCHANGE(IDC_COLOR_CORRECT, OnColorCorrectEditChange)
ON_CBN_EDITUPDATE(IDC_COLOR_CORRECT, OnColorCorrectEditUpdate)
ON_CBN_SELCHANGE(IDC_COLOR_CORRECT, OnColorCorrectSelChange)
ON_CBN_EDITCHANGE(IDC_GAMMA, OnGammaEditChange)
ON_CBN_EDITUPDATE(IDC_GAMMA, OnGammaEditUpdate)
ON_CBN_SELCHANGE(IDC_GAMMA, OnGammaSelChange)
ON_CBN_EDITCHANGE(IDC_PAPER_TYPE, OnPaperTypeEditChange)
ON_CBN_EDITUPDATE(IDC_PAPER_TYPE, OnPaperTypeEditUpdate)
ON_CBN_SELCHANGE(IDC_PAPER_TYPE, OnPaperTypeSelChange)
ON_BN_CLICKED(IDC_PAPER_CONFIG_BUTTON, OnPaperConfig)
ON_BN_CLICKED(IDC_EXPORT, OnExportDefinitions)
ON_BN_CLICKED(IDC_IMPORT, OnImportDefinitions)
ON_BN_CLICKED(IDC_BIDIRECTIONAL, OnBidirectional)
ON_BN_CLICKED(IDC_CARTRIDGE_OPTION1, OnCartridgeOption1)
ON_BN_CLICKED(IDC_CARTRIDGE_OPTION2, OnCartridgeOption2)
ON_BN_CLICKED(IDC_CARTRIDGE_OPTION0, OnCartridgeOption0)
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

void CDlgCustomSettings::load_definitions() {
    wchar_t module_name[module_name_capacity] = {};
    wchar_t drive[module_name_capacity] = {};
    wchar_t folder[module_name_capacity] = {};
    const DWORD length = GetModuleFileNameW(AfxGetInstanceHandle(), module_name, module_name_capacity);
    // A cut module name names no folder of ours: both paths stay empty and nothing is read.
    if (length > 0 && length < static_cast<DWORD>(module_name_capacity))
        _wsplitpath_s(module_name, drive, module_name_capacity, folder, module_name_capacity, nullptr, 0,
                      nullptr, 0);
    const std::wstring directory = std::wstring(drive) + folder;
    module_directory[0] = definitions_path[0] = L'\0';
    if (!directory.empty()) set_definitions_folder(directory.c_str());

    bool valid = false;
    bool opened = false;
    {
        Open_File file(definitions_path[0] ? open_for_read(definitions_path) : INVALID_HANDLE_VALUE);
        if (file.is_open()) {
            opened = true;
            valid = read_definitions_text(file.get()) && validate_definitions(definitions_text.text()) != 0;
        }
    }
    if (opened && !valid) MessageBox(invalid_definitions_text, invalid_definitions_caption, MB_ICONSTOP | MB_OK);
    if (!valid) {
        write_default_definitions();
        save_definitions_text();
    }
    cut_into_sections(definitions_text.text());
}

void CDlgCustomSettings::read_resolution_and_color() {
    m_color_allowed = 0;
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = m_definition->get_plotter_capabilities();
    if (!configuration || !capabilities) return;
    MX_Smart_Pointer<MX_ResColorMem_Configuration> choice = configuration->get_res_color_mem_configuration();
    if (!choice) return;
    MX_Smart_Pointer<MX_ResColorMem> entry = choice->selected_entry(capabilities->get_res_color_mem_capabilities());
    if (!entry) return;
    const int colors = entry->entry_color_value();
    m_color_allowed = colors == 4 || colors == 256 ? 1 : 0;
    float y = 0.0f;
    entry->entry_resolution(choice->selected_resolution_index(), m_res_x, y);
}

void CDlgCustomSettings::prepare_color_rows() {
    MX_Smart_Pointer<MX_Custom_Configurations> items = custom_configuration(*m_definition);
    const wchar_t* const names[color_row_count] = {item_compare_color[0], item_compare_color[1],
                                                   item_compare_color[2], item_swap_color[0],
                                                   item_swap_color[1],    item_swap_color[2]};
    for (int i = 0; i < color_row_count; ++i) {
        ColorRow& row = m_rows[i];
        row.other_pos = 0;
        row.name.LoadString(IDS_COLOR_WHITE);
        m_picked_color = -1;
        row.list.SetCustomColor(-1);
        auto& handle = m_items[static_cast<int>(Item_Handle::RASTER_RGB_Compare1_IndexColor) + i];
        handle = items ? items->find_by_name(names[i]) : MX_Smart_Pointer<MX_Custom_Config_Item>();
        std::int32_t value = 0;
        if (handle) {
            read_value(handle, value);
            row.color = value;
            if (i < 3)
                fill_compare_colors(row.color, row.list, row.name);
            else
                fill_swap_colors(row.color, row.list, row.name);
            row.other_pos = basic_color_count;
        }
        m_custom_colors[i] = -1;
    }
}

void CDlgCustomSettings::read_flags() {
    MX_Smart_Pointer<MX_Custom_Configurations> items = custom_configuration(*m_definition);
    struct Flag {
        const wchar_t* name;
        Item_Handle handle;
        int& member;
    };
    const Flag flags[] = {{item_change_color, Item_Handle::RASTER_ChangeColor, m_change_color},
                          {item_draw_to_black, Item_Handle::RASTER_Draw2Black, m_draw2black},
                          {item_convert_color[0], Item_Handle::RASTER_ConvertColor1, m_convert_color1},
                          {item_convert_color[1], Item_Handle::RASTER_ConvertColor2, m_convert_color2},
                          {item_convert_color[2], Item_Handle::RASTER_ConvertColor3, m_convert_color3}};
    for (const Flag& flag : flags) {
        auto& handle = m_items[static_cast<int>(flag.handle)];
        handle = items ? items->find_by_name(flag.name) : MX_Smart_Pointer<MX_Custom_Config_Item>();
        std::int32_t value = 0;
        if (read_value(handle, value)) flag.member = value != 0 ? 1 : 0;
    }
}

void CDlgCustomSettings::enable_rows() {
    const bool change = m_change_color == 1;
    const bool rows = change && m_draw2black != 1;
    const int row_flags[3] = {m_convert_color1, m_convert_color2, m_convert_color3};
    GetDlgItem(IDC_CONVERT_ALL_TO_BLACK)->EnableWindow(change);
    const int row_boxes[3] = {IDC_APPLY_ROW1, IDC_APPLY_ROW2, IDC_APPLY_ROW3};
    for (int i = 0; i < 3; ++i) {
        GetDlgItem(row_boxes[i])->EnableWindow(rows);
        const BOOL lists = rows && row_flags[i] == 1;
        GetDlgItem(color_row_lists[i])->EnableWindow(lists);
        GetDlgItem(color_row_lists[i + 3])->EnableWindow(lists);
    }
}

void CDlgCustomSettings::prepare_cartridge() {
    const int buttons[3] = {IDC_CARTRIDGE_OPTION0, IDC_CARTRIDGE_OPTION1, IDC_CARTRIDGE_OPTION2};
    const Cartridge_State state = apply_cartridge_rule(m_paper, m_cartridge);
    for (int i = 0; i < 3; ++i) {
        GetDlgItem(buttons[i])->EnableWindow(state.enabled[i]);
        if (state.checked[i] != Check_Mark::unchanged)
            CheckDlgButton(buttons[i], state.checked[i] == Check_Mark::ticked ? BST_CHECKED : BST_UNCHECKED);
    }
    m_cartridge = state.option;
}

BOOL CDlgCustomSettings::OnInitDialog() {
    load_definitions();
    CDialog::OnInitDialog();
    build_display_palette();
    read_resolution_and_color();
    prepare_color_rows();
    read_flags();
    enable_rows();

    MX_Smart_Pointer<MX_Custom_Configurations> items = custom_configuration(*m_definition);
    // A long item counts only when the capabilities list it too; the handle is kept either way,
    // so that OK writes the default over a value that was not read.
    auto read_long = [&](const wchar_t* name, Item_Handle which, int& member, int fallback) {
        auto& handle = m_items[static_cast<int>(which)];
        handle = items ? items->find_by_name(name) : MX_Smart_Pointer<MX_Custom_Config_Item>();
        std::int32_t value = fallback;
        if (!(has_capability(*m_definition, name) && read_value(handle, value))) value = fallback;
        member = value;
    };

    read_long(item_device_id, Item_Handle::Device_ID, m_device_id, 0);

    read_long(item_paper_kind, Item_Handle::PaperKindMode, m_paper, 0);
    CComboBox& papers = *static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_TYPE));
    papers.ResetContent();
    for (int i = 0; i < paper_type_count; ++i) papers.InsertString(i, paper_types[i]);
    papers.SetCurSel(m_paper);

    read_long(item_color_correct, Item_Handle::ColorCorrectMode, m_color_correct, 0);
    CComboBox& corrections = *static_cast<CComboBox*>(GetDlgItem(IDC_COLOR_CORRECT));
    if (m_color_allowed == 1) {
        fill_option_list(corrections, color_correct_modes, m_color_correct);
        corrections.EnableWindow(TRUE);
    } else {
        corrections.EnableWindow(FALSE);
    }

    const bool at_360 = is_360(m_res_x);
    SetDlgItemText(IDC_QUALITY_TEXT, at_360 ? quality_fast : quality_high);

    read_long(item_cartridge, Item_Handle::CartrigeOpt, m_cartridge, 0);
    prepare_cartridge();

    const Resolution_Items& names = items_at(at_360);
    read_long(names.gamma, Item_Handle::GammaMode, m_gamma, 0);
    fill_option_list(*static_cast<CComboBox*>(GetDlgItem(IDC_GAMMA)), gamma_modes, m_gamma);
    read_long(names.both_side, Item_Handle::BothSideProcess, m_bothway, 0);
    if (m_bothway == 0 || m_bothway == 1) CheckDlgButton(IDC_BIDIRECTIONAL, m_bothway == 1 ? BST_CHECKED : BST_UNCHECKED);
    read_long(names.cut_adjust, Item_Handle::CutAdjustMode, current_cut_method, 0);
    read_long(names.feed_offset, Item_Handle::FeedOffset, current_feed_offset, 0);
    read_long(names.ink_density, Item_Handle::InkDensity, current_ink_density, 0);
    read_long(names.path_delay, Item_Handle::PathDelayTime, current_delay_time, 0);
    read_long(names.paper_thick, Item_Handle::PaperThick, current_paper_thickness, 1);
    read_long(names.vacuum, Item_Handle::VacuumIndex, current_vacuum, 0);

    UpdateData(FALSE);
    return TRUE;
}

// The six paper-configuration values through the per-resolution handles, whichever resolution
// they hold.
void CDlgCustomSettings::write_current_values() {
    const auto item = [&](Item_Handle which) -> const MX_Smart_Pointer<MX_Custom_Config_Item>& {
        return m_items[static_cast<int>(which)];
    };
    write_long(item(Item_Handle::CutAdjustMode), current_cut_method);
    write_long(item(Item_Handle::FeedOffset), current_feed_offset);
    write_long(item(Item_Handle::InkDensity), current_ink_density);
    write_long(item(Item_Handle::PathDelayTime), current_delay_time);
    write_long(item(Item_Handle::PaperThick), current_paper_thickness);
    write_long(item(Item_Handle::VacuumIndex), current_vacuum);
}

void CDlgCustomSettings::OnOK() {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
    if (!UpdateData(TRUE)) return;
    settings_exported = 1;

    for (int i = 0; i < color_row_count; ++i) {
        CComboBox& list = m_rows[i].list;
        write_long(m_items[static_cast<int>(Item_Handle::RASTER_RGB_Compare1_IndexColor) + i],
                   static_cast<std::int32_t>(list.GetItemData(list.GetCurSel())));
    }
    const auto item = [&](Item_Handle which) -> const MX_Smart_Pointer<MX_Custom_Config_Item>& {
        return m_items[static_cast<int>(which)];
    };
    write_bool(item(Item_Handle::RASTER_ChangeColor), m_change_color);
    write_bool(item(Item_Handle::RASTER_Draw2Black), m_draw2black);
    write_bool(item(Item_Handle::RASTER_ConvertColor1), m_convert_color1);
    write_bool(item(Item_Handle::RASTER_ConvertColor2), m_convert_color2);
    write_bool(item(Item_Handle::RASTER_ConvertColor3), m_convert_color3);

    write_long(item(Item_Handle::Device_ID), m_device_id);
    write_long(item(Item_Handle::PaperKindMode), m_paper);
    write_long(item(Item_Handle::GammaMode), m_gamma);
    write_long(item(Item_Handle::ColorCorrectMode), m_color_correct);
    write_long(item(Item_Handle::BothSideProcess), m_bothway);
    write_long(item(Item_Handle::CartrigeOpt), m_cartridge);
    write_current_values();

    store_current_values(m_paper, m_cartridge);
    write_definitions();

    // The other resolution's items take its section's block for the same paper and option. A
    // paper or option without a block leaves the values of the current resolution in place.
    const bool other_is_360 = !is_360(m_res_x);
    AdvancedValues values = advanced_values();
    load_ink_values(m_paper, other_is_360 ? 360.0f : 720.0f, m_cartridge, values);
    take_advanced_values(values);

    MX_Smart_Pointer<MX_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : MX_Smart_Pointer<MX_Custom_Configurations>();
    const Resolution_Items& names = items_at(other_is_360);
    for (int i = 0; i < 8; ++i) {
        auto& handle = m_items[static_cast<int>(resolution_handles[i])];
        handle = items ? items->find_by_name(resolution_item_names(names, i))
                       : MX_Smart_Pointer<MX_Custom_Config_Item>();
    }
    write_long(item(Item_Handle::GammaMode), m_gamma);
    write_long(item(Item_Handle::BothSideProcess), m_bothway);
    write_current_values();

    EndDialog(IDOK);
}

void CDlgCustomSettings::OnCancel() {
    settings_exported = 0;
    CDialog::OnCancel();
}

void CDlgCustomSettings::OnHelpButton() { _DoHtmlHelp(help_file, help_topic, 0); }

// F1 would otherwise climb to the host's window and open the host's help.
BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) { return TRUE; }
