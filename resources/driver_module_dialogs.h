// The driver module's dialog templates as data: the custom-properties dialog and the
// paper-configuration dialog, every control with its identifier, class, style, text and position
// in dialog units, in template (tab) order. The module's resource table points to them; tests
// read them from here.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <iterator>

#include "driver_module_ids.h"

// clang-format off
inline constexpr DIALOG_ITEM custom_properties_controls[] = {
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Print Color Conversion", 6, 5, 325, 103},
    {IDC_APPLY_COLOR_CONVERSION, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Apply Color Conversion", 65, 15, 85, 10},
    {IDC_CONVERT_ALL_TO_BLACK, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Convert all to black", 175, 15, 85, 10},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Substitution", 15, 25, 250, 77},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"Original Screen Color", 60, 35, 70, 10},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"Print Converted Color", 168, 36, 70, 10},
    {IDC_APPLY_ROW1, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Apply", 20, 48, 33, 10},
    {IDC_COMPARE_COLOR1, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 54, 45, 80, 70},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"->", 146, 48, 12, 8},
    {IDC_SWAP_COLOR1, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 164, 46, 80, 70},
    {IDC_APPLY_ROW2, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Apply", 20, 64, 33, 10},
    {IDC_COMPARE_COLOR2, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 54, 62, 80, 70},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"->", 146, 64, 12, 8},
    {IDC_SWAP_COLOR2, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 164, 62, 80, 70},
    {IDC_APPLY_ROW3, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Apply", 20, 80, 33, 10},
    {IDC_COMPARE_COLOR3, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 54, 78, 80, 70},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"->", 146, 82, 12, 8},
    {IDC_SWAP_COLOR3, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, nullptr, 164, 78, 80, 70},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Print settings", 6, 114, 325, 84},
    {IDC_PAPER_TYPE_LABEL, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"Paper Type", 21, 128, 38, 8},
    {IDC_PAPER_TYPE, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0, nullptr, 62, 126, 167, 153},
    {IDC_CARTRIDGE_GROUP, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 0, L"Cartridge Option", 15, 145, 300, 47},
    {IDC_CARTRIDGE_OPTION0, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_MULTILINE | WS_GROUP | WS_TABSTOP, 0, L"Photo Black \n+ Light Black", 20, 161, 88, 26},
    {IDC_CARTRIDGE_OPTION1, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP, 0, L"Matte Black \n+ Light Black", 110, 161, 90, 26},
    {IDC_CARTRIDGE_OPTION2, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP, 0, L"Matte Black \n+ Matte Black", 204, 161, 106, 26},
    {IDC_BIDIRECTIONAL, L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, L"Bidirectional Printing", 236, 128, 91, 10},
    {IDC_MODE_SETTINGS_GROUP, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 0, L"Mode Settings", 6, 203, 196, 50},
    {IDC_QUALITY_TEXT, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_SUNKEN | WS_GROUP, 0, L"Quality Selection; High", 23, 216, 101, 10},
    {IDC_COLOR_CORRECT, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0, nullptr, 23, 232, 104, 51},
    {IDC_PAPER_CONFIG_BUTTON, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Paper Config...", 136, 216, 55, 14},
    {IDC_GAMMA_LABEL, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"Gamma", 213, 209, 29, 8},
    {IDC_GAMMA, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0, nullptr, 244, 207, 65, 50},
    {IDC_IMPORT, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Import...", 10, 265, 41, 14},
    {IDC_EXPORT, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Export...", 65, 265, 41, 14},
    {IDOK, L"Button", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"OK", 141, 265, 50, 14},
    {IDCANCEL, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Cancel", 206, 265, 50, 14},
    {IDC_HELP_BUTTON, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Help", 271, 265, 50, 14},
};

inline constexpr DIALOG_ITEM paper_config_controls[] = {
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Color Density", 7, 5, 206, 54},
    {IDC_DETAIL_DENSITY_SLIDER, TRACKBAR_CLASSW, WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | WS_TABSTOP, 0, L"Slider1", 50, 15, 95, 27},
    {IDC_DETAIL_DENSITY_EDIT, L"Edit", WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr, 155, 20, 20, 12},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"(%)", 180, 23, 12, 8},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"-50", 53, 46, 12, 8},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"50", 135, 45, 12, 8},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Drying Time Per Head Pass", 7, 64, 206, 54},
    {IDC_DETAIL_DRYING_SLIDER, TRACKBAR_CLASSW, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, L"Slider1", 50, 74, 95, 25},
    {IDC_DETAIL_DRYING_EDIT, L"Edit", WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr, 155, 79, 20, 12},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"(0.1sec.)", 177, 81, 32, 8},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"0", 57, 104, 8, 8},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"50", 135, 104, 11, 8},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Paper Feed Adjustment", 7, 124, 206, 56},
    {IDC_DETAIL_FEED_SLIDER, TRACKBAR_CLASSW, WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | WS_TABSTOP, 0, L"Slider1", 50, 134, 95, 27},
    {IDC_DETAIL_FEED_EDIT, L"Edit", WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr, 155, 139, 20, 12},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"-70", 53, 166, 12, 8},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"70", 134, 166, 12, 8},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Paper Thickness", 7, 186, 206, 40},
    {IDC_DETAIL_THICKNESS_EDIT, L"Edit", WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr, 62, 203, 20, 12},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"(0.1mm)", 87, 205, 38, 8},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Paper Suction", 7, 231, 206, 56},
    {IDC_DETAIL_SUCTION_SLIDER, TRACKBAR_CLASSW, WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | WS_TABSTOP, 0, L"Slider1", 50, 241, 95, 27},
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, L"Standard    -1       -2       -3       -4", 39, 273, 114, 8},
    {IDC_STATIC, L"Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, L"Cut Method", 6, 293, 207, 40},
    {IDC_DETAIL_CUT_METHOD, L"ComboBox", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0, nullptr, 70, 309, 82, 70},
    {IDC_DETAIL_RESET, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Reset To Defaults", 7, 341, 66, 14},
    {IDOK, L"Button", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"OK", 86, 341, 50, 14},
    {IDCANCEL, L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, L"Cancel", 153, 341, 50, 14},
};
// clang-format on

// Both dialogs: popup with caption, system menu and modal frame, in "MS Sans Serif" 9 point
// (character set 1 for the custom properties, 0 for the paper configuration).
inline constexpr DWORD driver_dialog_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

inline constexpr DIALOG_TEMPLATE custom_properties_dialog = {
    driver_dialog_style, 0, 0, 0, 337, 289, L"KORVA Custom Properties", L"MS Sans Serif", 9, 0, 0, 1,
    custom_properties_controls, std::size(custom_properties_controls)};

inline constexpr DIALOG_TEMPLATE paper_config_dialog = {
    driver_dialog_style, 0, 0, 0, 219, 363, L"Paper Config", L"MS Sans Serif", 9, 0, 0, 0,
    paper_config_controls, std::size(paper_config_controls)};
