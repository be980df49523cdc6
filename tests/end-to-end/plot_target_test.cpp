// korva-plot's target: the plot file is put in place only when the job ended well, a failing or
// cancelled plot leaves whatever stood there, files named twice are refused, the target, the
// preview and the copies file are checked before the drawing, a print job that does not end is a
// failure, a cancelled preview leaves the plot, and a plot to stdout holds the stream alone.
#include <gtest/gtest.h>

#include <devmodel9.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <command_stream.h>
#include <replacing_file.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

#include "cancel.h"
#include "command_line.h"
#include "job_module_probe.h"
#include "ordinary_user.h"
#include "output_target.h"
#include "plot_fault_fixture.h"
#include "stream_watch.h"
#include "text.h"

using namespace korva_plot;
using namespace plot_faults;

namespace {

// Loads the test build of the job module through a probe, so that each test can make one of the
// module's calls fail; the probe's failures last only as long as the returned object.
test_support::Job_Module_Probe job_module() {
    return test_support::Job_Module_Probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL")));
}

// ---- What stood at the target stays after a failing plot ----

struct Target_Case {
    // Serves as the case's printed name and, through the generator at the end of the
    // instantiation, as its test name, so it must be unique and a valid test name.
    const char* name;
    // Makes what stands at the target; answers the target to plot to.
    std::function<std::string(test_support::Driver_Install& folder, const korva_plot::Plot_Options& options)> make;
    Plot_Error::Kind kind;  // how the plot fails
};

// Google Test finds PrintTo by argument-dependent lookup, so a failing case is shown by its name
// instead of as raw bytes of the struct.
void PrintTo(const Target_Case& c, std::ostream* os) { *os << c.name; }

class PlotTarget : public Fault_Plot, public testing::WithParamInterface<Target_Case> {};

TEST_P(PlotTarget, IsLeftExactlyAsItWasAfterAFailingPlot) {
    Plot_Options options = tiny_plot();
    // The target is made before anything is recorded, so the snapshots below hold what the case
    // put there: a file, a folder, a link or the drawing itself.
    options.output = GetParam().make(folder, options);
    // The whole File_State is compared afterwards, not only the content, so a changed mode or a
    // replaced file would also fail the test.
    const File_State before = state_of(options.output);
    // The folder listing catches a new file left beside the target, which comparing the target
    // alone would miss.
    const std::vector<std::string> folder_before = entries_of(folder.dir());
    auto probe = job_module();
    // Without the probe the forced failure below would not happen, and the plot could succeed and
    // overwrite the target, so the test stops here.
    ASSERT_TRUE(probe.loaded());
    // The job fails once its output is open: a plot that got that far must not touch the target.
    probe.fail("BandOut", -15, 1);
    const Plot_Error error = failed_plot(options);
    // The kind differs by case: a plain file fails in the job (host), a folder fails when the
    // output opens (output), and the drawing as target is refused as usage.
    EXPECT_EQ(error.kind(), GetParam().kind) << error.what();
    EXPECT_EQ(state_of(options.output), before);
    EXPECT_EQ(entries_of(folder.dir()), folder_before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PlotTarget,
    testing::Values(
        Target_Case{"ExistingFile",
                    [](test_support::Driver_Install& folder, const Plot_Options&) {
                        // Content that a plot never writes, so any replacement shows up in the
                        // state comparison.
                        folder.write_file("old.prn", "an earlier plot");
                        return folder.path("old.prn");
                    },
                    Plot_Error::Kind::host},
        // Run as root the file can still be written; the plot then fails in its job.
        Target_Case{"ReadOnlyFile",
                    [](test_support::Driver_Install& folder, const Plot_Options&) {
                        folder.write_file("kept.prn", "read only");
                        // 0444 leaves read permission only; an ordinary user cannot open it for
                        // writing, which is why the expected kind depends on getuid below.
                        chmod(folder.path("kept.prn").c_str(), 0444);
                        return folder.path("kept.prn");
                    },
                    getuid() == 0 ? Plot_Error::Kind::host : Plot_Error::Kind::output},
        Target_Case{"EmptyFolder",
                    [](test_support::Driver_Install& folder, const Plot_Options&) {
                        // A folder at the target cannot be opened as a plot file, so the plot
                        // fails as an output error before its job.
                        folder.make_dir("plots");
                        return folder.path("plots");
                    },
                    Plot_Error::Kind::output},
        Target_Case{"TheDrawing", [](test_support::Driver_Install&, const Plot_Options& options) { return options.drawing; },
                    Plot_Error::Kind::usage},
        Target_Case{"LinkToAFile",
                    [](test_support::Driver_Install& folder, const Plot_Options&) {
                        folder.write_file("real.prn", "behind a link");
                        // The link's target is relative, so it resolves inside the test folder;
                        // the test then checks that neither the link nor the file behind it
                        // changed.
                        fs::create_symlink("real.prn", folder.path("link.prn"));
                        return folder.path("link.prn");
                    },
                    Plot_Error::Kind::host},
        Target_Case{"DanglingLink",
                    [](test_support::Driver_Install& folder, const Plot_Options&) {
                        // Nothing named real.prn exists, so the link dangles; a failing plot must
                        // not create the file it names.
                        fs::create_symlink("real.prn", folder.path("link.prn"));
                        return folder.path("link.prn");
                    },
                    Plot_Error::Kind::host}),
    [](const testing::TestParamInfo<Target_Case>& info) { return std::string(info.param.name); });

TEST_F(Fault_Plot, PlotReplacesAnExistingFileKeepingItsPermissions) {
    folder.write_file("plot.prn", "an earlier plot");
    // output is the fixture's plot.prn path; a mode other than the default shows whether the
    // replacement keeps the old file's permissions.
    chmod(output.c_str(), 0640);
    const Plot_Result result = plot(tiny_plot());
    const File_State after = state_of(output);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(after.mode & 07777, 0640u);
    // The size matching output_bytes shows that the whole new plot, not the old text, now stands
    // at the target.
    EXPECT_EQ(after.content.size(), result.output_bytes);
    // The old content begins with other bytes, so this shows the file now holds plot data from its
    // first byte.
    EXPECT_EQ(after.content.compare(0, 2, "\x1b@"), 0);
    // Only the drawing and the target remain: the new file written beside the target was renamed
    // into place, not left behind.
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.prn"}));
}

TEST_F(Fault_Plot, TargetWithTheLongestNameIsReplacedToo) {
    // The new file beside it must still have a name the system takes.
    const std::string name = std::string(251, 'p') + ".prn";
    folder.write_file(name, "an earlier plot");
    Plot_Options options = tiny_plot();
    options.output = folder.path(name);
    const Plot_Result result = plot(options);
    EXPECT_EQ(state_of(options.output).content.size(), result.output_bytes);
    // Exactly one entry with the long name shows the replacement happened and no shortened new
    // file stayed.
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", name}));
}

TEST_F(Fault_Plot, PlotThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
    folder.write_file("real.prn", "an earlier plot");
    fs::create_symlink("real.prn", folder.path("link.prn"));
    Plot_Options options = tiny_plot();
    options.output = folder.path("link.prn");
    const Plot_Result result = plot(options);
    // is_symlink does not follow the link, so this checks the link itself was not replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(options.output));
    EXPECT_EQ(content_of(folder.path("real.prn")).size(), result.output_bytes);
}

TEST_F(Fault_Plot, PlotThroughADanglingLinkCreatesTheFileItNamesAndKeepsTheLink) {
    folder.make_dir("kept");
    // The relative target resolves to kept/real.prn, which does not exist yet; the plot must
    // create it in the kept folder.
    fs::create_symlink("kept/real.prn", folder.path("link.prn"));
    Plot_Options options = tiny_plot();
    options.output = folder.path("link.prn");
    const Plot_Result result = plot(options);
    EXPECT_TRUE(fs::is_symlink(options.output));
    EXPECT_EQ(content_of(folder.path("kept/real.prn")).size(), result.output_bytes);
    // Only real.prn in kept shows the new file was written in that folder and renamed there,
    // leaving nothing else.
    EXPECT_EQ(entries_of(folder.path("kept")), std::vector<std::string>{"real.prn"});
}

TEST_F(Fault_Plot, LeftoversOfAKilledPlotAreRemovedByTheNextPlotOfTheTarget) {
    // The child exits at once and waitpid reaps it, so its process id names no running process
    // when the leftovers below carry it.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    // The leftover names follow the pattern of a dot, the target's name, the process id, a number
    // and .new; with a dead process id they count as stale.
    folder.write_file(".plot.prn." + std::to_string(gone) + "-0.new", "a part of a plot");
    folder.write_file(".plot.png." + std::to_string(gone) + "-1.new", "a part of a preview");
    Plot_Options options = tiny_plot();
    options.preview = folder.path("plot.png");
    plot(options);
    // Both leftovers, of the plot and of the preview, are gone, and the two new outputs stand in
    // their places.
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.png", "plot.prn"}));
}

// The plot's output writes its new file by its path: the file stays marked as the plot's, and
// another plot of the target sweeping its leftovers keeps it.
TEST_F(Fault_Plot, ThePlotsNewFileIsKeptFromASweepWhileThePlotRuns) {
    Output_Target target(folder.path("plot.prn"));
    // A regular file target is written through a new file beside it, not directly, so write_path
    // names that new file.
    ASSERT_FALSE(target.direct());
    // The sweep runs while the target is still open, as another plot of the same target would; the
    // new file must survive it.
    korva_stream::remove_stale_beside(folder.path("plot.prn"));
    EXPECT_TRUE(fs::exists(target.write_path()));
    // abandon removes the new file, so nothing of an unfinished plot remains beside the target.
    target.abandon();
    EXPECT_FALSE(fs::exists(target.write_path()));
}

// A FIFO stands for a printer port: written as it is, with a reader on the other side.
class PlotToFifo : public Fault_Plot {
protected:
    // The FIFO is made before each test; an assertion failure here stops the test with the
    // system's reason from errno.
    void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno); }
    std::string read_while(const std::function<void()>& run) { return read_fifo_while(fifo, run); }
    // folder belongs to the base fixture, which is built before this member, so the path can be
    // taken in its initializer.
    const std::string fifo = folder.path("port");
};

