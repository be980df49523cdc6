// Test fixtures of korva-plot's configure command: the command run in-process on a configuration
// file of the test's own, with the built plug-in or with the plug-in installed in a folder of its
// own (its advanced-definitions file then is the test's alone).
#pragma once

#include <gtest/gtest.h>

#include <devmodel9.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "driver_install.h"
#include "plot_configuration.h"

namespace test_support {

inline const std::string built_plugin = built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";

// The names in a folder, sorted.
inline std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The plug-in installed in a folder of the test's own with the colour picker beside it: its
// advanced-definitions file is this test's alone, and a configure run claims that folder only, so
// test programs that run at once do not wait for each other's runs.
class ConfigureCommand : public testing::Test {
protected:
    void SetUp() override {
        driver.install_driver("korva_TR4410_en_32_9");
        driver.copy(test_support::built_drivers_dir() + "/tintex.dll", "tintex.dll");
    }
    void TearDown() override { devmodel9_test::clear_switches(); }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"configure", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config", config});
        return korva_plot::run_command_line(args, out, err);
    }
    std::size_t count(const std::string& text) const {
        std::size_t found = 0;
        for (std::size_t at = out.str().find(text); at != std::string::npos; at = out.str().find(text, at + 1)) ++found;
        return found;
    }

    Driver_Install driver, folder;
    const std::string config = folder.path("plot.cfg");
    std::ostringstream out, err;
    const std::string saved_text = "# mine\npaper A4_Sheet\nmode grey\nitem Device_ID=1\n";
};


// The same, with what the tests of the definitions file look at.
class ConfigureInstalled : public ConfigureCommand {
protected:
    int run_installed(std::vector<std::string> args) { return run(std::move(args)); }
    std::optional<long> saved_item(const std::string& name) {
        for (const korva_plot::Custom_Item& item : korva_plot::read_configuration(config).items)
            if (item.name == name) return item.value;
        return std::nullopt;
    }
    // The default definitions with one value of bond's first block at 360 dpi changed.
    std::string definitions_with(const std::string& element, const std::string& value) {
        std::string text = read_file(KORVA_SOURCE_DIR "/tests/ui/golden/default_definitions.txt");
        const std::size_t open = text.find("<" + element + ">") + element.size() + 2;
        return text.replace(open, text.find("</" + element + ">", open) - open, value);
    }

};

}  // namespace test_support
