// Paths: the mapping of Windows paths to Linux paths, and the C runtime's _wsplitpath,
// _wsplitpath_s and _wmakepath with their Windows semantics (drive letters, both separators).
#include <win32_platform.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

}  // namespace

std::string win32_platform::map_path(const wchar_t* path) {
    if (!path) return {};
    std::wstring linux_path;
    const wchar_t* p = path;
    if (p[0] && p[1] == L':') p += 2;
    for (; *p; ++p) linux_path += *p == L'\\' ? L'/' : *p;
    return to_utf8(linux_path);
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

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t drive_size, wchar_t* dir,
                      size_t dir_size, wchar_t* fname, size_t fname_size, wchar_t* ext,
                      size_t ext_size) {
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
