// korva-plot configure's Import and Export with the names a user types: names in another letter
// case find the file or folder that exists, as on Windows, and a folder's name in the save dialog
// opens that folder.
#include <gtest/gtest.h>

#include <string>

#include "configure_fixture.h"

using namespace korva_plot;
using test_support::ConfigureInstalled;
using test_support::Driver_Install;
using test_support::read_file;

namespace {

// Each test adds a second folder, other, beside the fixture's driver and folder. Files imported
// from it or exported into it stay apart from the driver's own definitions file.
class ConfigureExchangeNames : public ConfigureInstalled {
protected:
    // Joins stdout and stderr so that a message is looked for in both streams at once.
    std::string transcript() const { return out.str() + err.str(); }
    // Export copies the driver's file as an OK has written it.
    int export_to(const std::string& path) {
        // OK writes the driver's file, and reopen shows the dialog again. The file action then
        // gives the path to the save dialog that click 1034 opens, and cancel closes without a
        // second save.
        return run_installed({"--paper", "A4_Sheet", "--do", "ok", "--do", "reopen", "--do", "file " + path,
                              "--do", "click 1034", "--do", "cancel"});
    }
    Driver_Install other;
};

TEST_F(ConfigureExchangeNames, ImportFindsTheFileNamedInOtherLetterCase) {
    other.make_dir("bk2");
    const std::string definitions = definitions_with("feedoffset", "-33");
    other.write_file("bk2/korva4410.px_", definitions);
    // The folder and file exist only in lower case, so the upper-case name has to be matched
    // regardless of case.
    const std::string typed = other.path("BK2/KORVA4410.PX_");
    ASSERT_EQ(
        run_installed({"--paper", "A4_Sheet", "--do", "file " + typed, "--do", "click 1033", "--do", "ok"}),
        exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1033\n  imported the definitions of " + typed + " into " +
                             driver.path("korva4410.px_") + "\n"),
              std::string::npos)
        << transcript();
    // "cannot be read" would mean the name was not matched to the lower-case file.
    EXPECT_EQ(transcript().find("cannot be read"), std::string::npos) << transcript();
    EXPECT_TRUE(read_file(driver.path("korva4410.px_")) == definitions);
}

TEST_F(ConfigureExchangeNames, ExportIntoAFolderNamedInOtherLetterCaseWritesIntoIt) {
    other.make_dir("bk3");
    // A trailing slash names the folder, and the save dialog keeps its proposed name
    // korva4410.px_.
    ASSERT_EQ(export_to(other.path("BK3/")), exit_ok) << err.str() << out.str();
    // The transcript repeats the typed case BK3, while the file lands in the existing bk3.
    EXPECT_NE(out.str().find("> click 1034\n  exported the definitions to " +
                             other.path("BK3/korva4410.px_") + "\n"),
              std::string::npos)
        << transcript();
    EXPECT_EQ(transcript().find("wrote nothing"), std::string::npos) << transcript();
    EXPECT_TRUE(read_file(other.path("bk3/korva4410.px_")) == read_file(driver.path("korva4410.px_")));
    // The listing proves that no second folder was created under the typed name.
    EXPECT_EQ(test_support::entries_of(other.path("")), std::vector<std::string>{"bk3"});
    EXPECT_EQ(test_support::entries_of(other.path("bk3")), std::vector<std::string>{"korva4410.px_"});
}

// A save dialog given a folder's name opens it and saves there under its proposed name.
TEST_F(ConfigureExchangeNames, ExportGivenAFoldersNameWritesIntoThatFolder) {
    other.make_dir("bk5");
    // There is no trailing slash, but the name matches an existing folder, so the dialog opens it
    // rather than writing a file named bk5.
    ASSERT_EQ(export_to(other.path("bk5")), exit_ok) << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1034\n  exported the definitions to " +
                             other.path("bk5/korva4410.px_") + "\n"),
              std::string::npos)
        << transcript();
    EXPECT_TRUE(read_file(other.path("bk5/korva4410.px_")) == read_file(driver.path("korva4410.px_")));
    EXPECT_EQ(test_support::entries_of(other.path("")), std::vector<std::string>{"bk5"});
}

TEST_F(ConfigureExchangeNames, ImportGivenAFoldersNameIsRefusedNamingTheFolder) {
    other.make_dir("bk5");
    folder.write_file("plot.cfg", saved_text);
    EXPECT_EQ(run_installed({"--do", "file " + other.path("BK5"), "--do", "click 1033", "--do", "ok"}),
              exit_failed)
        << out.str();
    // "--do 1" numbers the failing action, the first one given.
    EXPECT_NE(err.str().find("--do 1: the user could not do 'file " + other.path("BK5") +
                             "' in the open dialog \"Select Advanced Definitions File to Import\": " +
                             other.path("BK5") + " is a folder, not a file to open"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(read_file(config), saved_text);
}

}  // namespace
