// Paths: the mapping of Windows paths to Linux paths, names found in any letter case as Windows
// finds them, and the C runtime's _wsplitpath, _wsplitpath_s and _wmakepath with their Windows
// semantics (drive letters, both separators).
#include <win32_platform.h>

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

struct path_parts {
    std::wstring drive, dir, fname, ext;
};

// Drive "X:" only when the second character is ':'; the folder up to and including the last
// separator; the extension from the last '.' of the file part, with the dot.
path_parts split(const wchar_t* path) {
    path_parts parts;
    const wchar_t* p = path;
    if (p[0] && p[1] == L':') {
        parts.drive.assign(p, 2);
        p += 2;
    }
    const wchar_t* last_separator = nullptr;
    const wchar_t* last_dot = nullptr;
    for (const wchar_t* q = p; *q; ++q) {
        if (is_separator(*q)) {
            last_separator = q;
            last_dot = nullptr;
        } else if (*q == L'.') {
            last_dot = q;
        }
    }
    const wchar_t* file = last_separator ? last_separator + 1 : p;
    parts.dir.assign(p, file);
    if (last_dot) {
        parts.fname.assign(file, last_dot);
        parts.ext.assign(last_dot);
    } else {
        parts.fname.assign(file);
    }
    return parts;
}

// Copies a part that fits `limit` characters with the zero.
void copy_part(wchar_t* out, const std::wstring& part, size_t limit) {
    if (!out) return;
    const size_t n = part.size() < limit ? part.size() : limit - 1;
    std::wmemcpy(out, part.c_str(), n);
    out[n] = L'\0';
}

// _wsplitpath knows no buffer sizes: the caller's buffers hold the _MAX_* sizes, and the real
// function overruns them with a longer part. A cut part would name another file, so the
// stand-in stops the program instead, naming the part.
void copy_fixed_part(wchar_t* out, const std::wstring& part, size_t limit, const char* what,
                     const wchar_t* path) {
    if (out && part.size() >= limit) {
        std::fprintf(stderr, "_wsplitpath: the %s of \"%s\" has %zu characters, more than %zu\n",
                     what, win32_platform::to_utf8(path).c_str(), part.size(), limit - 1);
        std::abort();
    }
    copy_part(out, part, limit);
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Windows compares names letter by letter in upper case, beyond ASCII too; the program's own
// locale may know only ASCII letters.
wint_t upper_case(wchar_t c) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return unicode ? towupper_l(static_cast<wint_t>(c), unicode) : std::towupper(static_cast<wint_t>(c));
}

// A name that is not valid UTF-8 has no letter case: it matches only itself.
bool same_ignoring_case(const std::string& a, const std::string& b) {
    const std::wstring x = win32_platform::from_utf8(a), y = win32_platform::from_utf8(b);
    if (win32_platform::to_utf8(x) != a || win32_platform::to_utf8(y) != b) return false;
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](wchar_t p, wchar_t q) {
               return upper_case(p) == upper_case(q);
           });
}

// The entry of `folder` that is `name` in another letter case, or empty. Where several are (a
// case-sensitive file system allows it), the first in byte order, so that every call agrees.
std::string other_case_entry(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    // The 64-bit entries: a 32-bit program's readdir fails on a file system of 64-bit offsets.
    while (const dirent64* entry = readdir64(dir))
        if (same_ignoring_case(entry->d_name, name) && (match.empty() || entry->d_name < match))
            match = entry->d_name;
    closedir(dir);
    return match;
}

}  // namespace

std::string win32_platform::find_in_any_case(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string found = path[0] == '/' ? "/" : "";
    size_t start = 0;
    for (; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        if (!name.empty()) {
            const std::string separator = found.empty() || found.back() == '/' ? "" : "/";
            std::string next = found + separator + name;
            if (!exists(next)) {
                const std::string match = other_case_entry(found, name);
                if (match.empty()) break;  // the rest stays as given: a new name, or a missing folder
                next = found + separator + match;
            }
            found = next;
        }
        start = end + 1;
    }
    if (start >= path.size()) {
        if (path.back() == '/' && found.back() != '/') found += '/';
        return found;
    }
    return found.empty() || found.back() == '/' ? found + path.substr(start)
                                                : found + '/' + path.substr(start);
}

std::string win32_platform::map_path(const wchar_t* path) {
    if (!path) return {};
    std::wstring linux_path;
    const wchar_t* p = path;
    if (p[0] && p[1] == L':') p += 2;
    for (; *p; ++p) linux_path += *p == L'\\' ? L'/' : *p;
    return find_in_any_case(to_utf8(linux_path));
}

extern "C" {

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    if (!path) path = L"";
    const path_parts parts = split(path);
    copy_fixed_part(drive, parts.drive, _MAX_DRIVE, "drive", path);
    copy_fixed_part(dir, parts.dir, _MAX_DIR, "folder", path);
    copy_fixed_part(fname, parts.fname, _MAX_FNAME, "file name", path);
    copy_fixed_part(ext, parts.ext, _MAX_EXT, "extension", path);
}

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t drive_size, wchar_t* dir, size_t dir_size,
                      wchar_t* fname, size_t fname_size, wchar_t* ext, size_t ext_size) {
    struct out_part {
        wchar_t* buffer;
        size_t size;
        const std::wstring* text;
    };
    if (!path) return EINVAL;
    const path_parts parts = split(path);
    const out_part outs[] = {{drive, drive_size, &parts.drive},
                             {dir, dir_size, &parts.dir},
                             {fname, fname_size, &parts.fname},
                             {ext, ext_size, &parts.ext}};
    auto clear_all = [&] {
        for (const out_part& o : outs)
            if (o.buffer && o.size > 0) o.buffer[0] = L'\0';
    };
    for (const out_part& o : outs) {
        if ((o.buffer == nullptr) != (o.size == 0)) {
            clear_all();
            return EINVAL;
        }
        if (o.buffer && o.text->size() >= o.size) {
            clear_all();
            return ERANGE;
        }
    }
    for (const out_part& o : outs) copy_part(o.buffer, *o.text, o.size);
    return 0;
}

void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                const wchar_t* ext) {
    std::wstring result;
    if (drive && *drive) {
        result += drive[0];
        result += L':';
    }
    if (dir && *dir) {
        result += dir;
        if (!is_separator(result.back())) result += L'\\';
    }
    if (fname) result += fname;
    if (ext && *ext) {
        if (*ext != L'.') result += L'.';
        result += ext;
    }
    std::wmemcpy(path, result.c_str(), result.size() + 1);
}

}  // extern "C"
