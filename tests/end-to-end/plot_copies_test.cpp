// korva-plot's copies through the built plug-in, in-process: a plot to the printer sends every
// copy from one run of the print-job module, a plot to a file makes one, and the terminal display
// follows the driver's progress window to its end; another plot to the same folder meanwhile, in a
// process of its own, sends its own copies and none of its bytes as this plot's.
#include <gtest/gtest.h>

#include <command_stream.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cancel.h"
#include "child_process.h"
#include "paused_child.h"
#include "command_line.h"
#include "driver_install.h"
#include "job_module_probe.h"
#include "plot.h"
#include "plot_fault_fixture.h"
#include "text.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::Driver_Install;

namespace {

const std::string built_plugin = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";

constexpr char drawing[] = R"(clear
color 255 0 0
polygon 2 2 12 2 12 8 2 8
color 0 0 255
line 1.5 1.5 28 18 0.5
)";

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The print-job module that the driver loads: the drv folder beside this program.
std::wstring job_module_path() {
    std::wstring program(4096, L'\0');
    program.resize(GetModuleFileNameW(nullptr, &program[0], static_cast<DWORD>(program.size())));
    return (fs::path(program).parent_path() / "drv" / "K_RJOB12.DLL").wstring();
}

class PlotCopies : public testing::Test {
protected:
    Plot_Options small_plot(int copies) {
        folder.write_file("drawing.kpd", drawing);
        Plot_Options options;
        options.driver = built_plugin;
        options.drawing = folder.path("drawing.kpd");
        options.paper = "A4_Sheet";
        options.output = output;
        options.copies = copies;
        options.area = Area_mm{0, 30, 0, 20};
        options.progress_display = &display;
        return options;
    }
    // The first state of the display that starts so, or empty.
    std::string first_shown(const std::string& start) const {
        const std::string shown = display.str();
        const std::size_t at = shown.find('\r' + start);
        return at == std::string::npos ? std::string() : shown.substr(at + 1, shown.find('\r', at + 1) - at - 1);
    }
    // The display's last state: what follows its last carriage return.
    std::string last_shown() const {
        const std::string shown = display.str();
        return shown.substr(shown.rfind('\r') + 1);
    }

    Driver_Install folder;
    const std::string output = folder.path("port.prn");
    const std::string spool = folder.path("korva.cpy");
    std::ostringstream display;
    test_support::Job_Module_Probe probe{job_module_path()};
};

TEST_F(PlotCopies, ThreeToThePrinterAreThreeIdenticalJobsFromOneRunOfTheModule) {
    ASSERT_TRUE(probe.loaded());
    Plot_Options options = small_plot(3);
    options.plot_file = folder.dir() + "/";
    const Plot_Result result = plot(options);

    EXPECT_EQ(probe.calls("InitJob"), 1);
    EXPECT_EQ(probe.calls("DestroyJob"), 1);
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    const auto jobs = korva_stream::decode_stream_jobs(bytes.data(), bytes.size());
    ASSERT_EQ(jobs.size(), 3u);
    ASSERT_GT(jobs[0].picture.height, 0u);
    EXPECT_EQ(jobs[1].picture.rgb, jobs[0].picture.rgb);
    EXPECT_EQ(jobs[2].picture.rgb, jobs[0].picture.rgb);
    // The copies file holds the first copy, byte for byte.
    const std::vector<std::uint8_t> spooled = file_bytes(spool);
    ASSERT_EQ(bytes.size(), 3 * spooled.size());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::equal(spooled.begin(), spooled.end(), bytes.begin() + k * spooled.size())) << "copy " << k + 1;

    EXPECT_EQ(result.copies, 3);
    EXPECT_EQ(result.rows_sent, static_cast<long>(jobs[0].picture.height));
    // The bars end at their ranges, and the display says so.
    const Spool_Window_View& window = result.progress_window;
    EXPECT_EQ(window.caption, L"Print Spool Status (3 Copies)");
    ASSERT_TRUE(window.copies_bar);
    EXPECT_EQ(window.copies_position, 100);
    EXPECT_EQ(window.copies_range, 100);
    EXPECT_GT(window.rows_range, 0);
    EXPECT_EQ(window.rows_position, window.rows_range);
    // Each copy is shown as it starts, and each bar is named for what it counts: the rows of the
    // first copy, the chunks of the copies file for the others, and all copies in hundredths.
    const std::string rows = with_thousands(jobs[0].picture.height);
    const std::string chunks = with_thousands(std::size_t(window.rows_range));
    const std::string caption = "korva-plot: Print Spool Status (3 Copies): ";
    EXPECT_NE(first_shown(caption + "copy 1 of 3: rows ").find(" of " + rows + ", all copies "), std::string::npos)
        << display.str();
    for (const char* copy : {"2", "3"})
        EXPECT_NE(first_shown(caption + "copy " + copy + " of 3 from the copies file: chunks 0 of " + chunks +
                              ", all copies "),
                  "")
            << "copy " << copy << ": " << display.str();
    EXPECT_EQ(display.str().find("copy 4"), std::string::npos) << display.str();
    EXPECT_EQ(last_shown().rfind("korva-plot: Print Spool Status (3 Copies): copy 3 of 3 from the copies file: chunks " +
                                     chunks + " of " + chunks + ", all copies 100%",
                                 0),
              0u)
        << last_shown();
}