TEST_F(PlotToFifo, IsWrittenDirectlyAndStays) {
    Plot_Options options = tiny_plot();
    options.output = fifo;
    Plot_Result result;
    // Opening a FIFO for writing blocks until a reader opens it, so the plot runs while
    // read_fifo_while is reading; the byte count must equal what the plot says it wrote.
    const std::string received = read_while([&] { result = plot(options); });
    EXPECT_EQ(received.size(), result.output_bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Only the drawing and the FIFO stand in the folder: no new file was made beside the port, as
    // a direct target needs.
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "port"}));
}

TEST_F(PlotToFifo, IsNeverRemovedByAFailingPlot) {
    Plot_Options options = tiny_plot();
    options.output = fifo;
    auto probe = job_module();
    // The job fails once its output is open, as in the target cases, so some bytes have already
    // reached the reader.
    probe.fail("BandOut", -15, 1);
    std::string delivered;
    const std::string received = read_while([&] {
        const Plot_Error error = failed_plot(options);
        EXPECT_EQ(error.kind(), Plot_Error::Kind::host);
        // Copied out of the lambda because the error exists only inside it; the assertions after
        // it need the text.
        delivered = error.host().delivered;
    });
    // A failing plot must not delete or replace a FIFO, since it was written directly and never
    // renamed.
    EXPECT_TRUE(fs::is_fifo(fifo));
    // What went through is said, not that the port was left as it was.
    ASSERT_FALSE(received.empty());
    // The first band's two rows of the page's 21.
    EXPECT_EQ(delivered, fifo + " got " + with_thousands(received.size()) +
                             " bytes: 0 whole copies and a cut one (2 of 21 rows)");
}

