// korva-plot configure as a run among others: one configure at a time on a driver, the driver's
// folder found through a link, what a run that ends without saving the configuration file says
// the dialog stored all the same, and SIGINT and SIGTERM while a run waits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "configuration_save.h"
#include "configure_fixture.h"
#include "driver_claim.h"
#include "paused_child.h"
#include "scripted_user.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::built_file;
using test_support::ConfigureInstalled;
using test_support::Driver_Install;
using test_support::entries_of;
using test_support::read_file;

namespace {

const std::string plugin_name = "korva_TR4410_en_32_9.mqx";

// The plug-in with its colour picker in a folder of the test's own.
void install(Driver_Install& driver) {
    driver.install_driver("korva_TR4410_en_32_9");
    driver.copy(test_support::built_drivers_dir() + "/tintex.dll", "tintex.dll");
}

// The 360 dpi presets of the paper type `type` (its element in the definitions file).
std::string presets_360(const std::string& definitions, const std::string& type) {
    const std::size_t open = definitions.find("<" + type + ">");
    const std::size_t close = definitions.find("</" + type + ">");
    if (open == std::string::npos || close == std::string::npos) return "";
    const std::string block = definitions.substr(open, close - open);
    const std::size_t from = block.find("<dpi360>"), to = block.find("</dpi360>");
    return from == std::string::npos || to == std::string::npos ? "" : block.substr(from, to - from);
}

// An exclusive flock that this test holds, as another run or program does.
struct Flock_Held {
    explicit Flock_Held(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        held = fd >= 0 && flock(fd, LOCK_EX) == 0;
    }
    ~Flock_Held() {
        if (fd >= 0) close(fd);
    }
    int fd;
    bool held = false;
};

// Waits, bounded, until `done` says so.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// ---- One configure per driver ----

// Two runs on one driver, each with a configuration file of its own, started together round
// after round: A stores the paper feed adjustment -12 in the preset of paper type #3, B the
// paper suction 3 in that of paper type #0. The dialog reads the definitions file when it opens
// and writes it whole at OK: without a claim, the later OK would drop the other run's preset.
TEST(ConfigureOnOneDriver, RunsStartedTogetherKeepBothPresetsOrOneIsRefused) {
    Driver_Install driver, folder, logs;
    install(driver);
    struct Run {
        const char* name;
        const char* configuration;
        std::vector<std::string> actions;
        const char* type;    // the paper type's element in the definitions file
        const char* stored;  // what its OK stores there
    };
    const Run runs[] = {
        {"a", "paper A4_Sheet\nitem PaperKindMode=3\n", {"click 1032", "type 1035 -12", "ok", "ok"}, "vellum",
         "<feedoffset>-12</feedoffset>"},
        {"b", "paper A4_Sheet\nitem PaperKindMode=0\n", {"click 1032", "slider 1040 3", "ok", "ok"}, "bond",
         "<vacuum>3</vacuum>"}};
    const std::string definitions = driver.path("korva4410.px_");
    const std::string refused = "korva-plot: another configure run on the driver " + driver.path(plugin_name);
    // A 32-bit build runs under an emulator, several times slower.
    const int rounds = sizeof(void*) == 4 ? 5 : 10;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(definitions);
        int status[2] = {-1, -1};
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            folder.write_file(std::string(runs[i].name) + ".cfg", runs[i].configuration);
            threads.emplace_back([&, i] {
                test_support::Child_Run run;
                run.program = built_file("host/korva-plot");
                run.arguments = {"configure", "--driver", driver.path(plugin_name), "--config",
                                 folder.path(std::string(runs[i].name) + ".cfg")};
                for (const std::string& action : runs[i].actions) run.arguments.insert(run.arguments.end(), {"--do", action});
                run.output = logs.path(std::string(runs[i].name) + ".out");
                run.errors = logs.path(std::string(runs[i].name) + ".err");
                status[i] = test_support::run_child(run);
            });
        }
        for (std::thread& thread : threads) thread.join();
        const std::string stored = read_file(definitions);
        for (int i = 0; i < 2; ++i) {
            const std::string errors = read_file(logs.path(std::string(runs[i].name) + ".err"));
            const std::string config = folder.path(std::string(runs[i].name) + ".cfg");
            if (status[i] == exit_ok) {
                EXPECT_NE(presets_360(stored, runs[i].type).find(runs[i].stored), std::string::npos)
                    << runs[i].name << " said saved; the definitions file holds:\n" << stored;
            } else {
                EXPECT_EQ(status[i], exit_failed) << runs[i].name << ": " << errors;
                EXPECT_NE(errors.find(refused), std::string::npos) << runs[i].name << ": " << errors;
                EXPECT_EQ(read_file(config), runs[i].configuration);
            }
        }
        EXPECT_TRUE(status[0] == exit_ok || status[1] == exit_ok);
        if (HasFailure()) break;
    }
}

