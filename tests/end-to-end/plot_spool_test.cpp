// The copies file of a plot to the printer is spooled in a folder of the plot's own and renamed
// into the user's folder when the plot ends: two plots into one folder each send their own copies,
// whatever another program locks; what stood at korva.cpy (a link, a hard link, a FIFO) is
// replaced, never written through; the plot's folder goes with the plot, and a killed plot's
// folder with the next plot, while a running plot's stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "paused_child.h"
#include "plot.h"
#include "plot_fault_fixture.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using namespace plot_faults;

namespace {

// Two drawings whose streams have one length: one shape, in two colours.
constexpr char red_drawing[] = "clear\ncolor 255 0 0\npolygon 0.2 0.2 1.6 0.2 1.6 1.2 0.2 1.2\n";
constexpr char blue_drawing[] = "clear\ncolor 0 0 255\npolygon 0.2 0.2 1.6 0.2 1.6 1.2 0.2 1.2\n";

void make_socket(const std::string& path) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(s);
}

class PlotSpool : public Fault_Plot {
protected:
    // The tiny drawing, three copies to the printer whose port is the output file, the copies file
    // in the test's folder.
    Plot_Options copies_plot() {
        Plot_Options options = tiny_plot();
        options.copies = 3;
        options.plot_file = folder.dir() + "/";
        return options;
    }
    // The copies file in place holds the first copy of the output, as a regular file.
    void expect_copies_file_holds_the_first_copy() {
        struct stat st {};
        ASSERT_EQ(lstat(spool.c_str(), &st), 0) << std::strerror(errno);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << std::oct << st.st_mode;
        const std::string sent = content_of(output);
        const std::string spooled = content_of(spool);
        ASSERT_FALSE(spooled.empty());
        ASSERT_EQ(sent.size(), 3 * spooled.size());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(sent.substr(k * spooled.size(), spooled.size()), spooled) << k;
    }

    const std::string spool = folder.path("korva.cpy");
};

// ---------------------------------------------------------------------------------------------
// What stands at korva.cpy is replaced by the rename, never written through
// ---------------------------------------------------------------------------------------------

struct Standing_Case {
    const char* name;
    // Puts something at korva.cpy that names or is the user's file work.txt, or is no file.
    std::function<void(test_support::Driver_Install&)> make;
    bool root_makes = false;  // only root can make it
};

void PrintTo(const Standing_Case& c, std::ostream* out) { *out << c.name; }

class PlotSpoolReplaces : public PlotSpool, public testing::WithParamInterface<Standing_Case> {};

constexpr char work[] = "the user's work, which no plot may touch\n";

const Standing_Case standing_cases[] = {
    {"HardLink", [](test_support::Driver_Install& f) { fs::create_hard_link(f.path("work.txt"), f.path("korva.cpy")); }},
    {"SymbolicLink", [](test_support::Driver_Install& f) { fs::create_symlink("work.txt", f.path("korva.cpy")); }},
    {"DanglingLink", [](test_support::Driver_Install& f) { fs::create_symlink("missing.txt", f.path("korva.cpy")); }},
    {"Fifo", [](test_support::Driver_Install& f) { EXPECT_EQ(mkfifo(f.path("korva.cpy").c_str(), 0600), 0); }},
    {"Socket", [](test_support::Driver_Install& f) { make_socket(f.path("korva.cpy")); }},
    {"Device",
     [](test_support::Driver_Install& f) {
         EXPECT_EQ(mknod(f.path("korva.cpy").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
     },
     true},
};

TEST_P(PlotSpoolReplaces, WhatStoodThereBeforeThePlot) {
    if (GetParam().root_makes && getuid() != 0) GTEST_SKIP() << "only root makes it";
    folder.write_file("work.txt", work);
    const File_State before = state_of(folder.path("work.txt"));
    GetParam().make(folder);
    const Plot_Result result = plot(copies_plot());
    EXPECT_EQ(result.copies, 3);
    EXPECT_EQ(state_of(folder.path("work.txt")), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path("missing.txt"))));
    expect_copies_file_holds_the_first_copy();
    EXPECT_EQ(plot_folders_in(folder.dir()), std::vector<std::string>());
}

