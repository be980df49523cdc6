// Test fixture: an installation of the built plug-in in a temporary folder of its own.
#include "driver_install.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

namespace {
std::string unique_dir(const std::string& parent) {
    static int counter = 0;
    for (;;) {
        std::string candidate =
            parent + "/korva-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        if (fs::create_directory(candidate)) return candidate;
    }
}
}  // namespace

std::string built_drivers_dir() { return std::string(KORVA_BUILD_DIR) + "/host/drivers"; }
std::string built_file(const std::string& relative) { return std::string(KORVA_BUILD_DIR) + "/" + relative; }

Driver_Install::Driver_Install() : m_dir(unique_dir(fs::temp_directory_path().string())) {}

Driver_Install::Driver_Install(std::size_t length) {
    std::string base = unique_dir(fs::temp_directory_path().string());
    if (base.size() + 2 > length) throw std::runtime_error("temporary folder path too long");
    // base + "/" + padding: exactly `length` characters. A long padding is a tree of folders,
    // as no single name may pass 255 bytes.
    constexpr std::size_t longest_name = 200;
    std::string padding;
    for (std::size_t left = length - base.size() - 1; left > 0;) {
        if (left <= longest_name) {
            padding.append(left, 'p');
            break;
        }
        const std::size_t name = std::min(longest_name, left - 2);  // a name follows the '/'
        padding.append(name, 'p').append("/");
        left -= name + 1;
    }
    m_dir = base + "/" + padding;
    fs::create_directories(m_dir);
    m_root = base;
}

Driver_Install::~Driver_Install() {
    std::error_code ignored;
    fs::remove_all(m_root.empty() ? m_dir : m_root, ignored);
}

std::wstring Driver_Install::wpath(const std::string& name) const { return widen(path(name)); }

std::string Driver_Install::copy(const std::string& source, const std::string& name) const {
    std::string target = path(name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
}

void Driver_Install::install_driver(const std::string& base, bool resource_module, bool catalog) const {
    const std::string built = built_drivers_dir() + "/korva_TR4410_en_32_9";
    copy(built + ".mqx", base + ".mqx");
    if (resource_module) copy(built + "Res.dll", base + "Res.dll");
    if (catalog) copy(built + ".DRC", base + ".DRC");
}

void Driver_Install::install_plugin_file(const std::string& plugin_file, const std::string& base) const {
    install_driver(base, true, true);
    copy(plugin_file, base + ".mqx");
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Driver_Install::write_file(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
}

void Driver_Install::make_dir(const std::string& name) const { fs::create_directories(path(name)); }

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

}  // namespace test_support
