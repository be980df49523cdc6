// korva-plot's ports: a printer's port (a FIFO) or a pipe whose reader goes away is a failed write
// that korva-plot reports, and the preview of a plot to a port, to /dev/stdout or to /dev/null is
// made from the stream as it went out, never read back from the target.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <command_stream.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "cancel.h"
#include "command_line.h"
#include "plot_fault_fixture.h"
#include "stream_watch.h"
#include "text.h"

using namespace korva_plot;
using namespace plot_faults;

namespace {

// How long a child may run: one that waits on a port ends with SIGALRM instead of hanging the test.
constexpr unsigned child_seconds = 60;

// The reader of a port or pipe: it reads up to `limit` bytes as they come, then closes its end,
// as a printer that goes away or `head -c` does. The pipe holds one page only, so the writer finds
// the reader gone soon after. Waits at most child_seconds for bytes.
class Port_Reader {
public:
    Port_Reader(int fd, std::uint64_t limit) : m_fd(fd) {
        fcntl(fd, F_SETPIPE_SZ, 4096);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this, limit] { read_up_to(limit); });
    }
    ~Port_Reader() {
        if (m_thread.joinable()) m_thread.join();
    }
    // What was read, once the reader has closed its end.
    const std::string& received() {
        if (m_thread.joinable()) m_thread.join();
        return m_received;
    }

private:
    void read_up_to(std::uint64_t limit) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(child_seconds);
        char buffer[4096];
        while (m_received.size() < limit && std::chrono::steady_clock::now() < end) {
            pollfd ready{m_fd, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            const ssize_t n = read(m_fd, buffer, std::min<std::uint64_t>(sizeof buffer, limit - m_received.size()));
            if (n == 0) break;  // the writer closed its end
            if (n > 0) m_received.append(buffer, std::size_t(n));
        }
        close(m_fd);
    }

    int m_fd;
    std::string m_received;
    std::thread m_thread;
};

// A reader on the FIFO, open before the plot opens it, so that neither waits for the other.
int open_reader(const std::string& fifo) { return open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// What a command-line run said and answered, from a child process.
struct Port_Run {
    int status = -1;
    std::string err;
    std::string received;  // what the port's reader read
};

// "STATUS|ERR|RECEIVED" of a child, parsed.
Port_Run parsed(const Child_End& end) {
    Port_Run run;
    EXPECT_TRUE(end.exited) << "the child ended by signal " << end.status << " (" << strsignal(end.status) << ")";
    const std::size_t first = end.said.find('|'), second = end.said.find('|', first + 1);
    if (!end.exited || second == std::string::npos) return run;
    run.status = std::stoi(end.said.substr(0, first));
    run.err = end.said.substr(first + 1, second - first - 1);
    run.received = end.said.substr(second + 1);
    return run;
}

std::string said(int status, const std::ostringstream& err, const std::string& received) {
    return std::to_string(status) + "|" + err.str() + "|" + received;
}

class PlotToPort : public Fault_Plot {
protected:
    void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno); }

    // The command line of a plot of the tiny drawing on a whole A4 sheet, with `more` options.
    std::vector<std::string> command(const std::string& target, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--driver", test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx",
                                         "--paper", "A4_Sheet", "--output", target};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(write_drawing(tiny_drawing));
        return args;
    }
    // The stream of one copy, as a plot to a file writes it; with its preview at `preview`.
    std::string one_copy(const std::string& preview = "") {
        std::ostringstream out, err;
        EXPECT_EQ(run_command_line(command(output, preview.empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{"--preview", preview}),
                                   out, err),
                  exit_ok)
            << err.str();
        return content_of(output);
    }
    // Runs the command line in a child whose port's reader reads up to `limit` bytes.
    Port_Run run_to_fifo(const std::vector<std::string>& args, std::uint64_t limit) {
        return parsed(in_child([&] {
            alarm(child_seconds);
            Port_Reader reader(open_reader(fifo), limit);
            std::ostringstream out, err;
            const int status = run_command_line(args, out, err);
            return said(status, err, reader.received());
        }));
    }

    const std::string fifo = folder.path("port");
};

// ---- A port whose reader goes away ----

