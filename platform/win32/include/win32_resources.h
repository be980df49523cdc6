// Resources of a module as C++ data: the string table, generic items (dialog templates, bitmaps,
// ...) and the version information. A module exports its resources as one table symbol,
// `korva_resource_table`, which the module and version functions of the Windows stand-in find.
#pragma once

#include <windows.h>

#include <cstddef>

struct RESOURCE_STRING {
    UINT id;
    const wchar_t* text;
};

struct RESOURCE_ITEM {
    LPCWSTR type;  // RT_DIALOG, RT_BITMAP, ... (a number passed as a pointer)
    UINT id;
    const void* data;
    DWORD size;
};

// One string value of the version information, e.g. {L"CompanyName", L"KORVA"}.
struct RESOURCE_VERSION_STRING {
    const wchar_t* name;
    const wchar_t* value;
};

// One translation: language in the low 16 bits, code page in the high 16 bits (0x04B00409 is
// English (US) with the Unicode code page), with the string values given for it.
struct RESOURCE_VERSION_TRANSLATION {
    DWORD translation;
    const RESOURCE_VERSION_STRING* strings;
    size_t string_count;
};

struct RESOURCE_VERSION {
    WORD file_version[4];  // major, minor, build, private
    WORD product_version[4];
    DWORD file_type;  // VFT_DLL, VFT_APP
    const RESOURCE_VERSION_TRANSLATION* translations;
    size_t translation_count;
};

struct RESOURCE_TABLE {
    const RESOURCE_STRING* strings;
    size_t string_count;
    const RESOURCE_ITEM* items;
    size_t item_count;
    const RESOURCE_VERSION* version;  // null: the module has no version information
};

// Helpers of the macros below: an array gives its start and length, `nullptr` an empty list.
namespace win32_resources {
template <class T, size_t N>
constexpr const T* first(const T (&list)[N]) {
    return list;
}
template <class T, size_t N>
constexpr size_t count(const T (&)[N]) {
    return N;
}
constexpr std::nullptr_t first(std::nullptr_t) { return nullptr; }
constexpr size_t count(std::nullptr_t) { return 0; }
}  // namespace win32_resources

// Expands to the start and the length of an array (or of nullptr: an empty list), for the list
// fields of the records above, e.g.
//   const RESOURCE_VERSION_TRANSLATION translations[] = {{0x04B00409, KORVA_LIST(english)}};
//   const RESOURCE_VERSION version = {{1, 0, 0, 1}, {1, 0, 0, 1}, VFT_DLL,
//   KORVA_LIST(translations)};
#define KORVA_LIST(list) win32_resources::first(list), win32_resources::count(list)

// Defines the module's exported resource table from an array of RESOURCE_STRING, an array of
// RESOURCE_ITEM and a pointer to a RESOURCE_VERSION; nullptr stands for any part that is absent.
// The symbol must stay visible: a module with an export list lists it, and an executable that
// carries a table is linked with its symbols exported (ENABLE_EXPORTS). Protected: a module's own
// references bind to its own table even when the program exports a table of the same name.
#define KORVA_RESOURCE_TABLE(strings, items, version)                                    \
    extern "C" __attribute__((visibility("protected")))                                  \
    const RESOURCE_TABLE korva_resource_table = {KORVA_LIST(strings), KORVA_LIST(items), \
                                                 (version)}
