// The resource module's progress windows as data: three templates that differ only in their
// picture (the printer, the folders, the warning sign) and its place, and the bitmaps they show.
// The module's resource table points to them; the driver and the tests read them from here.
#pragma once

#include <windows.h>

#include <iterator>

#include "progress_pictures.h"
#include "resource_module_ids.h"

// Caption and style shared by the three: no system menu, so no close box; the user cancels
// through the host.
constexpr const wchar_t spool_status_caption[] = L"Print Spool Status";
constexpr DWORD spool_status_style =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND | DS_SETFONT;

// The pictures are named by resource number, a cast that no constant expression allows: the
// controls are constant data set up when the module loads. Nothing here is an inline variable:
// a module holding one could never be unloaded again.
// clang-format off
#define KORVA_SPOOL_STATUS_CONTROLS(logo_x, picture_id, picture_x)                                                    \
    {IDC_COPIES_TEXT, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, L"Number of Copies", 10, 6, 150, 8},            \
    {IDC_PAGE_TEXT, L"Static", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, L"Current Page", 10, 36, 150, 8},                 \
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, MAKEINTRESOURCEW(IDB_LOGO), logo_x, 70, 75, 16},  \
    {IDC_STATIC, L"Static", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, MAKEINTRESOURCEW(picture_id), picture_x, 14, 50, 53}

const DIALOG_ITEM spool_status_printer_controls[] = {KORVA_SPOOL_STATUS_CONTROLS(6, IDB_PRINTER, 228)};
const DIALOG_ITEM spool_status_file_controls[] = {KORVA_SPOOL_STATUS_CONTROLS(6, IDB_FOLDERS, 230)};
const DIALOG_ITEM spool_status_no_output_controls[] = {KORVA_SPOOL_STATUS_CONTROLS(8, IDB_WARNING, 228)};
#undef KORVA_SPOOL_STATUS_CONTROLS

const DIALOG_TEMPLATE spool_status_printer_dialog = {
    spool_status_style, 0, 0, 0, 287, 91, spool_status_caption, L"MS Sans Serif", 9, 0, 0, 0,
    spool_status_printer_controls, std::size(spool_status_printer_controls)};
const DIALOG_TEMPLATE spool_status_file_dialog = {
    spool_status_style, 0, 0, 0, 287, 91, spool_status_caption, L"MS Sans Serif", 9, 0, 0, 0,
    spool_status_file_controls, std::size(spool_status_file_controls)};
const DIALOG_TEMPLATE spool_status_no_output_dialog = {
    spool_status_style, 0, 0, 0, 287, 91, spool_status_caption, L"MS Sans Serif", 9, 0, 0, 0,
    spool_status_no_output_controls, std::size(spool_status_no_output_controls)};
// clang-format on