TEST_F(PlotCopies, DisplayCountsCopiesAsTheMessagesCountThem) {
    Plot_Options options = small_plot(1000);
    options.area = Area_mm{0, 2, 0, 1.5};
    options.plot_file = folder.dir() + "/";
    EXPECT_EQ(plot(options).copies, 1000);
    EXPECT_EQ(last_shown().rfind("korva-plot: Print Spool Status (1000 Copies): copy 1,000 of 1,000 from the copies file", 0),
              0u)
        << last_shown();
}

TEST_F(PlotCopies, ToAFileMakesOneCopyWhateverTheCopies) {
    ASSERT_TRUE(probe.loaded());
    const Plot_Result result = plot(small_plot(3));
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 1u);
    EXPECT_FALSE(fs::exists(spool));
    EXPECT_EQ(result.copies, 1);
    const Spool_Window_View& window = result.progress_window;
    EXPECT_EQ(window.caption, L"Print Spool Status");
    EXPECT_FALSE(window.copies_bar);
    EXPECT_EQ(window.rows_range, result.rows_sent);
    EXPECT_EQ(window.rows_position, window.rows_range);
    EXPECT_EQ(last_shown().rfind("korva-plot: Print Spool Status: rows " + with_thousands(result.rows_sent) + " of " +
                                     with_thousands(result.rows_sent),
                                 0),
              0u)
        << last_shown();
}

TEST_F(PlotCopies, OneCopyToThePrinterIsOneJobWithoutACopiesFile) {
    Plot_Options options = small_plot(1);
    options.plot_file = folder.dir() + "/";
    plot(options);
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 1u);
    EXPECT_FALSE(fs::exists(spool));
}

TEST_F(PlotCopies, CommandLineSendsCopiesToThePrinterAndPreviewsTheirPicture) {
    folder.write_file("drawing.kpd", drawing);
    std::ostringstream out, err;
    const std::string preview = folder.path("copies.png");
    const int status = run_command_line({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output,
                                         "--plot-file", folder.dir() + "/", "--copies", "2", "--preview", preview,
                                         folder.path("drawing.kpd")},
                                        out, err);
    ASSERT_EQ(status, exit_ok) << err.str();
    EXPECT_NE(err.str().find(", 2 copies\n"), std::string::npos) << err.str();
    // Copies to the printer need no note.
    EXPECT_EQ(err.str().find("note:"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::exists(preview));
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 2u);
}

// Another program's lock on the copies file holds the plot up no more than a moment, and the
// copies still go out. The plot is korva-plot's own process: one that waits on the lock is ended.
TEST_F(PlotCopies, LockOfAnotherProgramOnTheCopiesFileNeitherHoldsUpNorCutsTheCopies) {
    folder.write_file("korva.cpy", "an earlier plot's copies");
    folder.write_file("drawing.kpd", drawing);
    Driver_Install logs;
    for (test_support::Foreign_Lock lock : {test_support::Foreign_Lock::flock_shared,
                                            test_support::Foreign_Lock::flock_exclusive,
                                            test_support::Foreign_Lock::record_read}) {
        test_support::Lock_Held_Elsewhere held(spool, lock);
        ASSERT_TRUE(held.held());
        test_support::Child_Run run;
        run.program = test_support::built_file("host/korva-plot");
        run.arguments = {"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, "--plot-file",
                         folder.dir() + "/", "--copies", "3", folder.path("drawing.kpd")};
        run.output = logs.path("plot.log");
        run.within = std::chrono::seconds(60);
        const int status = test_support::run_child(run);
        ASSERT_NE(status, test_support::ran_out_of_time) << "the plot still waited after a minute; lock " << int(lock);
        EXPECT_EQ(status, exit_ok) << read_text_of(run.output);
        EXPECT_NE(read_text_of(run.output).find(", 3 copies\n"), std::string::npos) << read_text_of(run.output);
        const std::vector<std::uint8_t> bytes = file_bytes(output);
        EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 3u) << int(lock);
    }
}

