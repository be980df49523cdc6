// Modules: LoadLibraryW/FreeLibrary with DllMain and reference counts, GetProcAddress,
// GetModuleHandleW, GetModuleFileNameW, and the thread's last error.
#include "module_record.h"

#include <win32_platform.h>
#include <win32_test.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

// The loaded modules. Like the Windows loader lock, the lock is held while DllMain runs and is
// recursive, because an InitInstance may load further modules.
struct registry {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<HINSTANCE__>> modules;
    HINSTANCE__* main_program = nullptr;
    std::string dll_directory;  // SetDllDirectoryW's folder (Linux form); empty: none
};

// Never destroyed: modules may be freed by static destructors of other libraries at exit.
registry& modules() {
    static registry* r = new registry;
    return *r;
}

HINSTANCE__* find_by_dl(registry& r, void* dl) {
    for (auto& m : r.modules)
        if (m->dl == dl) return m.get();
    return nullptr;
}

std::string real_path(const char* path) {
    char buffer[PATH_MAX];
    if (path && *path && realpath(path, buffer)) return buffer;
    return path ? path : "";
}

// A record for a module that dlopen has given us (main program: its handle from dlopen(NULL)).
std::unique_ptr<HINSTANCE__> make_record(void* dl, bool main_program) {
    auto record = std::make_unique<HINSTANCE__>();
    record->dl = dl;
    record->map = win32_internal::link_map_of(dl);
    if (main_program)
        record->path = win32_internal::main_program_path();
    else if (record->map)
        record->path = real_path(record->map->l_name);
    record->resources = static_cast<const RESOURCE_TABLE*>(
        win32_internal::own_symbol(dl, record->map, "korva_resource_table"));
    record->dll_main = reinterpret_cast<HINSTANCE__::entry_point>(
        win32_internal::own_symbol(dl, record->map, "DllMain"));
    return record;
}

HINSTANCE__* main_record(registry& r) {
    if (!r.main_program) {
        auto record = make_record(dlopen(nullptr, RTLD_NOW), true);
        record->pinned = true;
        r.main_program = record.get();
        r.modules.push_back(std::move(record));
    }
    return r.main_program;
}

void remove_record(registry& r, HINSTANCE__* record) {
    r.modules.erase(std::find_if(r.modules.begin(), r.modules.end(),
                                 [record](const auto& m) { return m.get() == record; }));
}

// DllMain must not let an exception into the loader; one that escapes counts as a refusal.
BOOL call_dll_main(HINSTANCE__* record, DWORD reason) {
    try {
        return record->dll_main(record, reason, nullptr);
    } catch (...) {
        return FALSE;
    }
}

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A name without any folder is looked for as Windows looks for it.
bool is_bare_name(const std::wstring& name) { return name.find_first_of(L"\\/:") == std::wstring::npos; }

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The library search for a bare name: a module of that name already loaded, then the program's
// folder, the folder of SetDllDirectoryW (or, without one, the current folder), then the folders
// of PATH. The file to open, or empty when no folder has it.
std::string search_library(registry& r, const std::string& name) {
    for (auto& m : r.modules)
        if (!m->path.empty() && same_name(base_name(m->path), name)) return m->path;
    std::vector<std::string> folders;
    const std::string program = win32_internal::main_program_path();
    folders.push_back(program.substr(0, program.rfind('/') + 1));
    if (!r.dll_directory.empty()) {
        folders.push_back(r.dll_directory);
    } else {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current)) folders.push_back(current);
    }
    if (const char* path = getenv("PATH")) {
        const std::string list = path;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const std::string& folder : folders) {
        const std::string file = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
        if (file_exists(file)) return file;
    }
    return {};
}

}  // namespace

namespace win32_internal {

HINSTANCE__* module_record(HMODULE module) {
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    if (!module) return main_record(r);
    for (auto& m : r.modules)
        if (m.get() == module) return m.get();
    return nullptr;
}

struct link_map* link_map_of(void* dl) {
    struct link_map* map = nullptr;
    if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}

void* own_symbol(void* dl, struct link_map* map, const char* name) {
    void* symbol = dl ? dlsym(dl, name) : nullptr;
    if (!symbol || !map) return nullptr;
    Dl_info info;
    struct link_map* owner = nullptr;
    if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP)) return nullptr;
    return owner == map ? symbol : nullptr;
}

