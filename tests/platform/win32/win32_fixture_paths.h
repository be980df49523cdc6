// Helpers of the module tests: paths of the fixture modules and a module handle that frees
// itself.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

inline std::string fixture_file(const char* name) {
    return std::string(WIN32_FIXTURE_DIR) + "/" + name;
}

inline std::wstring fixture_path(const char* name) { return widen(fixture_file(name)); }

class loaded_module {
public:
    explicit loaded_module(const std::wstring& path) : m_module(LoadLibraryW(path.c_str())) {}
    ~loaded_module() {
        if (m_module) FreeLibrary(m_module);
    }
    loaded_module(const loaded_module&) = delete;
    loaded_module& operator=(const loaded_module&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};