TEST_F(PlotCopies, PlotFileNamingAnExistingFolderWithoutTheSlashIsThatFolder) {
    Plot_Options options = small_plot(2);
    options.plot_file = folder.dir();
    const Plot_Result result = plot(options);
    EXPECT_EQ(result.copies, 2);
    EXPECT_TRUE(fs::exists(spool));
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 2u);
}

TEST_F(PlotCopies, CommandLineNotesThatAPlotToAFileHoldsOneCopyAndHowToSendCopies) {
    folder.write_file("drawing.kpd", drawing);
    std::ostringstream out, err;
    ASSERT_EQ(run_command_line({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, "--copies", "3",
                                folder.path("drawing.kpd")},
                               out, err),
              exit_ok)
        << err.str();
    EXPECT_EQ(err.str().rfind("korva-plot: note: a plot to a file holds one copy; to send 3 copies", 0), 0u)
        << err.str();
    EXPECT_NE(err.str().find("--plot-file FOLDER/"), std::string::npos) << err.str();
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    EXPECT_EQ(korva_stream::decode_stream_jobs(bytes.data(), bytes.size()).size(), 1u);
    // Counted as every message counts.
    err.str("");
    ASSERT_EQ(run_command_line({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, "--copies",
                                "1200", folder.path("drawing.kpd")},
                               out, err),
              exit_ok)
        << err.str();
    EXPECT_EQ(err.str().rfind("korva-plot: note: a plot to a file holds one copy; to send 1,200 copies", 0), 0u)
        << err.str();
}