// The configuration file in the driver's folder: the save's lock on that folder is the run's own
// claim, which the save does not wait for.
TEST_F(ConfigureInstalled, ConfigurationBesideTheDriverIsSaved) {
    const std::string beside = driver.path("plot.cfg");
    out.str("");
    err.str("");
    EXPECT_EQ(run_command_line({"configure", "--driver", driver.path(plugin_name), "--config", beside, "--paper",
                                "A4_Sheet", "--do", "check 1001 on", "--do", "ok"},
                               out, err),
              exit_ok)
        << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(read_configuration(beside).items.size(), 0u);
    EXPECT_NE(out.str().find("saved " + beside + "\n"), std::string::npos) << out.str();
}

// The driver's message boxes are echoed on stderr by the platform, which korva-plot's buffered
// transcript would overtake: in one log each stands after the action that opened it.
TEST_F(ConfigureInstalled, MessageBoxStandsAfterItsActionInALogOfBothStreams) {
    folder.make_dir("backup");
    folder.write_file("backup/korva4410.px_", "an earlier export");
    test_support::Child_Run run;
    run.program = built_file("host/korva-plot");
    run.arguments = {"configure", "--driver", driver.path(plugin_name), "--config", config, "--paper", "A4_Sheet",
                     "--do", "ok", "--do", "reopen", "--do", "answer yes", "--do", "file " + folder.path("backup"),
                     "--do", "click 1034", "--do", "cancel"};
    run.output = folder.path("log");
    ASSERT_EQ(test_support::run_child(run), exit_ok);
    const std::string log = read_file(folder.path("log"));
    const std::size_t click = log.find("KORVA Custom Properties> click 1034\n");
    const std::size_t box = log.find("Confirm Save As: ");
    ASSERT_NE(box, std::string::npos) << log;
    EXPECT_LT(click, box) << log;
    EXPECT_LT(box, log.find("exported the definitions to ")) << log;
}

// Another run holds the driver for longer than a run waits: the run is refused, naming the
// driver, and neither file is written.
TEST_F(ConfigureInstalled, DriverHeldByAnotherRunIsRefusedAfterTheWait) {
    folder.write_file("plot.cfg", saved_text);
    Flock_Held other(driver.dir());
    ASSERT_TRUE(other.held);
    EXPECT_EQ(run_installed({"--do", "check 1001 on", "--do", "ok"}), exit_failed) << err.str();
    const std::string named = driver.path(plugin_name);
    EXPECT_EQ(err.str(), "korva-plot: another configure run (or another program's lock on the folder " +
                             driver.dir() + ") is using the driver " + named + "; waiting up to " +
                             std::to_string(claim_wait_seconds) + " seconds for it to end\nkorva-plot: another "
                             "configure run on the driver " + named + " (or another program's lock on its folder " +
                             driver.dir() + ") held it for " + std::to_string(claim_wait_seconds) +
                             " seconds: nothing saved; run configure again when that run has ended\n");
    EXPECT_EQ(read_file(config), saved_text);
    EXPECT_FALSE(fs::exists(driver.path("korva4410.px_")));
    EXPECT_EQ(out.str(), "");
}

// ---- The driver through a link ----

// --driver names a link in another folder: the dialog keeps its definitions file beside the
// module itself, and korva-plot looks there too (what Import installed, what OK stored, the
// leftovers of a killed dialog).
TEST_F(ConfigureInstalled, DriverThroughALinkIsWatchedAndSweptInItsOwnFolder) {
    Driver_Install links, source;
    fs::create_symlink(driver.path(plugin_name), links.path("plotter.mqx"));
    source.write_file("korva4410.px_", definitions_with("feedoffset", "-33"));
    const std::string leftover = ".korva4410.px_." + std::to_string(test_support::gone_process()) + "-0.new";
    driver.write_file(leftover, "a part of a definitions file");
    out.str("");
    err.str("");
    ASSERT_EQ(run_command_line({"configure", "--driver", links.path("plotter.mqx"), "--config", config, "--paper",
                                "A4_Sheet", "--do", "file " + source.path("korva4410.px_"), "--do", "click 1033",
                                "--do", "ok"},
                               out, err),
              exit_ok)
        << err.str() << out.str();
    EXPECT_EQ(out.str().find("warning:"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  imported the definitions of " + source.path("korva4410.px_") + " into " +
                             driver.path("korva4410.px_") + "\n"),
              std::string::npos)
        << out.str();
    EXPECT_FALSE(fs::exists(driver.path(leftover)));
    EXPECT_EQ(entries_of(links.dir()), std::vector<std::string>{"plotter.mqx"});
    EXPECT_EQ(saved_item("FeedOffset_360"), -33);
}

