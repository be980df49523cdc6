// Saving korva-plot's configuration file: a new file of its own beside it that takes the file's
// place whole, with its permissions, through its link; and no save over a file that changed
// since configure read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "configuration_save.h"
#include "configure_fixture.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::ConfigureCommand;
using test_support::Driver_Install;
using test_support::entries_of;
using test_support::read_file;

namespace {

unsigned mode_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

Plot_Configuration a_configuration() {
    Plot_Configuration configuration;
    configuration.paper = "A3_Sheet";
    configuration.items = {{"Device_ID", 1}};
    return configuration;
}

const std::string new_text = format_configuration(a_configuration());

class ConfigurationSave : public testing::Test {
protected:
    // Saves over what the file holds now, as configure does.
    void save() { save_configuration(file, a_configuration(), see_configuration(file)); }
    std::string failed_save(const Configuration_Seen& seen) {
        try {
            save_configuration(file, a_configuration(), seen);
        } catch (const Configuration_Error& error) {
            return error.what();
        }
        ADD_FAILURE() << "saved";
        return "";
    }

    Driver_Install folder;
    const std::string file = folder.path("plot.cfg");
};

// ---- Where the file goes ----

struct Place_Case {
    const char* name;
    std::function<void(Driver_Install&)> set_up;
    std::function<void(Driver_Install&)> check;  // after the save
};

void PrintTo(const Place_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationSavePlace : public ConfigurationSave, public testing::WithParamInterface<Place_Case> {};

TEST_P(ConfigurationSavePlace, NewTextTakesItsPlaceAndNothingElseChanges) {
    GetParam().set_up(folder);
    save();
    EXPECT_EQ(read_file(file), new_text);
    GetParam().check(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationSavePlace,
    testing::Values(
        Place_Case{"UsersOwnFileNamedLikeAnOldNewFileStays",
                   [](Driver_Install& f) {
                       f.write_file("plot.cfg", "paper A4_Sheet\n");
                       f.write_file("plot.cfg.new", "mine");
                   },
                   [](Driver_Install& f) {
                       EXPECT_EQ(read_file(f.path("plot.cfg.new")), "mine");
                       EXPECT_EQ(entries_of(f.dir()), (std::vector<std::string>{"plot.cfg", "plot.cfg.new"}));
                   }},
        Place_Case{"LinkNamedLikeAnOldNewFileIsNotFollowed",
                   [](Driver_Install& f) {
                       f.write_file("plot.cfg", "paper A4_Sheet\n");
                       f.write_file("victim", "someone's");
                       fs::create_symlink("victim", f.path("plot.cfg.new"));
                   },
                   [](Driver_Install& f) {
                       EXPECT_EQ(read_file(f.path("victim")), "someone's");
                       EXPECT_FALSE(fs::is_symlink(f.path("plot.cfg")));
                       EXPECT_TRUE(fs::is_symlink(f.path("plot.cfg.new")));
                   }},
        Place_Case{"PermissionsOfTheOldFileAreKept",
                   [](Driver_Install& f) {
                       f.write_file("plot.cfg", "paper A4_Sheet\n");
                       chmod(f.path("plot.cfg").c_str(), 0604);
                   },
                   [](Driver_Install& f) {
                       EXPECT_EQ(mode_of(f.path("plot.cfg")), 0604u);
                       EXPECT_EQ(entries_of(f.dir()), std::vector<std::string>{"plot.cfg"});
                   }},
        Place_Case{"LinkKeepsPointingAtItsFile",
                   [](Driver_Install& f) {
                       f.make_dir("kept");
                       f.write_file("kept/real.cfg", "paper A4_Sheet\n");
                       chmod(f.path("kept/real.cfg").c_str(), 0640);
                       fs::create_symlink("kept/real.cfg", f.path("plot.cfg"));
                   },
                   [](Driver_Install& f) {
                       EXPECT_TRUE(fs::is_symlink(f.path("plot.cfg")));
                       EXPECT_EQ(fs::read_symlink(f.path("plot.cfg")), "kept/real.cfg");
                       EXPECT_EQ(mode_of(f.path("kept/real.cfg")), 0640u);
                       EXPECT_EQ(entries_of(f.path("kept")), std::vector<std::string>{"real.cfg"});
                   }},
        Place_Case{"DanglingLinkGetsItsFile",
                   [](Driver_Install& f) {
                       f.make_dir("kept");
                       fs::create_symlink("kept/new.cfg", f.path("plot.cfg"));
                   },
                   [](Driver_Install& f) {
                       EXPECT_TRUE(fs::is_symlink(f.path("plot.cfg")));
                       EXPECT_EQ(entries_of(f.path("kept")), std::vector<std::string>{"new.cfg"});
                   }},
        Place_Case{"LeftoversOfAKilledRunAreRemoved",
                   [](Driver_Install& f) {
                       const pid_t gone = fork();
                       if (gone == 0) _exit(0);
                       waitpid(gone, nullptr, 0);
                       f.write_file("plot.cfg", "paper A4_Sheet\n");
                       f.write_file(".plot.cfg." + std::to_string(gone) + "-0.new", "paper A4");
                   },
                   [](Driver_Install& f) {
                       EXPECT_EQ(entries_of(f.dir()), std::vector<std::string>{"plot.cfg"});
                   }}),
    [](const testing::TestParamInfo<Place_Case>& info) { return std::string(info.param.name); });

TEST_F(ConfigurationSave, ReadOnlyFileStaysReadOnly) {
    folder.write_file("plot.cfg", "paper A4_Sheet\n");
    chmod(file.c_str(), 0444);
    if (getuid() == 0) {
        // Root may write it: the save replaces it and the file stays read-only.
        save();
        EXPECT_EQ(read_file(file), new_text);
    } else {
        EXPECT_EQ(failed_save(see_configuration(file)),
                  file + ": cannot save the configuration file: Permission denied");
        EXPECT_EQ(read_file(file), "paper A4_Sheet\n");
    }
    EXPECT_EQ(mode_of(file), 0444u);
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
}

TEST_F(ConfigurationSave, FailuresNameTheFileAndTheSystemsReason) {
    folder.make_dir("plot.cfg");
    EXPECT_EQ(failed_save(see_configuration(file)), file + ": cannot save the configuration file: Is a directory");
    const std::string missing = folder.path("no-folder/plot.cfg");
    try {
        save_configuration(missing, a_configuration(), see_configuration(missing));
        ADD_FAILURE() << "saved";
    } catch (const Configuration_Error& error) {
        EXPECT_EQ(std::string(error.what()), missing + ": cannot save the configuration file: cannot create a file in " +
                                                 folder.path("no-folder") + ": No such file or directory");
    }
}

// ---- Another run or program wrote the file after configure read it ----

struct Change_Case {
    const char* name;
    const char* before;  // null: no file
    std::function<void(const std::string& file)> change;
    const char* after;  // null: no file
};

void PrintTo(const Change_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationSaveAfterAChange : public ConfigurationSave, public testing::WithParamInterface<Change_Case> {};

TEST_P(ConfigurationSaveAfterAChange, IsRefusedAndLeavesWhatTheOtherWrote) {
    if (GetParam().before) folder.write_file("plot.cfg", GetParam().before);
    const Configuration_Seen seen = see_configuration(file);
    GetParam().change(file);
    const std::string message = failed_save(seen);
    EXPECT_EQ(message.rfind(file + ": not saved: the file changed after configure had read it", 0), 0u) << message;
    if (GetParam().after)
        EXPECT_EQ(read_file(file), GetParam().after);
    else
        EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(entries_of(folder.dir()).size(), GetParam().after ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationSaveAfterAChange,
    testing::Values(
        Change_Case{"ReplacedByAnotherRun", "paper A4_Sheet\n",
                    [](const std::string& file) {
                        std::ofstream(file + ".other") << "paper A1_Sheet\n";
                        fs::rename(file + ".other", file);
                    },
                    "paper A1_Sheet\n"},
        // Rewritten in place to the same size within the same time stamp: the text tells.
        Change_Case{"RewrittenInPlaceUnderTheSameTime", "paper A4_Sheet\n",
                    [](const std::string& file) {
                        struct stat st {};
                        stat(file.c_str(), &st);
                        FILE* out = fopen(file.c_str(), "r+");
                        fputs("paper A3_Sheet\n", out);
                        fclose(out);
                        const timespec times[2] = {st.st_atim, st.st_mtim};
                        utimensat(AT_FDCWD, file.c_str(), times, 0);
                    },
                    "paper A3_Sheet\n"},
        Change_Case{"CreatedWhereNoneWas", nullptr,
                    [](const std::string& file) {
                        FILE* out = fopen(file.c_str(), "w");
                        fputs("paper A1_Sheet\n", out);
                        fclose(out);
                    },
                    "paper A1_Sheet\n"},
        Change_Case{"Removed", "paper A4_Sheet\n", [](const std::string& file) { fs::remove(file); }, nullptr}),
    [](const testing::TestParamInfo<Change_Case>& info) { return std::string(info.param.name); });

// ---- Through configure ----

TEST_F(ConfigureCommand, OkSavesThroughALinkAndLeavesTheUsersFilesBeside) {
    folder.make_dir("kept");
    folder.write_file("kept/real.cfg", saved_text);
    fs::create_symlink("kept/real.cfg", config);
    folder.write_file("plot.cfg.new", "mine");
    ASSERT_EQ(run({"--do", "check 1001 on", "--do", "ok"}), 0) << err.str();
    EXPECT_NE(out.str().find("saved " + config), std::string::npos) << out.str();
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_NE(read_file(folder.path("kept/real.cfg")), saved_text);
    EXPECT_EQ(read_file(folder.path("plot.cfg.new")), "mine");
    EXPECT_EQ(entries_of(folder.path("kept")), std::vector<std::string>{"real.cfg"});
}

}  // namespace