TEST_F(PlotCopies, PlotFileWithAFileNameIsAUsageError) {
    folder.write_file("drawing.kpd", drawing);
    std::ostringstream out, err;
    EXPECT_EQ(run_command_line({"--paper", "A4_Sheet", "--output", output, "--plot-file", folder.path("out.plt"),
                                "--copies", "2", folder.path("drawing.kpd")},
                               out, err),
              exit_usage);
    EXPECT_NE(err.str().find("--plot-file names a folder"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(output));
}

// The driver counts the copies it sent; the run says what reached the port: a file port is put in
// place only whole, so it got nothing, while a device took the first copy.
TEST_F(PlotCopies, CopiesFileLostMidwaySaysWhatThePortGot) {
    for (const bool device : {false, true}) {
        Plot_Options options = small_plot(3);
        options.plot_file = folder.dir() + "/";
        if (device)
            options.output = "/dev/null";
        else
            folder.write_file("port.prn", "an earlier plot");
        // The copies file is taken away once made: the driver cannot open it again for the copies.
        bool taken = false;
        options.user_cancels = plot_faults::copies_file_taken_away(folder.dir(), taken);
        const Plot_Error error = plot_faults::failed_plot(options);
        ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
        const std::string sent = "1 of 3 copies sent";
        EXPECT_EQ(error.host().text2.substr(error.host().text2.size() - sent.size()), sent) << error.what();
        const std::string got = device ? "/dev/null got " : output + " is left as it was";
        EXPECT_EQ(error.host().delivered.rfind(got, 0), 0u) << error.what();
        if (device) {
            EXPECT_EQ(error.host().delivered.substr(error.host().delivered.find(':')), ": 1 whole copy");
        }
        EXPECT_NE(std::string(error.what()).find("\n  target: " + got), std::string::npos) << error.what();
        if (!device) {
            EXPECT_EQ(read_text_of(output), "an earlier plot");
        }
        EXPECT_TRUE(taken);
        // The folder in the spool's place was no copies file to put in place.
        EXPECT_EQ(plot_faults::plot_folders_in(folder.dir()), std::vector<std::string>());
        fs::remove_all(spool);
    }
}

// A copy cut while it is sent ends with the first copy's page end and job end, which name the
// whole page: the port's count holds it as cut, with the rows that the decoder finds in it, and the
// display stays on that copy.
struct Cut_Copy_Case {
    const char* name;
    bool cancel;  // the user cancels; else the copies file is cut short and its read fails
};

void PrintTo(const Cut_Copy_Case& c, std::ostream* out) { *out << c.name; }

class PlotCopiesCut : public PlotCopies, public testing::WithParamInterface<Cut_Copy_Case> {};

// "1,134", as korva-plot says numbers.
std::string with_thousands(std::size_t number) { return korva_plot::with_thousands(std::int64_t(number)); }

TEST_P(PlotCopiesCut, PortCountsTheCutCopyWithItsRowsAndTheDisplayStaysOnIt) {
    ASSERT_TRUE(probe.loaded());
    Plot_Options options = small_plot(3);
    options.plot_file = folder.dir() + "/";
    options.area = Area_mm{0, 10, 0, 80};  // rows in thousands
    // The plot alone first, to a device: its cancel queries, and the first copy. Each further copy
    // asks once a chunk of the copies file and once more.
    options.output = "/dev/null";
    long queries = 0;
    options.user_cancels = [&] { return ++queries < 0; };
    const Plot_Result whole = plot(options);
    const long per_copy = whole.progress_window.rows_range + 1;
    const std::vector<std::uint8_t> first_copy = file_bytes(spool);
    ASSERT_EQ(whole.output_bytes, 3 * first_copy.size());
    const korva_stream::Picture page = korva_stream::decode_stream(first_copy).picture;
    const std::uint32_t height = page.height;
    ASSERT_GT(height, 1000u);

    // Again to a printer's port, cut in the middle of the second copy.
    const std::string port = folder.path("port");
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0) << std::strerror(errno);
    options.output = port;
    const long cut_at = queries - per_copy - per_copy / 2;
    queries = 0;
    bool cancelled = false;
    options.user_cancels = [&] {
        if (++queries == cut_at) {
            if (GetParam().cancel)
                cancelled = true;
            else
                fs::resize_file(plot_faults::spooled_copies_in(folder.dir()), first_copy.size() * 3 / 4);
        }
        return cancelled;
    };
    display.str("");
    std::string said, delivered;
    const std::string received = plot_faults::read_fifo_while(port, [&] {
        try {
            plot(options);
            ADD_FAILURE() << "plotted";
        } catch (const Plot_Error& error) {
            said = error.what();
            if (GetParam().cancel) {
                EXPECT_EQ(error.kind(), Plot_Error::Kind::cancelled) << said;
            } else {
                ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << said;
                EXPECT_EQ(error.host().text2,
                          "The copies file korva.cpy could not be read: 1 of 3 copies sent");
                delivered = error.host().delivered;
            }
        }
    });

    // The first copy whole, then the cut one, which the decoder finds shorter than its page end says.
    ASSERT_GT(received.size(), first_copy.size());
    ASSERT_EQ(received.compare(0, first_copy.size(), std::string(first_copy.begin(), first_copy.end())), 0);
    const std::string cut = received.substr(first_copy.size());
    std::string found;
    try {
        korva_stream::decode_stream(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    } catch (const korva_stream::Stream_Error& error) {
        found = error.message();
    }
    const std::string width = std::to_string(page.width);
    const std::string page_end =
        "the page end gives " + width + " x " + std::to_string(height) + " for a page of " + width + " x ";
    ASSERT_EQ(found.rfind(page_end, 0), 0u) << found;
    const std::size_t rows = std::stoul(found.substr(page_end.size()));
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, height);

    const std::string got = port + " got " + with_thousands(received.size()) +
                            " bytes: 1 whole copy and a cut one (" + with_thousands(rows) + " of " +
                            with_thousands(height) + " rows)";
    if (GetParam().cancel) {
        EXPECT_EQ(said, "the plot was cancelled; " + got);
    } else {
        EXPECT_EQ(delivered, got);
        EXPECT_NE(said.find("\n  target: " + got), std::string::npos) << said;
    }
    EXPECT_EQ(last_shown().rfind(
                  "korva-plot: Print Spool Status (3 Copies): copy 2 of 3 from the copies file: chunks ", 0),
              0u)
        << last_shown();
    EXPECT_EQ(display.str().find("copy 3 of 3"), std::string::npos) << display.str();
}

INSTANTIATE_TEST_SUITE_P(Cuts, PlotCopiesCut,
                         testing::Values(Cut_Copy_Case{"Cancelled", true},
                                         Cut_Copy_Case{"CopiesFileCutShort", false}),
                         testing::PrintToStringParamName());

// A cancel during the first copy: the driver ends it with a page end of the rows sent and a job
// end, so the port holds a sound job of fewer rows than the page. It is no whole copy, whatever
// the copies asked for, and the display stays on copy 1.
class PlotFirstCopyCut : public PlotCopies, public testing::WithParamInterface<int> {};