// ---- What stays when the configuration file is not saved ----

// The save is refused after the dialog's OK (another run saved the file meanwhile): OK has stored its
// presets in the driver's definitions file, and the message says so beside what was not saved.
TEST_F(ConfigureInstalled, SaveRefusedAfterOkSaysWhatOkStoredAndWhere) {
    folder.write_file("plot.cfg", saved_text);
    // Another run holds the save's lock, saves meanwhile, and lets go.
    auto other = std::make_unique<Flock_Held>(folder.dir());
    ASSERT_TRUE(other->held);
    set_save_pause_for_tests([&](Save_Point point) {
        if (point != Save_Point::lock_busy || !other) return;
        folder.write_file("plot.cfg", "paper A3_Sheet\n");
        other.reset();
    });
    const int status = run_installed({"--do", "choose 1002 #3", "--do", "ok"});
    set_save_pause_for_tests(nullptr);
    EXPECT_EQ(status, exit_failed);
    EXPECT_EQ(err.str(), "korva-plot: " + config +
                             ": not saved: the file changed after configure had read it (another run or program "
                             "wrote it); run configure again to set these values over what it holds now\n  the "
                             "configuration file " + config +
                             " was not saved; the dialog's OK has stored its presets in the driver's definitions file " +
                             driver.path("korva4410.px_") + ", where they stay\n");
    EXPECT_EQ(read_file(config), "paper A3_Sheet\n");
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
    // What the save would have changed is not told as made.
    EXPECT_EQ(out.str().find("the OK saves"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("saved " + config), std::string::npos) << out.str();
}

// Another user's file in a world-writable sticky folder is not replaced: the run is refused
// before the dialog opens, so that nothing at all is written. Root may give the file away.
TEST_F(ConfigureInstalled, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheDialog) {
    folder.make_dir("shared");
    const std::string shared = folder.path("shared"), file = folder.path("shared/plot.cfg");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    folder.write_file("shared/plot.cfg", saved_text);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    if (chown(file.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give the file to another user";
    out.str("");
    err.str("");
    EXPECT_EQ(run_command_line({"configure", "--driver", driver.path(plugin_name), "--config", file, "--do", "ok"},
                               out, err),
              exit_failed);
    EXPECT_EQ(err.str(), "korva-plot: cannot write the configuration file " + file +
                             ": it is another user's file (uid 65534) in the world-writable sticky folder " + shared +
                             ", where it is not replaced\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(read_file(file), saved_text);
    EXPECT_FALSE(fs::exists(driver.path("korva4410.px_")));
    EXPECT_EQ(entries_of(shared), std::vector<std::string>{"plot.cfg"});
}

// ---- SIGINT and SIGTERM ----

// A signal while the dialog is open (here while its Import's file dialog is): the user stops
// there, the dialog is left with Escape, and nothing is saved.
TEST_F(ConfigureInstalled, SignalWhileTheDialogIsOpenStopsTheScript) {
    folder.write_file("plot.cfg", saved_text);
    scripted_user::queue_file_dialog([](const scripted_user::file_dialog_request&) {
        raise(SIGTERM);
        return scripted_user::file_dialog_answer{};
    });
    EXPECT_EQ(run_installed({"--do", "click 1033", "--do", "check 1001 on", "--do", "ok"}), 128 + SIGTERM)
        << err.str();
    EXPECT_EQ(err.str(), "korva-plot: SIGTERM came while the dialog was open (the dialog was left with Escape; "
                         "nothing saved)\n");
    EXPECT_EQ(out.str().find("> check 1001 on"), std::string::npos) << out.str();
    EXPECT_EQ(read_file(config), saved_text);
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
}

struct Signal_Case {
    const char* name;
    int signal;
};

void PrintTo(const Signal_Case& c, std::ostream* os) { *os << c.name; }

const char* signal_name(int number) { return number == SIGTERM ? "SIGTERM" : "SIGINT"; }

class ConfigureSignalled : public testing::TestWithParam<Signal_Case> {
protected:
    void SetUp() override { install(driver); }

    // Starts korva-plot configure on `config` with the actions.
    pid_t start(const std::vector<std::string>& actions) {
        test_support::Child_Run run;
        run.program = built_file("host/korva-plot");
        run.arguments = {"configure", "--driver", driver.path(plugin_name), "--config", config, "--paper", "A4_Sheet"};
        for (const std::string& action : actions) run.arguments.insert(run.arguments.end(), {"--do", action});
        run.output = logs.path("out");
        run.errors = logs.path("err");
        return test_support::start_child(run);
    }
    std::string errors() const { return read_file(logs.path("err")); }

    // Runs configure on the file while the test holds a lock on `locked`, sends the signal once
    // `waits` says the run waits, and answers the run's exit status.
    int signalled_while_locked(const std::string& locked, const std::vector<std::string>& actions,
                               const std::function<bool()>& waits) {
        folder.write_file("plot.cfg", saved_text);
        Flock_Held other(locked);
        EXPECT_TRUE(other.held);
        const pid_t run = start(actions);
        if (run <= 0) return -2;
        EXPECT_TRUE(eventually(waits)) << errors();
        kill(run, GetParam().signal);
        return test_support::wait_child(run, std::chrono::seconds(60));
    }

    Driver_Install driver, folder, logs;
    const std::string config = folder.path("plot.cfg");
    const std::string saved_text = "paper A4_Sheet\nitem Device_ID=1\n";
};

// A signal that comes once the run has said its outcome, while the process ends, leaves that
// outcome as said: the run saved, and its exit status says so.
TEST_P(ConfigureSignalled, AfterTheOutcomeIsSaidLeavesIt) {
    folder.write_file("plot.cfg", saved_text);
    const pid_t run = start({"check 1001 on", "ok"});
    ASSERT_GT(run, 0);
    EXPECT_TRUE(eventually([&] { return read_file(logs.path("out")).find("saved " + config) != std::string::npos; }))
        << errors();
    kill(run, GetParam().signal);
    EXPECT_EQ(test_support::wait_child(run, std::chrono::seconds(60)), 0) << errors();
    EXPECT_NE(read_file(config), saved_text);
}

// Another run holds the driver: the signal ends the wait, and nothing is written.
TEST_P(ConfigureSignalled, WhileWaitingForTheDriverEndsTheRunWithNothingSaved) {
    EXPECT_EQ(signalled_while_locked(driver.dir(), {"check 1001 on", "ok"},
                                     [&] { return errors().find("waiting up to") != std::string::npos; }),
              128 + GetParam().signal)
        << errors();
    EXPECT_EQ(errors().substr(errors().find('\n') + 1),
              "korva-plot: " + std::string(signal_name(GetParam().signal)) +
                  " came while configure waited for another run on the driver " + driver.path(plugin_name) +
                  ": nothing saved\n");
    EXPECT_EQ(read_file(config), saved_text);
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
    EXPECT_FALSE(fs::exists(driver.path("korva4410.px_")));
}

// Another program holds a lock on the configuration file's folder after the dialog's OK: the
// signal ends the save's wait; the message says what OK stored and that the file was not saved,
// and no new file stays beside it.
TEST_P(ConfigureSignalled, WhileTheSaveWaitsEndsTheRunAndSaysWhatOkStored) {
    // The save writes its new file before it waits for the lock.
    EXPECT_EQ(signalled_while_locked(folder.dir(), {"choose 1002 #3", "ok"},
                                     [&] { return entries_of(folder.dir()).size() > 1; }),
              128 + GetParam().signal)
        << errors();
    const std::string name = signal_name(GetParam().signal);
    EXPECT_EQ(errors(), "korva-plot: " + config + ": not saved: " + name +
                            " came while the save waited for the lock on its folder " + folder.dir() +
                            "\n  the configuration file " + config +
                            " was not saved; the dialog's OK has stored its presets in the driver's definitions "
                            "file " + driver.path("korva4410.px_") + ", where they stay\n");
    EXPECT_EQ(read_file(config), saved_text);
    EXPECT_EQ(entries_of(folder.dir()), std::vector<std::string>{"plot.cfg"});
    EXPECT_NE(presets_360(read_file(driver.path("korva4410.px_")), "vellum"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ConfigureSignalled,
                         testing::Values(Signal_Case{"Sigint", SIGINT}, Signal_Case{"Sigterm", SIGTERM}),
                         [](const testing::TestParamInfo<Signal_Case>& info) { return std::string(info.param.name); });

}  // namespace
