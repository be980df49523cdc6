// Identifiers of the driver module's own resources: its two dialogs with their controls and the
// colour names of its string table. Control identifiers are unique within their dialog; the two
// dialogs reuse numbers.
#pragma once

// Dialogs
#define IDD_CUSTOM_PROPERTIES 101
#define IDD_PAPER_CONFIG 133

// String table: the colour names of the substitution lists
#define IDS_COLOR_WHITE 3
#define IDS_COLOR_RED 4
#define IDS_COLOR_YELLOW 5
#define IDS_COLOR_GREEN 6
#define IDS_COLOR_CYAN 7
#define IDS_COLOR_BLUE 8
#define IDS_COLOR_MAGENTA 9
#define IDS_COLOR_BLACK 10
#define IDS_COLOR_OTHER 11

// Controls that no code addresses
#define IDC_STATIC (-1)

// Controls of the custom-properties dialog (IDD_CUSTOM_PROPERTIES); OK and Cancel are IDOK and
// IDCANCEL.
#define IDC_APPLY_COLOR_CONVERSION 1001
#define IDC_PAPER_TYPE 1002
#define IDC_HELP_BUTTON 1003
#define IDC_COMPARE_COLOR1 1004
#define IDC_CONVERT_ALL_TO_BLACK 1005
#define IDC_COMPARE_COLOR2 1006
#define IDC_COMPARE_COLOR3 1007
#define IDC_SWAP_COLOR1 1008
#define IDC_SWAP_COLOR2 1009
#define IDC_SWAP_COLOR3 1010
#define IDC_COLOR_CORRECT 1011
#define IDC_GAMMA 1012
#define IDC_APPLY_ROW1 1021
#define IDC_APPLY_ROW2 1022
#define IDC_APPLY_ROW3 1023
#define IDC_PAPER_TYPE_LABEL 1026
#define IDC_GAMMA_LABEL 1027
#define IDC_BIDIRECTIONAL 1028
#define IDC_QUALITY_TEXT 1031
#define IDC_PAPER_CONFIG_BUTTON 1032
#define IDC_IMPORT 1033
#define IDC_EXPORT 1034
#define IDC_MODE_SETTINGS_GROUP 1035
#define IDC_CARTRIDGE_GROUP 1036
#define IDC_CARTRIDGE_OPTION0 1037
#define IDC_CARTRIDGE_OPTION1 1038
#define IDC_CARTRIDGE_OPTION2 1039

// Controls of the paper-configuration dialog (IDD_PAPER_CONFIG)
#define IDC_DETAIL_RESET 1031
#define IDC_DETAIL_CUT_METHOD 1032
#define IDC_DETAIL_THICKNESS_EDIT 1033
#define IDC_DETAIL_DENSITY_SLIDER 1034
#define IDC_DETAIL_FEED_EDIT 1035
#define IDC_DETAIL_DENSITY_EDIT 1036
#define IDC_DETAIL_DRYING_EDIT 1037
#define IDC_DETAIL_DRYING_SLIDER 1038
#define IDC_DETAIL_FEED_SLIDER 1039
#define IDC_DETAIL_SUCTION_SLIDER 1040