// /dev/full refuses every write as a full disk does; a link to it is a target written directly.
TEST_F(Fault_Plot, FullDeviceIsAFailureNamingTheFileAndTheReason) {
    // The link makes output a direct target; every write through it fails with ENOSPC, whose text
    // is "No space left on device".
    fs::create_symlink("/dev/full", output);
    const Plot_Error error = failed_plot(tiny_plot());
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output);
    // The message must name the file and the system's reason, not only that the plot failed.
    EXPECT_NE(std::string(error.what()).find("cannot write the plot file " + output + ": No space left on device"),
              std::string::npos)
        << error.what();
    // A device is never "left as it was": it is said what it took.
    EXPECT_NE(std::string(error.what()).find("; " + output + " got nothing"), std::string::npos) << error.what();
    // The link itself stays; a direct target is never replaced.
    EXPECT_TRUE(fs::is_symlink(output));
}

// ---- Checks before anything runs ----

struct Same_File_Case {
    // Used by PrintTo and as the test name.
    const char* name;
    // Sets two of the options to one file.
    std::function<void(Plot_Options&, test_support::Driver_Install&)> name_twice;
    // A part of the error text that must appear; the test checks with find, not equality.
    const char* message;
};

void PrintTo(const Same_File_Case& c, std::ostream* os) { *os << c.name; }

class PlotSameFileTwice : public Fault_Plot, public testing::WithParamInterface<Same_File_Case> {};

TEST_P(PlotSameFileTwice, IsRefusedBeforeAnythingRuns) {
    Plot_Options options = tiny_plot();
    // The case changes the options before the snapshots, so the snapshots hold any link or folder
    // it made.
    GetParam().name_twice(options, folder);
    const std::vector<std::string> before = entries_of(folder.dir());
    const std::string drawing = content_of(options.drawing);
    int queries = 0;
    // The callback never cancels, since the count is never below zero; it only counts how often
    // the plot asked, so zero proves no drawing began.
    options.user_cancels = [&] { return ++queries < 0; };
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::usage);
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(entries_of(folder.dir()), before);
    // The drawing's content is compared too, since a plot writing over its own drawing would
    // change it.
    EXPECT_EQ(content_of(options.drawing), drawing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSameFileTwice,
    testing::Values(
        Same_File_Case{"PreviewIsThePlotFile", [](Plot_Options& o, test_support::Driver_Install&) { o.preview = o.output; },
                       "--output and --preview name the same file"},
        Same_File_Case{"OutputIsTheDrawingSpelledOtherwise",
                       [](Plot_Options& o, test_support::Driver_Install& f) {
                           f.make_dir("sub");
                           // The spelling differs from the drawing's path, and sub must exist for
                           // sub/.. to resolve; only resolving the path shows it is the drawing.
                           o.output = f.dir() + "/sub/../drawing.kpd";
                       },
                       "--output and the drawing name the same file"},
        Same_File_Case{"OutputIsAHardLinkOfTheDrawing",
                       [](Plot_Options& o, test_support::Driver_Install& f) {
                           // A hard link gives the drawing's inode a second name, so no path
                           // comparison can tell they are one file; their identity must.
                           fs::create_hard_link(o.drawing, f.path("linked.prn"));
                           o.output = f.path("linked.prn");
                       },
                       "--output and the drawing name the same file"},
        Same_File_Case{"PreviewIsTheDrawing", [](Plot_Options& o, test_support::Driver_Install&) { o.preview = o.drawing; },
                       "--preview and the drawing name the same file"},
        // The plot follows a link to a file not there yet and writes that file.
        Same_File_Case{"OutputIsALinkToThePreviewNotYetWritten",
                       [](Plot_Options& o, test_support::Driver_Install& f) {
                           // picture.png does not exist when the check runs, so the two names can
                           // only be matched by resolving the link to the file it would create.
                           fs::create_symlink("picture.png", f.path("linked.prn"));
                           o.output = f.path("linked.prn");
                           o.preview = f.path("picture.png");
                       },
                       "--output and --preview name the same file"},
        Same_File_Case{"OutputIsALinkToTheCopiesFileNotYetThere",
                       [](Plot_Options& o, test_support::Driver_Install& f) {
                           fs::create_symlink("korva.cpy", f.path("linked.prn"));
                           o.output = f.path("linked.prn");
                           // With a plot_file ending in a slash and copies above one, the copies
                           // file is korva.cpy in that folder, the file the link names.
                           o.plot_file = f.dir() + "/";
                           o.copies = 2;
                       },
                       "--output and the copies file name the same file"}),
    [](const testing::TestParamInfo<Same_File_Case>& info) { return std::string(info.param.name); });