// Diagonal stripes across the page: every row differs from the one before, so the rows' bytes
// spread over the whole stream, about 1.4 MB on A4, far more than a FIFO's buffer.
std::string diagonal_stripes() {
    std::string drawing = "clear\ncolor 0 0 0\n";
    for (int x = -200; x < 200; x += 5)
        drawing += "line " + std::to_string(x) + " 0 " + std::to_string(x + 200) + " 290 0.5\n";
    return drawing;
}

// Reads the FIFO as a printer's port, raising SIGINT once `cut_at` bytes came; answers what came.
std::string read_port_cancelling(const std::string& port, std::size_t cut_at, const std::function<void()>& run) {
    std::string received;
    std::thread reader([&] {
        const int fd = open(port.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        ssize_t n;
        bool raised = false;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) {
            received.append(buffer, std::size_t(n));
            if (!raised && received.size() >= cut_at) {
                raise(SIGINT);
                raised = true;
            }
        }
        if (fd >= 0) close(fd);
    });
    run();
    reader.join();
    return received;
}

TEST_P(PlotFirstCopyCut, SigintHalfwayIsNoWholeCopyAndTheDisplayStaysOnCopy1) {
    const int copies = GetParam();
    Plot_Options options = small_plot(copies);
    folder.write_file("drawing.kpd", diagonal_stripes());
    // The catalog's page, whose height the job header names.
    options.area.reset();
    if (copies > 1) options.plot_file = folder.dir() + "/";
    const std::string port = folder.path("port");
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0) << std::strerror(errno);
    options.output = port;
    const plot_faults::Child_End end = plot_faults::in_child([&] {
        alarm(180);  // a plot that hangs fails the test
        Signal_Cancel signals;
        std::ostringstream shown;
        options.progress_display = &shown;
        std::string said;
        // About half the first copy.
        const std::string received = read_port_cancelling(port, 640 * 1024, [&] {
            try {
                plot(options);
                said = "plotted";
            } catch (const Plot_Error& error) {
                said = (error.kind() == Plot_Error::Kind::cancelled ? "" : "not cancelled: ") + std::string(error.what());
            }
        });
        return said + '\0' + shown.str() + '\0' + received;
    });
    ASSERT_TRUE(end.exited) << "signal " << end.status;
    const std::size_t first = end.said.find('\0'), second = end.said.find('\0', first + 1);
    ASSERT_NE(second, std::string::npos) << end.said;
    const std::string said = end.said.substr(0, first), shown = end.said.substr(first + 1, second - first - 1);
    const std::string last_shown = shown.substr(shown.rfind('\r') + 1);
    const std::string received = end.said.substr(second + 1);

    // One job, of the rows that went out, ended by a page end that names only those; its header
    // names the page's height, as the driver's table has it for A4 sheet paper.
    const auto jobs =
        korva_stream::decode_stream_jobs(reinterpret_cast<const std::uint8_t*>(received.data()), received.size());
    ASSERT_EQ(jobs.size(), 1u) << said;
    const std::uint32_t height = jobs[0].values.media.printable_height;
    EXPECT_EQ(height, 3969u);
    const std::uint32_t rows = jobs[0].picture.height;
    EXPECT_GT(rows, height / 4);
    EXPECT_LT(rows, height);
    EXPECT_EQ(said, "the plot was cancelled; " + port + " got " + with_thousands(received.size()) +
                        " bytes: 0 whole copies and a cut one (" + with_thousands(rows) + " of " +
                        with_thousands(height) + " rows)");
    const std::string caption = copies > 1 ? "korva-plot: Print Spool Status (" + std::to_string(copies) +
                                                 " Copies): copy 1 of " + std::to_string(copies) + ": rows "
                                           : "korva-plot: Print Spool Status: rows ";
    EXPECT_EQ(last_shown.rfind(caption, 0), 0u) << last_shown;
    EXPECT_NE(last_shown.find(" of " + with_thousands(height) + ", "), std::string::npos) << last_shown;
    EXPECT_EQ(shown.find("copy 2"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Copies, PlotFirstCopyCut, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int>& info) { return "Copies" + std::to_string(info.param); });

// ---------------------------------------------------------------------------------------------
// Another plot to the same folder meanwhile, in a process of its own
// ---------------------------------------------------------------------------------------------

// Set by the first plot's test for the process it starts: the folder of both plots.
constexpr char other_plot_variable[] = "KORVA_OTHER_PLOT_FOLDER";

