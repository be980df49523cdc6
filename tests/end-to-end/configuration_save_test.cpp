// Saving korva-plot's configuration file: a new file of its own beside it that takes the file's
// place whole, with its permissions, through its link; and no save over a file that changed
// since configure read it, also when saves run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cancel.h"
#include "child_process.h"
#include "configuration_save.h"
#include "configure_fixture.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::ConfigureCommand;
using test_support::Driver_Install;
using test_support::entries_of;
using test_support::read_file;
using test_support::built_file;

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

// ---- Saves at once ----

Plot_Configuration with_item(const char* name, long value) {
    Plot_Configuration configuration;
    configuration.paper = "A4_Sheet";
    configuration.items = {{name, value}};
    return configuration;
}

const Plot_Configuration first_change = with_item("RASTER_ChangeColor", 1);
const Plot_Configuration second_change = with_item("PaperKindMode", 3);

// Which save of the two runs in this thread: 1 the first, 2 the second.
thread_local int save_role = 0;

struct Two_Saves {
    std::string first, second;  // "saved" or the message
};

// Two saves from what configure read (`seen`): the first is held where it renames, holding the
// save's locks; the second starts meanwhile; the first goes on once the second waits for the lock
// or has ended. Without the lock the second would save and the first replace it.
Two_Saves save_twice_with_the_first_held(const std::string& first_file, const std::string& second_file,
                                         const Configuration_Seen& seen) {
    std::mutex mutex;
    std::condition_variable changed;
    bool first_holds = false, first_ended = false, second_waits = false, second_ended = false, go_on = false;
    auto wait_for = [&](const std::function<bool()>& done) {
        std::unique_lock<std::mutex> lock(mutex);
        // Bounded only so that a fault fails the test instead of hanging it.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::minutes(2), done));
    };
    auto note = [&](bool& flag) {
        std::lock_guard<std::mutex> lock(mutex);
        flag = true;
        changed.notify_all();
    };
    set_save_pause_for_tests([&](Save_Point point) {
        if (save_role == 1 && point == Save_Point::renaming) {
            note(first_holds);
            wait_for([&] { return go_on; });
        }
        if (save_role == 2 && point == Save_Point::lock_busy) note(second_waits);
    });
    Two_Saves outcome;
    auto save_as = [&](int role, const std::string& file, const Plot_Configuration& configuration,
                       std::string& result, bool& ended) {
        save_role = role;
        try {
            save_configuration(file, configuration, seen);
            result = "saved";
        } catch (const std::exception& error) {
            result = error.what();
        }
        note(ended);
    };
    std::thread first([&] { save_as(1, first_file, first_change, outcome.first, first_ended); });
    wait_for([&] { return first_holds || first_ended; });
    std::thread second([&] { save_as(2, second_file, second_change, outcome.second, second_ended); });
    wait_for([&] { return second_waits || second_ended; });
    note(go_on);
    first.join();
    second.join();
    set_save_pause_for_tests(nullptr);
    return outcome;
}

