// The custom items behind the controls of the custom-properties and Paper Config dialogs.
#include "dialog_items.h"

#include "../../driver/shared_tables.h"
#include "driver_module_dialogs.h"
#include "text.h"

namespace korva_plot {

namespace {

// One row per pair of control and item it sets. A control that sets several items, like Reset To
// Defaults, gets one row for each item, and the lookup collects every matching row.
struct Control_Item {
    const DIALOG_TEMPLATE* dialog;
    int control;
    const wchar_t* item_360;  // the item at 360 dpi
    const wchar_t* item_720;  // and at 720 dpi (the same for an item of both)
};

// Each row reaches its dialog's template only to compare the template's caption with the caption
// of the dialog on screen.
constexpr const DIALOG_TEMPLATE* custom = &custom_properties_dialog;
constexpr const DIALOG_TEMPLATE* paper_config = &paper_config_dialog;

// clang-format off
constexpr Control_Item control_items[] = {
    {custom, IDC_APPLY_COLOR_CONVERSION, item_change_color, item_change_color},
    {custom, IDC_CONVERT_ALL_TO_BLACK, item_draw_to_black, item_draw_to_black},
    {custom, IDC_APPLY_ROW1, item_convert_color[0], item_convert_color[0]},
    {custom, IDC_APPLY_ROW2, item_convert_color[1], item_convert_color[1]},
    {custom, IDC_APPLY_ROW3, item_convert_color[2], item_convert_color[2]},
    {custom, IDC_COMPARE_COLOR1, item_compare_color[0], item_compare_color[0]},
    {custom, IDC_COMPARE_COLOR2, item_compare_color[1], item_compare_color[1]},
    {custom, IDC_COMPARE_COLOR3, item_compare_color[2], item_compare_color[2]},
    {custom, IDC_SWAP_COLOR1, item_swap_color[0], item_swap_color[0]},
    {custom, IDC_SWAP_COLOR2, item_swap_color[1], item_swap_color[1]},
    {custom, IDC_SWAP_COLOR3, item_swap_color[2], item_swap_color[2]},
    {custom, IDC_PAPER_TYPE, item_paper_kind, item_paper_kind},
    {custom, IDC_COLOR_CORRECT, item_color_correct, item_color_correct},
    {custom, IDC_CARTRIDGE_OPTION0, item_cartridge, item_cartridge},
    {custom, IDC_CARTRIDGE_OPTION1, item_cartridge, item_cartridge},
    {custom, IDC_CARTRIDGE_OPTION2, item_cartridge, item_cartridge},
    {custom, IDC_GAMMA, items_360.gamma, items_720.gamma},
    {custom, IDC_BIDIRECTIONAL, items_360.both_side, items_720.both_side},
    {paper_config, IDC_DETAIL_DENSITY_SLIDER, items_360.ink_density, items_720.ink_density},
    {paper_config, IDC_DETAIL_DENSITY_EDIT, items_360.ink_density, items_720.ink_density},
    {paper_config, IDC_DETAIL_DRYING_SLIDER, items_360.path_delay, items_720.path_delay},
    {paper_config, IDC_DETAIL_DRYING_EDIT, items_360.path_delay, items_720.path_delay},
    {paper_config, IDC_DETAIL_FEED_SLIDER, items_360.feed_offset, items_720.feed_offset},
    {paper_config, IDC_DETAIL_FEED_EDIT, items_360.feed_offset, items_720.feed_offset},
    {paper_config, IDC_DETAIL_THICKNESS_EDIT, items_360.paper_thick, items_720.paper_thick},
    {paper_config, IDC_DETAIL_SUCTION_SLIDER, items_360.vacuum, items_720.vacuum},
    {paper_config, IDC_DETAIL_CUT_METHOD, items_360.cut_adjust, items_720.cut_adjust},
    // Reset To Defaults sets the six values of the dialog.
    {paper_config, IDC_DETAIL_RESET, items_360.ink_density, items_720.ink_density},
    {paper_config, IDC_DETAIL_RESET, items_360.path_delay, items_720.path_delay},
    {paper_config, IDC_DETAIL_RESET, items_360.feed_offset, items_720.feed_offset},
    {paper_config, IDC_DETAIL_RESET, items_360.paper_thick, items_720.paper_thick},
    {paper_config, IDC_DETAIL_RESET, items_360.vacuum, items_720.vacuum},
    {paper_config, IDC_DETAIL_RESET, items_360.cut_adjust, items_720.cut_adjust},
};
// clang-format on

}  // namespace

// Keeps every row whose control number equals `id` and whose template caption equals
// `dialog_caption`. A number used in both dialogs therefore matches only in the dialog of that
// caption. Any dpi other than 360 picks the 720 name, so dpi 600 yields item_720. IDC_DETAIL_RESET
// yields its six items in table order. A control with no row yields an empty vector.
std::vector<std::string> items_of_control(const std::wstring& dialog_caption, int id, int dpi) {
    std::vector<std::string> items;
    for (const Control_Item& entry : control_items)
        if (entry.control == id && dialog_caption == entry.dialog->caption)
            items.push_back(narrow(dpi == 360 ? entry.item_360 : entry.item_720));
    return items;
}

// Compares the item with the eight fields of items_360 and then items_720, so a name of either
// resolution counts. The colour, paper kind and cartridge items of the table are compared here
// only if they equal one of these sixteen names.
bool held_in_definitions_file(const std::string& item) {
    for (const Resolution_Items* items : {&items_360, &items_720})
        for (const wchar_t* name : {items->gamma, items->both_side, items->cut_adjust, items->feed_offset,
                                    items->ink_density, items->path_delay, items->paper_thick, items->vacuum})
            if (item == narrow(name)) return true;
    return false;
}

}  // namespace korva_plot
