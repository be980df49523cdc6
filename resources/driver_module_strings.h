// The driver module's string table as data: the colour names of the substitution lists, shared
// by the module and the tests that check it.
#pragma once

#include "driver_module_ids.h"
#include "resource_text.h"

inline constexpr Resource_Text driver_module_texts[] = {
    {IDS_COLOR_WHITE, L"White"},     {IDS_COLOR_RED, L"Red"},     {IDS_COLOR_YELLOW, L"Yellow"},
    {IDS_COLOR_GREEN, L"Green"},     {IDS_COLOR_CYAN, L"Cyan"},   {IDS_COLOR_BLUE, L"Blue"},
    {IDS_COLOR_MAGENTA, L"Magenta"}, {IDS_COLOR_BLACK, L"Black"}, {IDS_COLOR_OTHER, L"Other Colors"},
};

static_assert(resource_texts_ascend(driver_module_texts));