// `--output /dev/stdout --preview /dev/stdout | lpr`: a pipe has no path that resolves, only its
// identity tells that both would go into it, the picture after the plot.
TEST_F(Fault_Plot, OutputAndPreviewIntoOnePipeAreRefused) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // A second descriptor for the write end of one pipe: two different paths, one pipe.
    const int again = dup(ends[1]);
    ASSERT_GE(again, 0);
    Plot_Options options = tiny_plot();
    // The /proc/self/fd and /dev/fd spellings differ in text, so only the files they open can show
    // they are the same.
    options.output = "/proc/self/fd/" + std::to_string(ends[1]);
    options.preview = "/dev/fd/" + std::to_string(again);
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::usage);
    EXPECT_NE(std::string(error.what()).find("--output and --preview name the same file"), std::string::npos)
        << error.what();
    // Nothing went into the pipe.
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), -1);
    // The three descriptors are closed by hand, since the pipe is not held by any object that
    // would close it.
    close(ends[0]);
    close(ends[1]);
    close(again);
}

TEST_F(Fault_Plot, MissingOutputFolderIsRefusedBeforeDrawingNamingTheFileAndTheReason) {
    Plot_Options options = tiny_plot();
    // The folder missing does not exist, so the plot file can't be created in it.
    options.output = folder.path("missing/plot.prn");
    int queries = 0;
    // A query count of zero after the failure shows the check came before the device drew.
    options.user_cancels = [&] { return ++queries < 0; };
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output);
    EXPECT_NE(std::string(error.what()).find("cannot write the plot file " + options.output), std::string::npos)
        << error.what();
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    EXPECT_EQ(queries, 0) << "the device drew";
    // The plot must not create the missing folder to write its file.
    EXPECT_FALSE(fs::exists(folder.path("missing")));
}

// The other files that a plot writes are checked before it draws, as its target is.
struct Early_Refusal {
    const char* name;
    // Sets the options to the file that cannot be written; answers the message expected.
    std::function<std::string(Plot_Options&, test_support::Driver_Install&)> set;
    // Preview refusals fail as preview errors; copies file refusals fail as output errors.
    Plot_Error::Kind kind;
    bool root_writes = false;  // root may write it all the same: the ordinary user's case
};

void PrintTo(const Early_Refusal& c, std::ostream* os) { *os << c.name; }

class PlotFileNotWritable : public Fault_Plot, public testing::WithParamInterface<Early_Refusal> {};

