// The helper-module paths: mapped from their Windows form and found beside this module.
#include "helper_modules.h"

#include <windows.h>
#include <win32_platform.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace korva_job {

namespace {

// Paths come in buffers of this many bytes, terminator included.
constexpr std::size_t path_buffer = 1024;

// Returns an empty string when the path cannot be resolved. A failed lookup therefore never equals
// the non-empty folder checked at the end.
std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Unlike the decoder's folder_of, this one drops the trailing slash: "/opt/k/m.so" gives "/opt/k",
// "m.so" gives "." and "/m.so" gives "/".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string own_folder() {
    Dl_info info{};
    // dladdr on this function's own address gives the file this code was loaded from.
    if (!dladdr(reinterpret_cast<void*>(&own_folder), &info) || !info.dli_fname) return {};
    return folder_of(real_path(info.dli_fname));
}

}  // namespace

bool names_helper_module(const char* path, const char* name) {
    if (!path) return false;
    const std::size_t length = strnlen(path, path_buffer);
    // A length that reaches path_buffer means no terminator was found within the buffer, so the
    // path is refused.
    if (length == 0 || length == path_buffer) return false;

    const char* last = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') last = p + 1;
    if (strcasecmp(last, name) != 0) return false;

    // With a length of -1 the count includes the terminator, so the second call fills the whole
    // string.
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wide_length <= 0) return false;
    std::wstring wide(std::size_t(wide_length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], wide_length);
    const std::string file = win32_platform::map_path(wide.c_str());

    struct stat st;
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string folder = own_folder();
    // Both sides are resolved, so links or ".." in the mapped path still count only when they lead
    // to this module's own folder.
    return !folder.empty() && real_path(folder_of(file)) == folder;
}

}  // namespace korva_job
