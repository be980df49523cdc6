// The resource module: a resource-only library with the driver's message texts, the progress
// windows and their bitmaps. It holds no code of the driver.
#include <win32_resources.h>

#include "progress_windows.h"
#include "resource_module_strings.h"

namespace {
constexpr auto strings = make_string_table(resource_module_texts);

using namespace progress_pictures;

const RESOURCE_ITEM items[] = {
    {RT_DIALOG, IDD_SPOOL_STATUS_PRINTER, &spool_status_printer_dialog, sizeof spool_status_printer_dialog},
    {RT_DIALOG, IDD_SPOOL_STATUS_FILE, &spool_status_file_dialog, sizeof spool_status_file_dialog},
    {RT_DIALOG, IDD_SPOOL_STATUS_NO_OUTPUT, &spool_status_no_output_dialog, sizeof spool_status_no_output_dialog},
    {RT_BITMAP, IDB_LOGO, logo_bitmap.data(), logo_bitmap.size()},
    {RT_BITMAP, IDB_PRINTER, printer_bitmap.data(), printer_bitmap.size()},
    {RT_BITMAP, IDB_FOLDERS, folders_bitmap.data(), folders_bitmap.size()},
    {RT_BITMAP, IDB_WARNING, warning_bitmap.data(), warning_bitmap.size()},
};
}  // namespace

KORVA_RESOURCE_TABLE(strings.entries, items, nullptr);