// The other plot: two copies of the drawing on a smaller page to the printer, with the copies
// file in the same folder. Its printer's port is descriptor 3, a pipe to the first plot's test;
// what became of it goes to other.txt.
class Other_Plot : public testing::Test {
public:
    explicit Other_Plot(std::string folder) : m_folder(std::move(folder)) {}

    void TestBody() override {
        Plot_Options options;
        options.driver = built_plugin;
        options.drawing = m_folder + "/drawing.kpd";
        options.paper = "A4_Sheet";
        options.output = "/dev/fd/3";
        options.plot_file = m_folder + "/";
        options.copies = 2;
        options.area = Area_mm{0, 10, 0, 10};
        std::ofstream report(m_folder + "/other.txt");
        try {
            plot(options);
            report << "plotted";
        } catch (const Plot_Error& error) {
            report << (error.kind() == Plot_Error::Kind::host ? error.host().text2 : error.what());
        }
    }

private:
    std::string m_folder;
};

// Registered only in the process that the first plot's test starts.
const bool other_plot_registered = [] {
    const char* folder = std::getenv(other_plot_variable);
    if (!folder) return false;
    testing::RegisterTest("OtherPlot", "PlotsMeanwhile", nullptr, nullptr, __FILE__, __LINE__,
                          [folder]() -> testing::Test* { return new Other_Plot(folder); });
    return true;
}();

std::string read_text(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Meanwhile_Case {
    const char* name;
    bool during_replay;  // the other plot runs while this one sends its third copy; else its rows
};

void PrintTo(const Meanwhile_Case& c, std::ostream* out) { *out << c.name; }

class PlotCopiesMeanwhile : public PlotCopies, public testing::WithParamInterface<Meanwhile_Case> {};

TEST_P(PlotCopiesMeanwhile, EachPlotSendsItsOwnCopiesAndNoneOfTheOthers) {
    ASSERT_TRUE(probe.loaded());
    Plot_Options options = small_plot(3);
    options.plot_file = folder.dir() + "/";
    // A plot alone first: the cancel queries of its drawing, of its rows (the copies file exists in
    // the plot's folder from the first row on) and of its copies.
    int queries = 0, first_row = -1;
    options.user_cancels = [&] {
        if (first_row < 0 && !plot_faults::spooled_copies_in(folder.dir()).empty()) first_row = queries;
        ++queries;
        return false;
    };
    plot(options);
    ASSERT_GT(first_row, 0);
    fs::remove(spool);

    const int other_at = GetParam().during_replay ? queries - 3 : first_row + 2;
    std::string other_port;
    int other_status = -1, query = 0;
    options.user_cancels = [&] {
        if (query++ == other_at) {
            test_support::Child_Run other;
            other.program = test_support::this_program();
            other.arguments = {"--gtest_filter=OtherPlot.*", "--gtest_brief=1"};
            other.environment = {{other_plot_variable, folder.dir()}};
            other.output = folder.path("other.log");
            other.piped = &other_port;
            other_status = test_support::run_child(other);
        }
        return false;
    };
    const Plot_Result result = plot(options);

    // The other plot spooled its copies in a folder of its own: its printer got its two copies.
    ASSERT_EQ(other_status, 0) << read_text(folder.path("other.log"));
    EXPECT_EQ(read_text(folder.path("other.txt")), "plotted");
    const auto other_jobs =
        korva_stream::decode_stream_jobs(reinterpret_cast<const std::uint8_t*>(other_port.data()), other_port.size());
    ASSERT_EQ(other_jobs.size(), 2u);
    EXPECT_EQ(other_jobs[1].picture.rgb, other_jobs[0].picture.rgb);
    // This plot: three copies of its own, byte for byte the first one, which the copies file holds
    // (this plot ended last, so its file is the one in place).
    EXPECT_EQ(result.copies, 3);
    const std::vector<std::uint8_t> bytes = file_bytes(output);
    const auto jobs = korva_stream::decode_stream_jobs(bytes.data(), bytes.size());
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_NE(jobs[0].picture.height, other_jobs[0].picture.height);
    const std::vector<std::uint8_t> spooled = file_bytes(spool);
    ASSERT_EQ(bytes.size(), 3 * spooled.size());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::equal(spooled.begin(), spooled.end(), bytes.begin() + k * spooled.size())) << "copy " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Phases, PlotCopiesMeanwhile,
                         testing::Values(Meanwhile_Case{"DuringTheRows", false},
                                         Meanwhile_Case{"DuringTheCopies", true}),
                         testing::PrintToStringParamName());

}  // namespace