// Made after korva-plot's checks, while the driver spools: the plot's own folder is out of reach,
// and the rename at the end replaces it too. A FIFO's reader gets nothing.
TEST_P(PlotSpoolReplaces, WhatAppearsThereWhileThePlotRuns) {
    if (GetParam().root_makes && getuid() != 0) GTEST_SKIP() << "only root makes it";
    folder.write_file("work.txt", work);
    const File_State before = state_of(folder.path("work.txt"));
    Plot_Options options = copies_plot();
    int reader = -1;
    bool made = false;
    options.user_cancels = [&] {
        const std::string spooled = spooled_copies_in(folder.dir());
        if (!made && !spooled.empty() && fs::exists(spooled)) {
            GetParam().make(folder);
            struct stat st {};
            if (lstat(spool.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
                reader = open(spool.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            made = true;
        }
        return false;
    };
    EXPECT_EQ(plot(options).copies, 3);
    EXPECT_TRUE(made);
    if (reader >= 0) {
        char buffer[64];
        EXPECT_EQ(read(reader, buffer, sizeof buffer), 0) << "the FIFO got bytes";
        close(reader);
    }
    EXPECT_EQ(state_of(folder.path("work.txt")), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path("missing.txt"))));
    expect_copies_file_holds_the_first_copy();
}

INSTANTIATE_TEST_SUITE_P(Standing, PlotSpoolReplaces, testing::ValuesIn(standing_cases),
                         testing::PrintToStringParamName());

// A folder that appears at korva.cpy while the plot runs cannot be replaced by the rename: the
// plot stands, the warning says where the copies file is not, and the plot's own folder goes.
TEST_F(PlotSpool, CopiesFileThatCannotBePutInPlaceIsAWarningAndThePlotStands) {
    Plot_Options options = copies_plot();
    std::ostringstream warnings;
    options.warnings = &warnings;
    bool made = false;
    options.user_cancels = [&] {
        const std::string spooled = spooled_copies_in(folder.dir());
        if (!made && !spooled.empty() && fs::exists(spooled)) {
            fs::create_directory(spool);
            folder.write_file("korva.cpy/kept.txt", work);
            made = true;
        }
        return false;
    };
    EXPECT_EQ(plot(options).copies, 3);
    ASSERT_TRUE(made);
    EXPECT_EQ(warnings.str().rfind("korva-plot: warning: the copies file could not be put in place as " + spool + ": ", 0),
              0u)
        << warnings.str();
    EXPECT_EQ(content_of(folder.path("korva.cpy/kept.txt")), work);
    EXPECT_TRUE(plot_folders_in(folder.dir()).empty());
}

// A hard link of the drawing, or a link to it, at korva.cpy is replaced, not the drawing: the
// copies file is known by its name.
TEST_F(PlotSpool, LinkToTheDrawingIsNoSecondNameOfIt) {
    for (const bool hard : {true, false}) {
        Plot_Options options = copies_plot();
        fs::remove(spool);
        if (hard)
            fs::create_hard_link(options.drawing, spool);
        else
            fs::create_symlink(options.drawing, spool);
        EXPECT_EQ(plot(options).copies, 3) << hard;
        EXPECT_EQ(content_of(options.drawing), tiny_drawing) << hard;
        expect_copies_file_holds_the_first_copy();
    }
}

// ---------------------------------------------------------------------------------------------
// The plot's own folder
// ---------------------------------------------------------------------------------------------

struct End_Case {
    const char* name;
    // Sets how the plot ends; answers the error kind expected, or nothing for a whole plot.
    std::function<std::optional<Plot_Error::Kind>(Plot_Options&, bool& cancel)> set;
};

void PrintTo(const End_Case& c, std::ostream* out) { *out << c.name; }

class PlotSpoolFolder : public PlotSpool, public testing::WithParamInterface<End_Case> {};

// While the plot runs: one folder of its own, hidden, open to this user only, which holds what the
// driver spools; once the plot ended, whole or not, it is gone.
TEST_P(PlotSpoolFolder, IsThisUsersAloneWhileThePlotRunsAndGoesWhenItEnds) {
    Plot_Options options = copies_plot();
    bool cancel = false;
    const std::optional<Plot_Error::Kind> failure = GetParam().set(options, cancel);
    std::vector<std::string> seen;
    mode_t mode = 0;
    bool spooled = false;
    options.user_cancels = [&] {
        const std::vector<std::string> found = plot_folders_in(folder.dir());
        if (found.size() != 1) {
            seen = found;
            return false;
        }
        struct stat st {};
        if (lstat(found[0].c_str(), &st) == 0) mode = st.st_mode;
        if (fs::exists(found[0] + "/korva.cpy")) spooled = true;
        return cancel && spooled;
    };
    if (failure) {
        EXPECT_EQ(failed_plot(options).kind(), *failure);
    } else {
        EXPECT_EQ(plot(options).copies, 3);
    }
    EXPECT_EQ(seen, std::vector<std::string>()) << "not one folder of the plot's own";
    EXPECT_TRUE(S_ISDIR(mode)) << std::oct << mode;
    EXPECT_EQ(mode & 07777, 0700u) << std::oct << mode;
    EXPECT_TRUE(spooled);
    EXPECT_EQ(plot_folders_in(folder.dir()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PlotSpoolFolder,
    testing::Values(End_Case{"Whole", [](Plot_Options&, bool&) { return std::optional<Plot_Error::Kind>(); }},
                    End_Case{"Cancelled",
                             [](Plot_Options&, bool& cancel) {
                                 cancel = true;
                                 return std::optional<Plot_Error::Kind>(Plot_Error::Kind::cancelled);
                             }},
                    // The port takes no byte: the job fails.
                    End_Case{"Failed",
                             [](Plot_Options& o, bool&) {
                                 o.output = "/dev/full";
                                 return std::optional<Plot_Error::Kind>(Plot_Error::Kind::output);
                             }}),
    testing::PrintToStringParamName());

// A plot killed while it spools leaves its folder, which the next plot into that folder removes;
// a running plot's folder stays, wherever the sweep finds it. Nothing else of that name goes: a
// link to a folder, or a folder with files and no plot's mark.
TEST_F(PlotSpool, KilledPlotsFolderGoesWithTheNextPlotAndARunningPlotsStays) {
    folder.make_dir("elsewhere");
    folder.write_file("elsewhere/kept.txt", "kept");
    fs::create_directory_symlink("elsewhere", folder.path(".korva-plot.Linked"));
    folder.make_dir(".korva-plot.Unmark");
    folder.write_file(".korva-plot.Unmark/kept.txt", "kept");

    auto paused_plot = [this] {
        return test_support::Paused_Child([this](const test_support::Paused_Child::Pause& pause) {
            Plot_Options options = copies_plot();
            options.output = folder.path("paused.prn");
            bool paused = false;
            options.user_cancels = [&] {
                const std::string spooled = spooled_copies_in(folder.dir());
                if (!paused && !spooled.empty() && fs::exists(spooled)) {
                    paused = true;
                    pause("spooling");
                }
                return false;
            };
            try {
                plot(options);
            } catch (const Plot_Error&) {
                return 1;
            }
            return 0;
        });
    };
    // A plot sees only its own folder: the others are there from the start.
    auto own_folders = [this] {
        std::vector<std::string> found;
        for (const std::string& path : plot_folders_in(folder.dir()))
            if (path.find(".korva-plot.Linked") == std::string::npos &&
                path.find(".korva-plot.Unmark") == std::string::npos)
                found.push_back(path);
        return found;
    };

    test_support::Paused_Child killed = paused_plot();
    ASSERT_EQ(killed.paused_with(), "spooling");
    // A folder of that name that its plot had no time to mark.
    folder.make_dir(".korva-plot.Empty1");
    const std::vector<std::string> left = own_folders();
    ASSERT_EQ(left.size(), 2u);  // the empty one and the killed plot's
    killed.kill();
    test_support::Paused_Child running = paused_plot();
    ASSERT_EQ(running.paused_with(), "spooling");
    std::vector<std::string> running_folder = own_folders();
    // The running plot swept the killed plot's folder and the empty one.
    ASSERT_EQ(running_folder.size(), 1u);
    EXPECT_EQ(std::find(left.begin(), left.end(), running_folder[0]), left.end());

    // Another plot keeps the running plot's folder.
    EXPECT_EQ(plot(copies_plot()).copies, 3);
    EXPECT_EQ(own_folders(), running_folder);
    EXPECT_TRUE(fs::exists(running_folder[0] + "/korva.cpy"));
    // Once it is killed, the next plot removes it.
    running.kill();
    EXPECT_EQ(plot(copies_plot()).copies, 3);
    EXPECT_EQ(own_folders(), std::vector<std::string>());
    EXPECT_EQ(content_of(folder.path("elsewhere/kept.txt")), "kept");
    EXPECT_TRUE(fs::is_symlink(folder.path(".korva-plot.Linked")));
    EXPECT_EQ(content_of(folder.path(".korva-plot.Unmark/kept.txt")), "kept");
}

// ---------------------------------------------------------------------------------------------
// Two plots into one folder at once
// ---------------------------------------------------------------------------------------------

// Runs the plot in a child process; its end is written to `report`.
pid_t start_plot(const Plot_Options& options, const std::string& report, std::chrono::milliseconds delay) {
    const pid_t child = fork();
    if (child != 0) return child;
    std::this_thread::sleep_for(delay);
    std::string said;
    try {
        const Plot_Result result = plot(options);
        said = "plotted " + std::to_string(result.copies);
    } catch (const Plot_Error& error) {
        said = error.what();
    }
    std::ofstream(report) << said;
    _exit(0);
}

// Two printer plots into one folder, of drawings whose streams have one length, started close
// together, round after round, while another program holds a lock of one kind or another on the
// copies file in place (or none): each port gets three copies of its own drawing and never a byte
// of the other's.
TEST_F(PlotSpool, TwoPlotsIntoOneFolderEachSendTheirOwnCopies) {
    Plot_Options plots[2] = {copies_plot(), copies_plot()};
    const char* drawings[2] = {red_drawing, blue_drawing};
    std::string expected[2];
    for (int i = 0; i < 2; ++i) {
        plots[i].drawing = write_drawing(drawings[i], "drawing" + std::to_string(i) + ".kpd");
        plots[i].output = folder.path("port" + std::to_string(i) + ".prn");
        ASSERT_EQ(plot(plots[i]).copies, 3);
        expected[i] = content_of(plots[i].output);
    }
    ASSERT_EQ(expected[0].size(), expected[1].size());
    ASSERT_NE(expected[0], expected[1]);

    using test_support::Foreign_Lock;
    const std::optional<Foreign_Lock> locks[] = {std::nullopt, Foreign_Lock::flock_shared,
                                                 Foreign_Lock::flock_exclusive, Foreign_Lock::record_read,
                                                 Foreign_Lock::record_write};
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::optional<Foreign_Lock> lock = locks[round % 5];
        std::optional<test_support::Lock_Held_Elsewhere> held;
        if (lock) {
            held.emplace(spool, *lock);
            ASSERT_TRUE(held->held());
        }
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            fs::remove(plots[i].output);
            children[i] = start_plot(plots[i], folder.path("said" + std::to_string(i)),
                                     std::chrono::milliseconds(i * (round % 4) * 100));
            ASSERT_GT(children[i], 0);
        }
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(content_of(folder.path("said" + std::to_string(i))), "plotted 3") << i;
            EXPECT_TRUE(content_of(plots[i].output) == expected[i]) << "plot " << i << " sent another stream";
        }
        // The copies file in place is one plot's, whole.
        const std::string spooled = content_of(spool);
        EXPECT_TRUE(spooled == expected[0].substr(0, expected[0].size() / 3) ||
                    spooled == expected[1].substr(0, expected[1].size() / 3));
        EXPECT_EQ(plot_folders_in(folder.dir()), std::vector<std::string>());
        if (HasFailure()) break;
    }
}

}  // namespace