TEST_P(PlotFileNotWritable, IsRefusedBeforeDrawingNamingTheFileAndTheReason) {
    if (GetParam().root_writes && test_support::ran_as_ordinary_user()) return;
    Plot_Options options = tiny_plot();
    // The case returns the whole expected message, which is compared with equality below.
    const std::string message = GetParam().set(options, folder);
    const std::vector<std::string> before = entries_of(folder.dir());
    int queries = 0;
    options.user_cancels = [&] { return ++queries < 0; };
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), GetParam().kind);
    EXPECT_EQ(std::string(error.what()), message);
    EXPECT_EQ(queries, 0) << "the device drew";
    // The listing taken after the case made its folders and files must not change: no new or
    // partial file appears.
    EXPECT_EQ(entries_of(folder.dir()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlotFileNotWritable,
    testing::Values(
        Early_Refusal{"PreviewInAMissingFolder",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          o.preview = f.path("missing/plot.png");
                          // A missing parent is reported as the folder that can't take a new file,
                          // beside the system's reason.
                          return "cannot write the preview " + o.preview + ": cannot create a file in " +
                                 f.path("missing") + ": No such file or directory";
                      },
                      Plot_Error::Kind::preview},
        Early_Refusal{"PreviewIsAFolder",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          // A folder already stands at the preview's path, so the open fails with
                          // EISDIR.
                          f.make_dir("plot.png");
                          o.preview = f.path("plot.png");
                          return "cannot write the preview " + o.preview + ": Is a directory";
                      },
                      Plot_Error::Kind::preview},
        Early_Refusal{"PreviewBelowAFile",
                      [](Plot_Options& o, test_support::Driver_Install&) {
                          // The drawing is a regular file, so a path below it fails with ENOTDIR.
                          o.preview = o.drawing + "/plot.png";
                          return "cannot write the preview " + o.preview + ": Not a directory";
                      },
                      Plot_Error::Kind::preview},
        Early_Refusal{"PreviewInAReadOnlyFolder",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          f.make_dir("kept");
                          // 0555 lets the folder be read and entered but not written; root ignores
                          // that, hence the flag at the end of the case.
                          chmod(f.path("kept").c_str(), 0555);
                          o.preview = f.path("kept/plot.png");
                          return "cannot write the preview " + o.preview + ": cannot create a file in " +
                                 f.path("kept") + ": Permission denied";
                      },
                      Plot_Error::Kind::preview, true},
        Early_Refusal{"CopiesFolderMissing",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          // With a trailing slash plot_file names a folder, and the copies file
                          // would be korva.cpy inside it, which the message shows.
                          o.plot_file = f.path("missing/");
                          o.copies = 3;
                          return "cannot write the copies file " + f.path("missing/korva.cpy") +
                                 ": cannot create a file in " + f.path("missing") + ": No such file or directory";
                      },
                      Plot_Error::Kind::output},
        Early_Refusal{"CopiesFileIsAFolder",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          f.make_dir("korva.cpy");
                          // Here plot_file has no trailing slash, and the expected message still
                          // names korva.cpy inside the folder.
                          o.plot_file = f.dir();
                          o.copies = 2;
                          return "cannot write the copies file " + f.path("korva.cpy") + ": Is a directory";
                      },
                      Plot_Error::Kind::output},
        Early_Refusal{"CopiesFileReadOnly",
                      [](Plot_Options& o, test_support::Driver_Install& f) {
                          f.write_file("korva.cpy", "earlier copies");
                          // The file exists but is read-only, so an ordinary user's open for
                          // writing fails with EACCES.
                          chmod(f.path("korva.cpy").c_str(), 0444);
                          o.plot_file = f.dir() + "/";
                          o.copies = 2;
                          return "cannot write the copies file " + f.path("korva.cpy") + ": Permission denied";
                      },
                      Plot_Error::Kind::output, true}),
    [](const testing::TestParamInfo<Early_Refusal>& info) { return std::string(info.param.name); });

TEST_F(Fault_Plot, CommandLineRefusesAFolderAsCopiesFileAsItRefusesOtherFiles) {
    folder.make_dir("korva.cpy");
    std::ostringstream out, err;
    // The same refusal through the command line: the program must print the one message with its
    // prefix and end with the failed status.
    const int status = run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx",
                                         "--paper", "A4_Sheet", "--output", output, "--plot-file", folder.dir() + "/",
                                         "--copies", "2", write_drawing(tiny_drawing)},
                                        out, err);
    EXPECT_EQ(status, exit_failed);
    EXPECT_EQ(err.str(), "korva-plot: cannot write the copies file " + folder.path("korva.cpy") + ": Is a directory\n");
    // The plot file is not created when the copies file is refused.
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Fault_Plot, CopiesFileThatIsTheDrawingIsRefused) {
    Plot_Options options = tiny_plot();
    // The drawing is written as korva.cpy in the folder, so the copies file named by plot_file and
    // copies is the drawing itself.
    options.drawing = write_drawing(tiny_drawing, "korva.cpy");
    options.plot_file = folder.dir() + "/";
    options.copies = 2;
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::usage);
    EXPECT_NE(std::string(error.what()).find("the drawing and the copies file name the same file"), std::string::npos)
        << error.what();
    // The drawing's content is unchanged: it was never opened as the copies file.
    EXPECT_EQ(content_of(options.drawing), tiny_drawing);
}

TEST_F(Fault_Plot, CommandLineNamesTheFileAndTheReasonOfAFolderAsTarget) {
    std::ostringstream out, err;
    const std::string drawing = write_drawing(tiny_drawing);
    const int status = run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx",
                                         "--paper", "A4_Sheet", "--output", folder.dir(), drawing},
                                        out, err);
    EXPECT_EQ(status, exit_failed);
    // The command line prints one line naming the folder and the reason, with the program's
    // prefix.
    EXPECT_EQ(err.str(), "korva-plot: cannot write the plot file " + folder.dir() + ": Is a directory\n");
}

TEST_F(Fault_Plot, OutputChannelThatDoesNotOpenNamesTheFileAndTheReasonBesideError104) {
    folder.write_file("plot.prn", "an earlier plot");
    // With this switch the plot must fail as a host error, while the file reason is kept beside
    // the host's message number.
    devmodel9_test::fail_io_open(true);
    const Plot_Error error = failed_plot(tiny_plot());
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104);
    EXPECT_EQ(error.host().output_reason, "cannot write the plot file " + output + ": Input/output error");
    // The full text shows the plot file reason on its own indented line after the host message.
    EXPECT_NE(std::string(error.what()).find("\n  plot file: cannot write the plot file " + output), std::string::npos)
        << error.what();
    // The earlier file is kept because the output never opened.
    EXPECT_EQ(content_of(output), "an earlier plot");
}

