// Version information by file path (GetFileVersionInfoSizeW, GetFileVersionInfoW,
// VerQueryValueW) and the system version (GetVersionExW).
//
// The block is of our own layout and holds no pointers, so it stays valid after the module that
// it was read from is unloaded:
//   header (magic, size, counts, VS_FIXEDFILEINFO), the translations (DWORDs), then per string
//   value: key length and value length in characters with their zeros, the key
//   ("\StringFileInfo\040904B0\CompanyName"), the value.
#include "module_record.h"

#include <win32_platform.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr DWORD block_magic = 0x4B564942;  // "KVIB"

struct block_header {
    DWORD magic;
    DWORD size;
    DWORD translation_count;
    DWORD string_count;
    VS_FIXEDFILEINFO fixed;
};

struct string_header {
    DWORD key_length;    // characters, with the zero
    DWORD value_length;  // characters, with the zero
};

static_assert(sizeof(block_header) % alignof(wchar_t) == 0, "strings follow aligned");

void append(std::vector<BYTE>& block, const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    block.insert(block.end(), bytes, bytes + size);
}

std::vector<BYTE> serialise(const RESOURCE_VERSION& version) {
    block_header header{};
    header.magic = block_magic;
    header.translation_count = static_cast<DWORD>(version.translation_count);
    VS_FIXEDFILEINFO& fixed = header.fixed;
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = DWORD(version.file_version[0]) << 16 | version.file_version[1];
    fixed.dwFileVersionLS = DWORD(version.file_version[2]) << 16 | version.file_version[3];
    fixed.dwProductVersionMS = DWORD(version.product_version[0]) << 16 | version.product_version[1];
    fixed.dwProductVersionLS = DWORD(version.product_version[2]) << 16 | version.product_version[3];
    fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = version.file_type;

    std::vector<BYTE> strings;
    for (size_t t = 0; t < version.translation_count; ++t) {
        const RESOURCE_VERSION_TRANSLATION& translation = version.translations[t];
        // The key names language and code page as 8 upper-case hex digits: 040904B0.
        wchar_t prefix[40];
        std::swprintf(prefix, 40, L"\\StringFileInfo\\%04X%04X\\",
                      unsigned(translation.translation & 0xFFFF),
                      unsigned(translation.translation >> 16));
        for (size_t s = 0; s < translation.string_count; ++s) {
            const RESOURCE_VERSION_STRING& value = translation.strings[s];
            const std::wstring key = std::wstring(prefix) + value.name;
            const std::wstring text = value.value ? value.value : L"";
            const string_header sh{DWORD(key.size() + 1), DWORD(text.size() + 1)};
            append(strings, &sh, sizeof sh);
            append(strings, key.c_str(), sh.key_length * sizeof(wchar_t));
            append(strings, text.c_str(), sh.value_length * sizeof(wchar_t));
            ++header.string_count;
        }
    }
    header.size = static_cast<DWORD>(sizeof header + version.translation_count * sizeof(DWORD) +
                                     strings.size());
    std::vector<BYTE> block;
    block.reserve(header.size);
    append(block, &header, sizeof header);
    for (size_t t = 0; t < version.translation_count; ++t)
        append(block, &version.translations[t].translation, sizeof(DWORD));
    block.insert(block.end(), strings.begin(), strings.end());
    return block;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Loads the file's module without running its DllMain, and serialises its version information.
// Empty (and the last error set) when there is none.
std::vector<BYTE> read_version_block(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    const std::string file = win32_platform::map_path(path);
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    // A position-independent executable cannot be dlopened: the main program is reached through
    // dlopen(NULL).
    const bool main_program = same_file(file, win32_internal::main_program_path());
    void* dl =
        main_program ? dlopen(nullptr, RTLD_LAZY) : dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!dl) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return {};
    }
    const auto* table = static_cast<const RESOURCE_TABLE*>(
        win32_internal::own_symbol(dl, win32_internal::link_map_of(dl), "korva_resource_table"));
    std::vector<BYTE> block;
    if (table && table->version)
        block = serialise(*table->version);
    else
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    dlclose(dl);
    return block;
}

bool equal_no_case(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towupper(*a) != std::towupper(*b)) return false;
    return *a == *b;
}

}  // namespace

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle) {
    if (handle) *handle = 0;
    return static_cast<DWORD>(read_version_block(path).size());
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID block) {
    if (!block) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<BYTE> data = read_version_block(path);
    if (data.empty()) return FALSE;
    if (size < data.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(block, data.data(), data.size());
    return TRUE;
}

BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* value, PUINT length) {
    if (!block || !sub_block || !value) return FALSE;
    const auto* header = static_cast<const block_header*>(block);
    if (header->magic != block_magic) return FALSE;
    const BYTE* base = static_cast<const BYTE*>(block);
    auto answer = [&](const void* data, UINT size) {
        *value = const_cast<void*>(data);
        if (length) *length = size;
        return TRUE;
    };
    if (equal_no_case(sub_block, L"\\")) return answer(&header->fixed, sizeof header->fixed);

    const BYTE* translations = base + sizeof *header;
    if (equal_no_case(sub_block, L"\\VarFileInfo\\Translation")) {
        // A version block without translations has no such value.
        if (header->translation_count == 0) return FALSE;
        return answer(translations, header->translation_count * sizeof(DWORD));
    }

    const BYTE* p = translations + header->translation_count * sizeof(DWORD);
    for (DWORD i = 0; i < header->string_count; ++i) {
        const auto* sh = reinterpret_cast<const string_header*>(p);
        const auto* key = reinterpret_cast<const wchar_t*>(p + sizeof *sh);
        const wchar_t* text = key + sh->key_length;
        if (equal_no_case(sub_block, key)) return answer(text, sh->value_length);
        p = reinterpret_cast<const BYTE*>(text + sh->value_length);
    }
    return FALSE;
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    struct utsname name;
    unsigned major = 0, minor = 0, build = 0;
    if (uname(&name) == 0) std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = L'\0';
    return TRUE;
}

}  // extern "C"
