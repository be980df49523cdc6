// Platform-internal services of the Windows stand-in for the other stand-ins (never for driver
// code): mapping a Windows path to a Linux one, text conversions, the Windows formatting rules
// and module queries.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

namespace win32_platform {

// A Windows path as a Linux path in UTF-8: '\' becomes '/', a drive letter is dropped
// ("c:\x" is "/x", "C:x" is "x"), and its names are found in any letter case
// (find_in_any_case). Every file function and the file dialogs take paths through it.
WIN32_API std::string map_path(const wchar_t* path);

// The path as Windows finds it: when it does not exist as given, each name is looked up in its
// folder whatever its letter case, a name of the exact case first. From the first name found in
// no case on, the path stays as given, so that a new file keeps its name under the real names of
// the folders that exist.
WIN32_API std::string find_in_any_case(const std::string& path);

// UTF-8 <-> wide text (one wchar_t per code point; invalid input becomes U+FFFD).
WIN32_API std::string to_utf8(const std::wstring& text);
WIN32_API std::wstring from_utf8(const std::string& text);

// Formats with the Microsoft wide conventions of _vsnwprintf, without a length limit.
WIN32_API std::wstring format(const wchar_t* format, va_list args);

// True when the address lies in the module's own object (not in one of its dependencies).
WIN32_API bool module_contains(HMODULE module, const void* address);

// Runs the handler whenever a modal loop waits for the user's next input, after painting (the
// class library frees its temporary objects there), until it is removed: a library that is
// unloaded removes its handler.
WIN32_API void add_idle_handler(void (*handler)());
WIN32_API void remove_idle_handler(void (*handler)());

}  // namespace win32_platform
