// Test fixture: an installation of the built plug-in in a folder of its own, so each test can
// rename, remove or replace the plug-in's companions without touching the build tree.
#pragma once

#include <string>

namespace test_support {

// The build's installation folder of the driver (<build>/host/drivers) and a file in it.
std::string built_drivers_dir();
std::string built_file(const std::string& relative_to_build);

class Driver_Install {
public:
    // A new empty folder under the system's temporary folder; removed with everything in it.
    Driver_Install();
    // A folder whose own path has exactly `length` characters (for path-length tests); beyond a
    // name's limit it is a real tree of nested folders.
    explicit Driver_Install(std::size_t length);
    ~Driver_Install();
    Driver_Install(const Driver_Install&) = delete;
    Driver_Install& operator=(const Driver_Install&) = delete;

    const std::string& dir() const noexcept { return m_dir; }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    std::wstring wpath(const std::string& name) const;

    // Copies a file into the folder under a name of choice; returns its path.
    std::string copy(const std::string& source, const std::string& name) const;
    // The plug-in, its resource module and its catalog, named <base>.mqx, <base>Res.dll and
    // <base>.DRC (each optional).
    void install_driver(const std::string& base, bool resource_module = true, bool catalog = true) const;
    // Another build of the plug-in (a variant's file) as <base>.mqx, with the built resource
    // module and catalog as <base>Res.dll and <base>.DRC.
    void install_plugin_file(const std::string& plugin_file, const std::string& base) const;
    void write_file(const std::string& name, const std::string& content) const;
    void make_dir(const std::string& name) const;

private:
    std::string m_dir;
    std::string m_root;  // the folder to remove, when it is above m_dir
};

// A file's whole content; empty when it cannot be read.
std::string read_file(const std::string& path);

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace test_support