// Whether another open of the path could take an exclusive flock now.
bool lock_is_free(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

struct Held_Case {
    const char* name;
    std::function<void(Driver_Install&)> set_up;
    const char* first;   // the path the first save is given, in the folder
    const char* second;  // and the second
    const char* saved;   // the file that gets the text
};

void PrintTo(const Held_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationSaveHeldBeforeItsRename : public ConfigurationSave, public testing::WithParamInterface<Held_Case> {};

TEST_P(ConfigurationSaveHeldBeforeItsRename, OtherSaveIsRefusedAndTheFileHoldsTheFirstOnesChange) {
    GetParam().set_up(folder);
    const std::string first = folder.path(GetParam().first), second = folder.path(GetParam().second);
    const std::string saved = folder.path(GetParam().saved);
    const Two_Saves outcome = save_twice_with_the_first_held(first, second, see_configuration(first));
    EXPECT_EQ(outcome.first, "saved");
    EXPECT_EQ(outcome.second.rfind(second + ": not saved: the file changed after configure had read it", 0), 0u)
        << outcome.second;
    EXPECT_EQ(read_file(saved), format_configuration(first_change));
    // No new file stays, and neither the saved nor the refused save keeps a lock.
    const std::string saved_in = fs::path(saved).parent_path().string();
    EXPECT_EQ(entries_of(saved_in), std::vector<std::string>{fs::path(saved).filename().string()});
    EXPECT_TRUE(lock_is_free(saved_in));
    EXPECT_TRUE(lock_is_free(saved));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationSaveHeldBeforeItsRename,
    testing::Values(
        Held_Case{"ReplacingAFile", [](Driver_Install& f) { f.write_file("plot.cfg", "paper A4_Sheet\n"); },
                  "plot.cfg", "plot.cfg", "plot.cfg"},
        Held_Case{"FirstSave", [](Driver_Install&) {}, "plot.cfg", "plot.cfg", "plot.cfg"},
        // One run names the file through its link, the other by its own path.
        Held_Case{"ThroughALinkAndDirectly",
                  [](Driver_Install& f) {
                      f.make_dir("kept");
                      f.write_file("kept/real.cfg", "paper A4_Sheet\n");
                      fs::create_symlink("kept/real.cfg", f.path("plot.cfg"));
                  },
                  "plot.cfg", "kept/real.cfg", "kept/real.cfg"}),
    [](const testing::TestParamInfo<Held_Case>& info) { return std::string(info.param.name); });

// A folder that can be written and searched but not read cannot be opened to be locked: the
// file's own lock keeps the two saves apart. Run in a child process that, when it is root, takes
// an ordinary user's identity, whom the folder's permissions bind.
TEST_F(ConfigurationSave, InAFolderThatCannotBeReadTheFilesLockKeepsSavesApart) {
    folder.make_dir("drop");
    const std::string drop = folder.path("drop"), in_drop = folder.path("drop/plot.cfg");
    folder.write_file("drop/plot.cfg", "paper A4_Sheet\n");
    chmod(in_drop.c_str(), 0666);
    chmod(drop.c_str(), 0333);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        std::string text;
        const uid_t nobody = 65534;
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
            text = "skip: cannot take another user's identity";
        } else if (const int fd = open(drop.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
            close(fd);
            text = "skip: the folder can be read";
        } else {
            const Two_Saves outcome = save_twice_with_the_first_held(in_drop, in_drop, see_configuration(in_drop));
            text = outcome.first + '\n' + outcome.second;
        }
        const ssize_t written = write(report[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(drop.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    if (text.rfind("skip: ", 0) == 0) GTEST_SKIP() << text;
    EXPECT_EQ(text.substr(0, text.find('\n')), "saved");
    EXPECT_EQ(text.find("\n" + in_drop + ": not saved: the file changed after configure had read it"),
              std::string("saved").size())
        << text;
    EXPECT_EQ(read_file(in_drop), format_configuration(first_change));
    EXPECT_EQ(entries_of(drop), std::vector<std::string>{"plot.cfg"});
}

// Another program's lock on the folder or on the file: the save waits a bounded time, or until a
// signal cancels, and then saves nothing.
struct Locked_Case {
    const char* name;
    bool folder;  // the folder is locked; else the file
    bool signal;  // a SIGINT comes while the save waits; else the lock stays for the whole wait
    const char* message;  // after "FILE: not saved: "; $ stands for the folder
};

void PrintTo(const Locked_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationSaveLocked : public ConfigurationSave, public testing::WithParamInterface<Locked_Case> {};

TEST_P(ConfigurationSaveLocked, IsRefusedNamingTheFileAndLeavesItAsItWas) {
    folder.write_file("plot.cfg", "paper A4_Sheet\n");
    const int held = open((GetParam().folder ? folder.dir() : file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    Signal_Cancel signals;
    bool waited = false;
    set_save_pause_for_tests([&](Save_Point point) {
        if (point != Save_Point::lock_busy) return;
        waited = true;
        if (GetParam().signal) raise(SIGINT);
    });
    const std::string message = failed_save(see_configuration(file));
    set_save_pause_for_tests(nullptr);
    close(held);
    EXPECT_TRUE(waited);
    std::string expected = file + ": not saved: " + GetParam().message;
    if (expected.find('$') != std::string::npos) expected.replace(expected.find('$'), 1, folder.dir());
    EXPECT_EQ(message, expected);
    EXPECT_EQ(read_file(file), "paper A4_Sheet\n");
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationSaveLocked,
    testing::Values(
        Locked_Case{"FolderForTheWholeWait", true, false,
                    "another run or program held a lock on its folder $ for 5 seconds; run configure again"},
        Locked_Case{"FileUntilASignal", false, true, "SIGINT came while the save waited for the lock on the file"},
        Locked_Case{"FolderUntilASignal", true, true,
                    "SIGINT came while the save waited for the lock on its folder $"}),
    [](const testing::TestParamInfo<Locked_Case>& info) { return std::string(info.param.name); });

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

// Runs of korva-plot configure at once on one file, each changing another item, round after
// round: every run that says saved has its change in the file afterwards, every other one was
// refused, and at least one saved.
TEST(ConfigureAtOnce, EveryRunThatSavedHasItsChangeInTheFileAndTheOthersWereRefused) {
    // Each run's driver in a folder of its own: runs on one driver go one at a time, while these
    // are to meet at the configuration file.
    Driver_Install drivers[3], folder, logs;
    for (Driver_Install& driver : drivers) {
        driver.install_driver("korva_TR4410_en_32_9");
        driver.copy(test_support::built_drivers_dir() + "/tintex.dll", "tintex.dll");
    }
    struct Change {
        const char* action;
        const char* item;
        long value;
    };
    const Change changes[] = {{"check 1001 on", "RASTER_ChangeColor", 1},
                              {"choose 1002 #3", "PaperKindMode", 3},
                              {"check 1038 on", "CartrigeOpt", 1}};
    constexpr std::size_t runs = sizeof changes / sizeof changes[0];
    static_assert(runs == sizeof drivers / sizeof drivers[0], "a driver for each run");
    const std::string config = folder.path("plot.cfg");
    const std::string refused = config + ": not saved: the file changed after configure had read it";
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        folder.write_file("plot.cfg", "paper A4_Sheet\n");
        int status[runs];
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < runs; ++i)
            threads.emplace_back([&, i] {
                test_support::Child_Run run;
                run.program = built_file("host/korva-plot");
                run.arguments = {"configure", "--driver", drivers[i].path("korva_TR4410_en_32_9.mqx"), "--config", config,
                                 "--do",      changes[i].action, "--do", "ok"};
                run.output = logs.path(std::to_string(i) + ".out");
                run.errors = logs.path(std::to_string(i) + ".err");
                status[i] = test_support::run_child(run);
            });
        for (std::thread& thread : threads) thread.join();

        const std::string text = read_file(config);
        const Plot_Configuration saved = parse_configuration(config, text);
        int saves = 0;
        for (std::size_t i = 0; i < runs; ++i) {
            const std::string errors = read_file(logs.path(std::to_string(i) + ".err"));
            if (status[i] == exit_ok) {
                ++saves;
                const auto item = std::find_if(saved.items.begin(), saved.items.end(),
                                               [&](const Custom_Item& c) { return c.name == changes[i].item; });
                EXPECT_TRUE(item != saved.items.end() && item->value == changes[i].value)
                    << "'" << changes[i].action << "' said saved; the file holds:\n" << text;
            } else {
                EXPECT_EQ(status[i], exit_failed) << changes[i].action << ": " << errors;
                EXPECT_NE(errors.find(refused), std::string::npos) << changes[i].action << ": " << errors;
            }
        }
        EXPECT_GE(saves, 1);
        EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
        if (HasFailure()) break;
    }
}

}  // namespace