TEST_F(Fault_Plot, WriteCutShortNamesTheFileAndTheReason) {
    // The write is cut short, and the plot must report it as a full disk; the number is the
    // switch's argument.
    devmodel9_test::short_io_write(3);
    const Plot_Error error = failed_plot(tiny_plot());
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output);
    // The text says the plot is incomplete and the target was not created, matching the missing
    // file checked next.
    EXPECT_EQ(std::string(error.what()), "cannot write the plot file " + output +
                                             ": No space left on device; the plot is incomplete; " + output +
                                             " was not created");
    EXPECT_FALSE(fs::exists(output));
}

// ---- The stream must hold the whole job ----

struct End_Refusal {
    const char* call;
    const char* missing;
};

void PrintTo(const End_Refusal& c, std::ostream* os) { *os << c.call; }

class PlotJobEndRefused : public Fault_Plot, public testing::WithParamInterface<End_Refusal> {};

TEST_P(PlotJobEndRefused, IsAFailureThatLeavesTheTarget) {
    folder.write_file("plot.prn", "an earlier plot");
    auto probe = job_module();
    ASSERT_TRUE(probe.loaded());
    // The named call of the job module is made to fail, so the stream lacks the page or job end
    // that call would write.
    probe.fail(GetParam().call, -10);
    const Plot_Error error = failed_plot(tiny_plot());
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output);
    EXPECT_NE(std::string(error.what()).find(std::string("the print job did not end well: its stream holds ") +
                                             GetParam().missing),
              std::string::npos)
        << error.what();
    // The earlier content and the listing show the failure left the target and removed the new
    // file.
    EXPECT_EQ(content_of(output), "an earlier plot");
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.prn"}));
}

TEST_F(Fault_Plot, JobEndRefusedCountsTheRowsAsTheOtherMessagesDo) {
    auto probe = job_module();
    ASSERT_TRUE(probe.loaded());
    probe.fail("DestroyJob", -10);
    Plot_Options options = tiny_plot();
    // 100 mm at 360 dpi is 100 / 25.4 × 360 = 1,417.3, so 1,417 rows; the message writes the count
    // with a thousands separator.
    options.area = korva_plot::Area_mm{0, tiny_width_mm, 0, 100};  // 1,417 rows at 360 dpi
    const Plot_Error error = failed_plot(options);
    EXPECT_NE(std::string(error.what()).find("its stream holds no job end after 1,417 rows"), std::string::npos)
        << error.what();
}

INSTANTIATE_TEST_SUITE_P(Calls, PlotJobEndRefused,
                         testing::Values(End_Refusal{"TerminatePage", "no page end"},
                                         End_Refusal{"DestroyJob", "no job end"}),
                         [](const testing::TestParamInfo<End_Refusal>& info) { return std::string(info.param.call); });

TEST_F(Fault_Plot, CommandLineReportsARefusedJobEndWithStatus1) {
    auto probe = job_module();
    // A different error code than in the cases above; the message still reports the missing job
    // end.
    probe.fail("DestroyJob", -2);
    std::ostringstream out, err;
    const std::string drawing = write_drawing(tiny_drawing);
    EXPECT_EQ(run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", "--paper",
                                "A4_Sheet", "--output", output, drawing},
                               out, err),
              exit_failed);
    EXPECT_NE(err.str().find("no job end"), std::string::npos) << err.str();
    // Nothing is written to out on failure; the message goes to err only.
    EXPECT_EQ(out.str(), "");
    // No plot file is created when the job does not end.
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Fault_Plot, DrawingThatPutsNothingOnThePageWritesNoPlotFile) {
    Plot_Options options = tiny_plot();
    // A line of no length draws nothing: the page stays untouched and the device sends no job.
    options.drawing = write_drawing("line 1 1 1 1 0.5\n", "nothing.kpd");
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output);
    EXPECT_NE(std::string(error.what()).find("put nothing on the page"), std::string::npos) << error.what();
    // No file is created at all when the page stays empty.
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Fault_Plot, RowsReportedAreTheRowsTheStreamHolds) {
    const Plot_Result result = plot(tiny_plot());
    // 1.5 mm at 360 dpi.
    EXPECT_EQ(result.rows_sent, 21);
    // The reported byte count is the size of the file on disk.
    EXPECT_EQ(result.output_bytes, fs::file_size(output));
}

// ---- Cancel ----