// The end of the message of a plot whose port took `bytes` bytes before its reader went away.
std::string port_went_away(const std::string& port, const std::string& copies_held_text, std::uint64_t bytes) {
    return "korva-plot: cannot write the plot file " + port + ": Broken pipe; the plot is incomplete; " + port +
           " got " + korva_plot::with_thousands(std::int64_t(bytes)) + " bytes: " + copies_held_text + "\n";
}

// The report of a first copy cut short: the rows that went out depend on where the reader went.
void expect_first_copy_cut(const std::string& err, std::string expected_start) {
    expected_start.pop_back();  // the line's end
    EXPECT_EQ(err.substr(0, expected_start.size()), expected_start) << err;
    const std::string rest = err.size() > expected_start.size() ? err.substr(expected_start.size()) : std::string();
    const std::string end = " of 3,969 rows)\n";
    EXPECT_TRUE(rest.size() > end.size() && rest.compare(rest.size() - end.size(), end.size(), end) == 0) << err;
}

// The bytes the port got, as the message says them.
std::uint64_t bytes_said(const std::string& err) {
    const std::size_t got = err.rfind(" got ");
    if (got == std::string::npos) return 0;
    std::string digits;
    for (std::size_t at = got + 5; at < err.size() && (std::isdigit(static_cast<unsigned char>(err[at])) || err[at] == ',');
         ++at)
        if (err[at] != ',') digits += err[at];
    return digits.empty() ? 0 : std::stoull(digits);
}