std::string main_program_path() {
    // Windows names a module by its full path; an emulator may give the program's path as it was
    // typed, which a later change of the current folder would make wrong: it is taken once.
    static const std::string* const program = [] {
        char buffer[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0) return new std::string();
        auto* path = new std::string(buffer, static_cast<size_t>(length));
        if ((*path)[0] != '/' && getcwd(buffer, sizeof buffer)) *path = std::string(buffer) + "/" + *path;
        return path;
    }();
    return *program;
}

}  // namespace win32_internal

bool win32_platform::module_contains(HMODULE module, const void* address) {
    HINSTANCE__* record = win32_internal::module_record(module);
    if (!record || !record->map || !address) return false;
    Dl_info info;
    struct link_map* owner = nullptr;
    return dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) &&
           owner == record->map;
}

extern "C" {

DWORD WINAPI GetLastError() { return last_error; }

void WINAPI SetLastError(DWORD error) { last_error = error; }

HMODULE WINAPI LoadLibraryW(LPCWSTR path) {
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    std::string file = win32_platform::map_path(path);
    if (is_bare_name(path)) {
        file = search_library(r, file);
        if (file.empty()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }
    void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        // As on Windows: a missing file or a missing dependency is "module not found"; a file
        // that is there but cannot be loaded is of a bad format.
        const char* why = dlerror();
        const bool missing = !file_exists(file) ||
                             (why && std::strstr(why, "cannot open shared object file"));
        SetLastError(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    if (HINSTANCE__* loaded = find_by_dl(r, dl)) {
        // Already loaded: one more reference, no second DllMain.
        dlclose(dl);
        ++loaded->count;
        return loaded;
    }
    r.modules.push_back(make_record(dl, false));
    HINSTANCE__* record = r.modules.back().get();
    record->count = 1;
    if (record->dll_main && !call_dll_main(record, DLL_PROCESS_ATTACH)) {
        remove_record(r, record);
        dlclose(dl);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return record;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    HINSTANCE__* record = module ? win32_internal::module_record(module) : nullptr;
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (record->pinned || --record->count > 0) return TRUE;
    if (record->dll_main) call_dll_main(record, DLL_PROCESS_DETACH);
    void* dl = record->dl;
    remove_record(r, record);
    dlclose(dl);
    return TRUE;
}

BOOL WINAPI SetDllDirectoryW(LPCWSTR folder) {
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.dll_directory = folder && *folder ? win32_platform::map_path(folder) : std::string();
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    HINSTANCE__* record = win32_internal::module_record(module);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Lookups by ordinal are not supported: the stand-ins export by name only.
    void* symbol = IS_INTRESOURCE(name) ? nullptr : dlsym(record->dl, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR path) {
    if (!path) return win32_internal::module_record(nullptr);
    const std::string file = win32_platform::map_path(path);
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    void* dl = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (HINSTANCE__* loaded = find_by_dl(r, dl)) {
        dlclose(dl);
        return loaded;
    }
    // Loaded, but not through LoadLibraryW (a dependency of the program): keep it for good.
    r.modules.push_back(make_record(dl, false));
    r.modules.back()->pinned = true;
    return r.modules.back().get();
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    HINSTANCE__* record = win32_internal::module_record(module);
    if (!record) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring path = win32_platform::from_utf8(record->path);
    if (path.size() < size) {
        std::wmemcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    // Cut: size-1 characters and the zero; the answer is the buffer's size.
    std::wmemcpy(buffer, path.c_str(), size - 1);
    buffer[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

}  // extern "C"

namespace win32_test {

long module_references(HMODULE module) {
    if (!module) return 0;
    registry& r = modules();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    const HINSTANCE__* record = win32_internal::module_record(module);
    return record ? record->count : 0;
}

}  // namespace win32_test