// A cancel in the job's rows: the driver ends the job early, korva-plot reports the cancel.
TEST_F(Fault_Plot, SigintDuringTheJobCancelsAndLeavesTheTarget) {
    folder.write_file("plot.prn", "an earlier plot");
    Plot_Options options = tiny_plot();
    long queries = 0;
    // A first full plot counts every query, giving the number of queries of a whole job for the
    // cancel below.
    options.user_cancels = [&] { return ++queries < 0; };
    plot(options);
    const long all_queries = queries;
    // The first plot replaced the file, so the earlier content is written again before the
    // snapshot.
    folder.write_file("plot.prn", "an earlier plot");
    const File_State before = state_of(output);

    // The test runs in a child process, so the raised signal and the handlers set up for it do not
    // reach the test runner.
    const Child_End end = in_child([&] {
        // Signal_Cancel is made before the signal is raised, so SIGINT turns into a cancel and the
        // child still exits normally, as end.exited checks.
        Signal_Cancel signals;
        queries = 0;
        options.user_cancels = [&] {
            // Ten rows before the end of the job.
            if (++queries == all_queries - 10) raise(SIGINT);
            return false;
        };
        try {
            plot(options);
            return std::string("plotted");
        } catch (const Plot_Error& error) {
            if (error.kind() != Plot_Error::Kind::cancelled) return std::string("failed: ") + error.what();
            // cancel_signal gives the signal that caused the cancel, which must be SIGINT.
            return "cancelled by " + std::to_string(cancel_signal()) + ": " + error.what();
        }
    });
    ASSERT_TRUE(end.exited) << "signal " << end.status;
    // rfind with position 0 checks that the text starts with the given prefix.
    EXPECT_EQ(end.said.rfind("cancelled by " + std::to_string(SIGINT) + ": the plot was cancelled", 0), 0u) << end.said;
    EXPECT_EQ(state_of(output), before);
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.prn"}));
}

// A display of the plot's progress that runs an action once, when it first shows a text (empty:
// as soon as it shows anything).
class On_Display : public std::streambuf {
public:
    // With an empty text the action runs on the first character shown.
    On_Display(std::string text, std::function<void()> action) : m_text(std::move(text)), m_action(std::move(action)) {}

protected:
    // The buffer has no put area, so each character written to the stream arrives here one at a
    // time.
    int overflow(int c) override {
        m_shown += char(c);
        // The text is matched at the end of everything shown so far, so it is found even when it
        // follows other output.
        if (!m_done && m_shown.size() >= m_text.size() &&
            m_shown.compare(m_shown.size() - m_text.size(), m_text.size(), m_text) == 0) {
            // Set before the action, so the action runs once even if the text shows again.
            m_done = true;
            m_action();
        }
        return c;
    }

private:
    std::string m_text;
    std::function<void()> m_action;
    std::string m_shown;
    bool m_done = false;
};

// Any signal other than SIGINT is named SIGTERM; only these two are used.
std::string signal_name(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

class CommandLineCancel : public Fault_Plot, public testing::WithParamInterface<int> {};

// The message says what became of the target: a file that stood there is left as it was, a new
// one was not created.
TEST_P(CommandLineCancel, ExitsWith128PlusTheSignal) {
    const std::string drawing = write_drawing(tiny_drawing);
    // The first pass runs with no file at the target, the second with an earlier file, so both
    // wordings of the message are checked.
    for (const bool existed : {false, true}) {
        if (existed) folder.write_file("plot.prn", "an earlier plot");
        const Child_End end = in_child([&] {
            // The signal is raised at the first character on the display, while the plot is under
            // way.
            On_Display raiser("", [] { raise(GetParam()); });
            std::ostream display(&raiser);
            std::ostringstream out, err;
            const int status =
                run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx",
                                  "--paper", "A4_Sheet", "--output", output, drawing},
                                 out, err, &display);
            return std::to_string(status) + "|" + out.str() + "|" + err.str();
        });
        ASSERT_TRUE(end.exited) << "signal " << end.status;
        // 128 plus the signal number, e.g. 130 for SIGINT and 143 for SIGTERM; out is empty and
        // err holds one line.
        EXPECT_EQ(end.said, std::to_string(128 + GetParam()) + "||korva-plot: the plot was cancelled; " + output +
                                (existed ? " is left as it was (" : " was not created (") + signal_name(GetParam()) +
                                ")\n");
        if (existed)
            EXPECT_EQ(content_of(output), "an earlier plot");
        else
            EXPECT_FALSE(fs::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CommandLineCancel, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) { return signal_name(info.param); });

// A signal during the preview cancels the preview: the plot, complete, stays in place.
class CommandLinePreviewCancel : public Fault_Plot, public testing::WithParamInterface<int> {};

TEST_P(CommandLinePreviewCancel, KeepsTheCompletePlotWritesNoPreviewAndExitsWith128PlusTheSignal) {
    const std::string drawing = write_drawing(tiny_drawing);
    const std::string preview = folder.path("plot.png");
    const Child_End end = in_child([&] {
        // The signal is raised when the preview's display line appears, which is after the plot
        // file is in place.
        On_Display raiser("korva-plot: preview", [] { raise(GetParam()); });
        std::ostream display(&raiser);
        std::ostringstream out, err;
        const int status =
            run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", "--paper",
                              "A4_Sheet", "--output", output, "--preview", preview, drawing},
                             out, err, &display);
        return std::to_string(status) + "|" + out.str() + "|" + err.str();
    });
    ASSERT_TRUE(end.exited) << "signal " << end.status;
    EXPECT_EQ(end.said, std::to_string(128 + GetParam()) + "||korva-plot: the plot is complete in " + output +
                            ", but the preview was cancelled: " + preview + " was not written (" +
                            signal_name(GetParam()) + ")\n");
    // Decoding the whole stream without an exception shows the plot file is complete.
    EXPECT_NO_THROW(korva_stream::decode_stream_file(output));
    // Neither the preview nor its new file stays in the folder.
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.prn"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, CommandLinePreviewCancel, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) { return signal_name(info.param); });

