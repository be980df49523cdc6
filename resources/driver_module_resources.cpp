// The driver module's own resources: the custom-properties and paper-configuration dialogs, the
// colour names, and the version information (English (US), Unicode code page).
#include <win32_resources.h>

#include "driver_module_dialogs.h"
#include "driver_module_strings.h"

namespace {
const RESOURCE_VERSION_STRING english_us_strings[] = {
    {L"CompanyName", L"KORVA"},
    {L"FileDescription", L"KORVA TR4410 raster plotter driver"},
    {L"FileVersion", L"9.0.0.1"},
    {L"InternalName", L"korva_TR4410_en_32_9"},
    {L"OriginalFilename", L"korva_TR4410_en_32_9.mqx"},
    {L"ProductName", L"KORVA TR4410"},
    {L"ProductVersion", L"9.0.0.1"},
};

#ifdef KORVA_VERSION_WITHOUT_TRANSLATIONS
// A variant used by the tests: version information that lists no language at all.
const RESOURCE_VERSION_TRANSLATION* const translations = nullptr;
constexpr std::size_t translation_count = 0;
#elif defined(KORVA_VERSION_TWO_TRANSLATIONS)
// A variant used by the tests: English (US) and German, both Unicode, in this order.
const RESOURCE_VERSION_TRANSLATION translation_list[] = {{0x04B00409, KORVA_LIST(english_us_strings)},
                                                         {0x04B00407, KORVA_LIST(english_us_strings)}};
const RESOURCE_VERSION_TRANSLATION* const translations = translation_list;
constexpr std::size_t translation_count = 2;
#else
const RESOURCE_VERSION_TRANSLATION translation_list[] = {{0x04B00409, KORVA_LIST(english_us_strings)}};
const RESOURCE_VERSION_TRANSLATION* const translations = translation_list;
constexpr std::size_t translation_count = 1;
#endif

const RESOURCE_VERSION version = {{9, 0, 0, 1}, {9, 0, 0, 1}, VFT_DLL, translations, translation_count};

constexpr auto strings = make_string_table(driver_module_texts);

const RESOURCE_ITEM items[] = {
#ifndef KORVA_WITHOUT_CUSTOM_PROPERTIES_DIALOG  // a variant used by the tests
    {RT_DIALOG, IDD_CUSTOM_PROPERTIES, &custom_properties_dialog, sizeof custom_properties_dialog},
#endif
    {RT_DIALOG, IDD_PAPER_CONFIG, &paper_config_dialog, sizeof paper_config_dialog},
};
}  // namespace

KORVA_RESOURCE_TABLE(strings.entries, items, &version);
