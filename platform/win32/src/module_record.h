// Internal to the Windows stand-in: the record behind an HMODULE and the lookups that the
// module, resource and version functions share.
#pragma once

#include <windows.h>
#include <win32_resources.h>

#include <link.h>

#include <string>

// An HMODULE/HINSTANCE points to one of these.
struct HINSTANCE__ {
    using entry_point = BOOL (*)(HINSTANCE, DWORD, LPVOID);

    void* dl = nullptr;  // dlopen handle
    struct link_map* map =
        nullptr;          // the module's own object, to tell its symbols from its dependencies'
    std::string path;     // real absolute path, UTF-8
    long count = 0;       // LoadLibraryW references
    bool pinned = false;  // the main program, or a module found but not loaded by us: never freed
    const RESOURCE_TABLE* resources = nullptr;
    entry_point dll_main = nullptr;
};

namespace win32_internal {

// The record behind a handle; null when the handle is not a loaded module. A null handle is the
// main program.
HINSTANCE__* module_record(HMODULE module);

// The module's own definition of a symbol, or null when it has none (a definition in one of its
// dependencies does not count).
void* own_symbol(void* dl, struct link_map* map, const char* name);

// The object that a dlopen handle stands for.
struct link_map* link_map_of(void* dl);

// The real absolute path of the main program (UTF-8).
std::string main_program_path();

}  // namespace win32_internal