// A second signal ends the process at once; the new file of the plot, or of its preview, goes
// with it.
struct Second_Signal_Case {
    const char* name;
    // Queries are counted only after this text has been shown, so the signals come in the phase
    // that the case names.
    const char* shown;  // the display's text after which the queries are counted
    int query;          // the query that raises both signals
    bool preview;
    std::vector<std::string> left;  // the folder's files afterwards
};

void PrintTo(const Second_Signal_Case& c, std::ostream* os) { *os << c.name; }

class PlotSecondSignal : public Fault_Plot, public testing::WithParamInterface<Second_Signal_Case> {};

TEST_P(PlotSecondSignal, EndsAtOnceWithoutLeavingTheNewFile) {
    Plot_Options options = tiny_plot();
    if (GetParam().preview) options.preview = folder.path("plot.png");
    const Child_End end = in_child([&] {
        Signal_Cancel signals;
        bool counting = false;
        // Sets counting when the case's text appears on the display.
        On_Display watcher(GetParam().shown, [&] { counting = true; });
        std::ostream display(&watcher);
        options.progress_display = &display;
        int queries = 0;
        options.user_cancels = [&] {
            if (counting && ++queries == GetParam().query) {
                // The first SIGTERM starts a cancel; the second must end the process at once,
                // before the cancel can finish.
                raise(SIGTERM);
                raise(SIGTERM);
            }
            return false;
        };
        try {
            plot(options);
        } catch (...) {
        }
        // Reached only if the process survived both signals, which the test expects not to happen.
        return std::string("still running");
    });
    EXPECT_FALSE(end.exited) << end.said;
    // The child was ended by the signal, not by an exit.
    EXPECT_EQ(end.status, SIGTERM);
    // The listing shows the new file was removed though the process was killed, and a finished
    // plot stays.
    EXPECT_EQ(entries_of(folder.dir()), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, PlotSecondSignal,
    testing::Values(Second_Signal_Case{"DuringThePlot", "", 20, false, {"drawing.kpd"}},
                    // At the preview's first row: its new file is there; the plot is in place.
                    Second_Signal_Case{"DuringThePreview", "korva-plot: preview", 2, true, {"drawing.kpd", "plot.prn"}}),
    [](const testing::TestParamInfo<Second_Signal_Case>& info) { return std::string(info.param.name); });

// The plot stream to stdout, read through a pipe as `korva-plot ... --output /dev/stdout | cat`
// would: the report and every message go elsewhere.
TEST_F(Fault_Plot, PlotToStdoutHoldsTheStreamAlone) {
    const std::string drawing = write_drawing(tiny_drawing);
    const Child_End end = in_child([&] {
        int channel[2];
        // The pipe's write end becomes stdout, so the plot written to /dev/stdout goes into the
        // pipe.
        if (pipe(channel) != 0 || dup2(channel[1], STDOUT_FILENO) < 0) return std::string("no pipe");
        // After this close stdout is the only write end, so closing it later gives the reader end
        // of file.
        close(channel[1]);
        std::string stream;
        // The pipe is read while the plot runs, so a plot larger than the pipe's buffer doesn't
        // block its writer.
        std::thread reader([&] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(channel[0], buffer, sizeof buffer)) > 0) stream.append(buffer, std::size_t(n));
        });
        std::ostringstream err;
        const int status =
            run_command_line({"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", "--paper",
                              "A4_Sheet", "--copies", "2", "--output", "/dev/stdout", drawing},
                             std::cout, err);
        std::cout.flush();
        // Both the C++ and the C stdout buffers are flushed before the descriptor is closed, so no
        // buffered byte is lost.
        std::fflush(stdout);
        close(STDOUT_FILENO);
        reader.join();
        // The stream goes last because its bytes may hold a '|'; only the first two separators are
        // used to split the result.
        return std::to_string(status) + "|" + err.str() + "|" + stream;
    });
    ASSERT_TRUE(end.exited) << "signal " << end.status;
    const std::size_t first = end.said.find('|'), second = end.said.find('|', first + 1);
    ASSERT_NE(second, std::string::npos) << end.said;
    EXPECT_EQ(end.said.substr(0, first), "0") << end.said.substr(0, second);
    const std::string err = end.said.substr(first + 1, second - first - 1);
    // Two copies were asked, but the note says a plot to a file holds one, which the stream check
    // below confirms with one whole job.
    EXPECT_NE(err.find("korva-plot: note: a plot to a file holds one copy"), std::string::npos) << err;
    EXPECT_NE(err.find("plotted " + drawing), std::string::npos) << err;
    const std::string stream = end.said.substr(second + 1);
    Stream_Watch watch;
    watch.feed(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    // complete shows the stream ends with a full job, and no report text was written into it.
    EXPECT_TRUE(watch.complete());
    EXPECT_EQ(watch.whole_jobs(), 1);
    // The byte count in the report must equal the bytes the pipe received, written with thousands
    // separators.
    EXPECT_NE(err.find(", " + with_thousands(stream.size()) + " bytes,"), std::string::npos) << err;
}

}  // namespace