TEST_F(PlotToPort, WhoseReaderGoesAwayIsAFailedWriteOfOneCopy) {
    const std::string copy = one_copy();
    ASSERT_GT(copy.size(), 40000u);
    const std::uint64_t limit = copy.size() / 2;
    const Port_Run run = run_to_fifo(command(fifo), limit);
    EXPECT_EQ(run.status, exit_failed) << run.err;
    EXPECT_TRUE(run.received == copy.substr(0, limit)) << run.received.size() << " bytes read";
    // The bytes the pipe held when the reader went count as sent: they left korva-plot.
    const std::uint64_t sent = bytes_said(run.err);
    EXPECT_GE(sent, limit);
    EXPECT_LE(sent, limit + 4096 + 4096);
    expect_first_copy_cut(run.err, port_went_away(fifo, "0 whole copies and a cut one (", sent));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PlotToPort, WhoseReaderGoesAwayDuringTheSecondOfThreeCopiesCountsTheWholeOne) {
    const std::string copy = one_copy();
    const std::uint64_t limit = copy.size() + copy.size() / 2;
    const Port_Run run = run_to_fifo(command(fifo, {"--plot-file", folder.dir() + "/", "--copies", "3"}), limit);
    EXPECT_EQ(run.status, exit_failed) << run.err;
    EXPECT_TRUE(run.received == (copy + copy).substr(0, limit)) << run.received.size() << " bytes read";
    const std::uint64_t sent = bytes_said(run.err);
    EXPECT_GE(sent, limit);
    EXPECT_LE(sent, limit + 4096 + 4096);
    EXPECT_NE(run.err.find("Broken pipe"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(fifo + " got " + korva_plot::with_thousands(std::int64_t(sent)) + " bytes: 1 whole copy and a cut one"),
              std::string::npos)
        << run.err;
}

// `korva-plot --output /dev/stdout ... | head -c 1000`.
TEST_F(PlotToPort, StdoutWhoseReaderGoesAwayIsAFailedWrite) {
    const std::string copy = one_copy();
    const Port_Run run = parsed(in_child([&] {
        alarm(child_seconds);
        int channel[2];
        if (pipe(channel) != 0 || dup2(channel[1], STDOUT_FILENO) < 0) return std::string("no pipe");
        close(channel[1]);
        Port_Reader reader(channel[0], 1000);
        std::ostringstream err;
        const int status = run_command_line(command("/dev/stdout"), std::cout, err);
        return said(status, err, reader.received());
    }));
    EXPECT_EQ(run.status, exit_failed) << run.err;
    EXPECT_TRUE(run.received == copy.substr(0, 1000)) << run.received.size() << " bytes read";
    const std::uint64_t sent = bytes_said(run.err);
    EXPECT_GE(sent, 1000u);
    expect_first_copy_cut(run.err, port_went_away("/dev/stdout", "0 whole copies and a cut one (", sent));
}

// ---- A signal after the device's last cancel query ----

// The signal comes when the device asks for the last time whether to cancel, too late for it to
// stop: a port has then taken the whole job, and the plot stands; a file is not yet in place, and
// the plot is cancelled.
TEST_F(PlotToPort, SignalAfterTheLastCancelQueryCancelsOnlyWhatIsNotOutWhole) {
    for (const bool to_port : {true, false}) {
        const std::string said_text = in_child([&] {
            alarm(child_seconds);
            Signal_Cancel signals;
            Plot_Options options = tiny_plot();
            options.output = to_port ? fifo : output;
            int queries = 0, last = -1;
            options.user_cancels = [&] {
                if (++queries == last) raise(SIGINT);
                return false;
            };
            // The tiny plot's stream fits in the FIFO's buffer: a reader that is open is enough.
            auto run = [&]() -> std::string {
                const int reader = to_port ? open_reader(fifo) : -1;
                std::string said;
                try {
                    said = "plotted " + std::to_string(plot(options).copies);
                } catch (const Plot_Error& error) {
                    said = error.what();
                }
                if (reader >= 0) close(reader);
                return said;
            };
            run();
            if (!to_port) fs::remove(output);
            last = queries;
            queries = 0;
            return run();
        }).said;
        if (to_port)
            EXPECT_EQ(said_text, "plotted 1");
        else
            EXPECT_EQ(said_text, "the plot was cancelled; " + output + " was not created");
    }
}

// ---- The preview of a plot to a port ----

TEST_F(PlotToPort, PreviewIsMadeFromTheStreamAsItWentOutNeverReadBack) {
    const std::string copy = one_copy(folder.path("file.png"));
    const std::string preview = folder.path("plot.png");
    const Port_Run run = run_to_fifo(command(fifo, {"--plot-file", folder.dir() + "/", "--copies", "2", "--preview", preview}),
                                     UINT64_MAX);
    EXPECT_EQ(run.status, exit_ok) << run.err;
    EXPECT_TRUE(run.received == copy + copy) << run.received.size() << " bytes read";
    EXPECT_NE(run.err.find("preview: " + preview + ", "), std::string::npos) << run.err;
    // The picture of the plot to a file, and nothing of the copy kept for it stays.
    EXPECT_TRUE(content_of(preview) == content_of(folder.path("file.png")));
    EXPECT_EQ(entries_of(folder.dir()),
              (std::vector<std::string>{"drawing.kpd", "file.png", "korva.cpy", "plot.png", "plot.prn", "port"}));
}

// A target that is no file to read back: what went out is the plot, and the preview its picture.
struct Device_Case {
    const char* name;
    const char* target;
    bool to_file;  // stdout redirected to a file
};

void PrintTo(const Device_Case& c, std::ostream* os) { *os << c.name; }

class PreviewOfADevice : public PlotToPort, public testing::WithParamInterface<Device_Case> {};

TEST_P(PreviewOfADevice, IsMadeAndThePlotReportedWhole) {
    const std::string copy = one_copy(folder.path("file.png"));
    const std::string preview = folder.path("plot.png");
    const std::string redirected = folder.path("s.prn");
    const Child_End end = in_child([&] {
        alarm(child_seconds);
        if (GetParam().to_file) {
            const int fd = open(redirected.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return std::string("no file");
            close(fd);
        }
        std::ostringstream out, err;
        const int status =
            run_command_line(command(GetParam().target, {"--preview", preview}), out, err);
        return said(status, err, "");
    });
    const Port_Run run = parsed(end);
    EXPECT_EQ(run.status, exit_ok) << run.err;
    EXPECT_NE(run.err.find("plotted "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("preview: " + preview + ", "), std::string::npos) << run.err;
    EXPECT_TRUE(content_of(preview) == content_of(folder.path("file.png")));
    if (GetParam().to_file) {
        EXPECT_TRUE(content_of(redirected) == copy) << content_of(redirected).size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, PreviewOfADevice,
                         testing::Values(Device_Case{"StdoutToAFile", "/dev/stdout", true},
                                         Device_Case{"DevNull", "/dev/null", false}),
                         [](const testing::TestParamInfo<Device_Case>& info) { return std::string(info.param.name); });

}  // namespace
