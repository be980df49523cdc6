// The progress and cancel object, the shoeboxes, and the plotter output channel writing files.
#include "devmodel9_fixture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using DevmodelProgress = Devmodel9Test;

TEST_F(DevmodelProgress, NeverCancelsUntilTheSwitchIsSet) {
    MX_Progress progress;
    // Without set_cancel_after, repeated cancel queries keep answering 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(progress.query(MX_Progress::Query_Cancelled), 0);
}

TEST_F(DevmodelProgress, CancelSwitchAnswersCancelledAfterTheGivenNumberOfCancelQueries) {
    struct Case {
        int after;
        std::vector<int> answers;
    };
    // The answer is 0 for the first `after` cancel queries and 1 from then on. With after 3, the
    // answers are 0, 0, 0, 1, 1, and with after 0 every query answers cancelled.
    for (const Case& c : {Case{0, {1, 1, 1}}, Case{1, {0, 1, 1}}, Case{3, {0, 0, 0, 1, 1}}}) {
        SCOPED_TRACE(c.after);
        MX_Progress progress;
        progress.set_cancel_after(c.after);
        std::vector<int> answers;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            answers.push_back(progress.query(MX_Progress::Query_Cancelled));
            // Failure reports between the cancel queries do not count as cancel queries.
            EXPECT_EQ(progress.query(MX_Progress::Query_Failure), 0);
        }
        EXPECT_EQ(answers, c.answers);
    }
}

TEST_F(DevmodelProgress, RecordsEveryQueryInOrderAndCountsFailureReports) {
    MX_Progress progress;
    progress.query(0);
    progress.query(2);
    progress.query(7);
    progress.query(2);
    // Every query is recorded in order, whatever its value.
    EXPECT_EQ(progress.queries(), (std::vector<int>{0, 2, 7, 2}));
    // Two of the four queries carry the value 2 and the count is 2, so the queries with 0 and 7
    // are not counted as failure reports.
    EXPECT_EQ(progress.failure_reports(), 2);
}

TEST_F(DevmodelProgress, ShoeboxCloneCopiesTheApplicationShoebox) {
    MX_Progress progress;
    MX_Shoebox shoebox;
    MX_Planvex_Shoebox planvex;
    planvex.set_plot_file_name(L"out.plt");
    planvex.set_progress(&progress);
    shoebox.set_planvex_shoebox(&planvex);
    // The clone's planvex shoebox is a separate object, so renaming its plot file leaves the
    // original unchanged. Both still refer to the same progress object.
    MX_Smart_Pointer<MX_Shoebox> copy(shoebox.clone());
    ASSERT_TRUE(copy && copy->get_planvex_shoebox());
    EXPECT_NE(copy->get_planvex_shoebox().get(), shoebox.get_planvex_shoebox().get());
    copy->get_planvex_shoebox()->set_plot_file_name(L"other.plt");
    EXPECT_EQ(shoebox.get_planvex_shoebox()->get_plot_file_name(), L"out.plt");
    EXPECT_EQ(copy->get_planvex_shoebox()->get_progress(), &progress);
}

// A folder of its own under the temporary folder, removed with its contents.
class Temp_Folder {
public:
    Temp_Folder() {
        std::string pattern = (fs::temp_directory_path() / "devmodel9_io_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. If it fails, m_path stays empty: file() then gives
        // a bare relative name and the destructor removes nothing.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Temp_Folder() {
        std::error_code ignored;
        // The error_code overload is used so the destructor cannot throw if the removal fails.
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    fs::path file(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The file is read in binary, so its bytes are compared exactly. A missing file reads as an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DevmodelPlotterIO : public Devmodel9Test {
protected:
    // The handler must exist before the factory creates objects with it. Attaching the definition
    // lets the channel find the plot file name through the definition's shoebox.
    void SetUp() override {
        Devmodel9Test::SetUp();
        handler = new MX_Error_Handler;
        definition = factory.MQ_Create_Plotter_Definition(handler);
        io = factory.MQ_Create_Plotter_IO(handler);
        io->set_plotter_definition_io(definition.get());
    }
    // The objects are released in reverse order of creation. The default port is static, so it is
    // cleared here to keep it out of later tests.
    void TearDown() override {
        io.reset();
        definition.reset();
        handler.reset();
        MX_Plotter_IO::set_default_port(nullptr);
        Devmodel9Test::TearDown();
    }
    void set_plot_file(const fs::path& path) {
        // The channel takes this name when no output path is set on it, as the tests below show.
        definition->get_shoebox()->get_planvex_shoebox()->set_plot_file_name(path.wstring().c_str());
    }

    Temp_Folder folder;
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Error_Handler> handler;
    MX_Smart_Pointer<MX_Plotter_Definition> definition;
    MX_Smart_Pointer<MX_Plotter_IO> io;
};

TEST_F(DevmodelPlotterIO, WritesToThePlotFileNameOfTheDefinitionsShoebox) {
    fs::path out = folder.file("plot.prn");
    set_plot_file(out);
    ASSERT_TRUE(io->open());
    EXPECT_TRUE(io->is_open());
    EXPECT_EQ(io->write("abc", 3), 3u);
    EXPECT_EQ(io->write("defgh", 5), 5u);
    io->close();
    EXPECT_FALSE(io->is_open());
    EXPECT_EQ(content(out), "abcdefgh");
    // The total covers both writes: 3 + 5 = 8.
    EXPECT_EQ(io->bytes_written(), 8u);
    EXPECT_EQ(io->opened_path(), out.wstring().c_str());
    EXPECT_EQ(io->open_count(), 1);
    EXPECT_EQ(io->close_count(), 1);
}

TEST_F(DevmodelPlotterIO, OpenStartsTheFileAnew) {
    fs::path out = folder.file("plot.prn");
    // Old content longer than the new output shows that open truncates the file instead of
    // overwriting its start.
    std::ofstream(out) << "old content that is longer";
    set_plot_file(out);
    ASSERT_TRUE(io->open());
    io->write("new", 3);
    io->close();
    EXPECT_EQ(content(out), "new");
}

TEST_F(DevmodelPlotterIO, PathSetOnTheChannelComesBeforeThePlotFileName) {
    set_plot_file(folder.file("plot.prn"));
    // The output path set on the channel wins, and the plot file is never created.
    io->set_output_path(folder.file("direct.prn").wstring().c_str());
    ASSERT_TRUE(io->open());
    io->write("x", 1);
    io->close();
    EXPECT_EQ(content(folder.file("direct.prn")), "x");
    EXPECT_FALSE(fs::exists(folder.file("plot.prn")));
}

TEST_F(DevmodelPlotterIO, PlotWithoutFileNameGoesToTheDefaultPortOrFailsToOpen) {
    // With no plot file name and no default port, the open fails.
    EXPECT_FALSE(io->open());
    MX_Plotter_IO::set_default_port(folder.file("port.prn").wstring().c_str());
    ASSERT_TRUE(io->open());
    io->write("port", 4);
    io->close();
    EXPECT_EQ(content(folder.file("port.prn")), "port");
}

TEST_F(DevmodelPlotterIO, PlotFileNameOfOnlyAFolderPlotsToTheDefaultPort) {
    MX_Plotter_IO::set_default_port(folder.file("port.prn").wstring().c_str());
    // folder.file("") gives a name ending in a separator, and ".prn" is only an extension. Both
    // plot to the default port.
    for (const std::wstring& name : {folder.file("").wstring(), folder.file(".prn").wstring()}) {
        definition->get_shoebox()->get_planvex_shoebox()->set_plot_file_name(name.c_str());
        ASSERT_TRUE(io->open());
        EXPECT_EQ(io->opened_path(), folder.file("port.prn").wstring().c_str());
        io->close();
    }
}

TEST_F(DevmodelPlotterIO, ChannelWithoutDefinitionOrPathDoesNotOpen) {
    // This channel has no definition attached and no output path, so there is nothing to open and
    // the write gives 0.
    MX_Smart_Pointer<MX_Plotter_IO> bare(factory.MQ_Create_Plotter_IO(handler));
    EXPECT_FALSE(bare->open());
    EXPECT_EQ(bare->write("x", 1), 0u);
}

TEST_F(DevmodelPlotterIO, FileThatCannotBeCreatedFailsTheOpen) {
    set_plot_file(folder.file("no_such_folder/plot.prn"));
    EXPECT_FALSE(io->open());
    EXPECT_FALSE(io->is_open());
}

TEST_F(DevmodelPlotterIO, OpenFailureSwitchFailsTheOpenWithoutCreatingTheFile) {
    set_plot_file(folder.file("plot.prn"));
    // The switch makes the open fail before any file is created. Turning it off lets the same
    // channel open again.
    devmodel9_test::fail_io_open(true);
    EXPECT_FALSE(io->open());
    EXPECT_FALSE(fs::exists(folder.file("plot.prn")));
    devmodel9_test::fail_io_open(false);
    EXPECT_TRUE(io->open());
}

TEST_F(DevmodelPlotterIO, ShortWriteSwitchCutsOnlyTheNthWrite) {
    fs::path out = folder.file("plot.prn");
    set_plot_file(out);
    ASSERT_TRUE(io->open());
    // Only the second write after the switch is set is cut, to half its length: 6 bytes become 3,
    // while the first and third writes go through whole.
    devmodel9_test::short_io_write(2);
    EXPECT_EQ(io->write("1234", 4), 4u);
    EXPECT_EQ(io->write("abcdef", 6), 3u);
    EXPECT_EQ(io->write("xy", 2), 2u);
    io->close();
    EXPECT_EQ(content(out), "1234abcxy");
}

TEST_F(DevmodelPlotterIO, WriteBeforeOpenOrAfterCloseWritesNothing) {
    set_plot_file(folder.file("plot.prn"));
    EXPECT_EQ(io->write("a", 1), 0u);
    ASSERT_TRUE(io->open());
    // Opening a channel that is already open fails and leaves it open.
    EXPECT_FALSE(io->open());  // already open
    io->close();
    EXPECT_EQ(io->write("b", 1), 0u);
    // The open created the file, but nothing was written to it.
    EXPECT_EQ(content(folder.file("plot.prn")), "");
}

TEST_F(DevmodelPlotterIO, KeepsDocumentInformationAndTheDefinitionItServes) {
    io->set_document_info(L"drawing 1");
    EXPECT_EQ(io->document_info(), L"drawing 1");
    EXPECT_EQ(io->plotter_definition(), definition.get());
    EXPECT_EQ(io->get_error_handler().get(), handler.get());
}

TEST_F(DevmodelPlotterIO, ReleasingAnOpenChannelClosesItsFile) {
    fs::path out = folder.file("plot.prn");
    set_plot_file(out);
    ASSERT_TRUE(io->open());
    io->write("kept", 4);
    // Releasing the last reference closes the file, so its content can be read right after.
    io.reset();
    EXPECT_EQ(content(out), "kept");
}

}  // namespace

// A failed open or write keeps the system's reason and reports it with the file to the handler.
struct Channel_Failure {
    const char* name;
    int error;
    std::function<void(MX_Plotter_IO&, const fs::path&)> fail;  // with the channel writing to the path
};

// gtest uses this to print the case name instead of raw bytes.
void PrintTo(const Channel_Failure& c, std::ostream* os) { *os << c.name; }

class DevmodelPlotterIOFailure : public DevmodelPlotterIO, public testing::WithParamInterface<Channel_Failure> {};

TEST_P(DevmodelPlotterIOFailure, KeepsTheSystemsReasonAndReportsItWithTheFile) {
    const fs::path out = folder.file("plot.prn");
    // Setting the output path on the channel makes the failure lambdas act on exactly the file
    // named in the report.
    io->set_output_path(out.wstring().c_str());
    GetParam().fail(*io, out);
    EXPECT_EQ(io->os_error(), GetParam().error);
    // Each failure must produce exactly one report.
    ASSERT_EQ(handler->reports().size(), 1u);
    const MX_Error_Report& report = handler->reports()[0];
    EXPECT_EQ(report.message_number, GetParam().error);
    EXPECT_EQ(report.text1, out.wstring().c_str());
    const char* reason = std::strerror(GetParam().error);
    // The expected reason is strerror's text for the error, widened by copying each byte into a
    // wide character.
    EXPECT_EQ(report.text2, std::wstring(reason, reason + std::strlen(reason)).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DevmodelPlotterIOFailure,
    testing::Values(
        Channel_Failure{"FolderAsTarget", EISDIR,
                        [](MX_Plotter_IO& io, const fs::path& out) {
                            // A folder at the target path makes the open fail with EISDIR.
                            fs::create_directory(out);
                            EXPECT_FALSE(io.open());
                        }},
        Channel_Failure{"OpenSwitch", EIO,
                        [](MX_Plotter_IO& io, const fs::path& out) {
                            devmodel9_test::fail_io_open(true);
                            EXPECT_FALSE(io.open());
                        }},
        Channel_Failure{"ShortWriteSwitch", ENOSPC,
                        [](MX_Plotter_IO& io, const fs::path& out) {
                            ASSERT_TRUE(io.open());
                            // A write cut short counts as a full device: 4 bytes become 2, and the
                            // error is ENOSPC.
                            devmodel9_test::short_io_write(1);
                            EXPECT_EQ(io.write("abcd", 4), 2u);
                            io.close();
                        }},
        Channel_Failure{"WriteToAFullDevice", ENOSPC,
                        [](MX_Plotter_IO& io, const fs::path& out) {
                            // /dev/full refuses every write as a full disk does.
                            fs::create_symlink("/dev/full", out);
                            // The open through the link succeeds, and the write then writes 0
                            // bytes.
                            ASSERT_TRUE(io.open());
                            EXPECT_EQ(io.write("abcd", 4), 0u);
                            io.close();
                        }}),
    [](const testing::TestParamInfo<Channel_Failure>& info) { return std::string(info.param.name); });

TEST_F(DevmodelPlotterIO, FileInAMissingFolderFailsWithTheReason) {
    set_plot_file(folder.file("no_such_folder/plot.prn"));
    EXPECT_FALSE(io->open());
    EXPECT_EQ(io->os_error(), ENOENT);
}

TEST_F(DevmodelPlotterIO, WriteWatcherSeesExactlyTheBytesWritten) {
    std::string seen;
    // The watcher is set for the whole class; `seen` is handed back to it as the context of each
    // call.
    MX_Plotter_IO::set_write_watcher(
        [](void* context, const void* data, DWORD count) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), count);
        },
        &seen);
    set_plot_file(folder.file("plot.prn"));
    ASSERT_TRUE(io->open());
    io->write("1234", 4);
    // The write cut by the switch passes only its 3 written bytes to the watcher.
    devmodel9_test::short_io_write(1);
    io->write("abcdef", 6);
    io->close();
    MX_Plotter_IO::set_write_watcher(nullptr, nullptr);
    // After the watcher is cleared, writes are no longer seen, so "late" must not appear in
    // `seen`.
    io->open();
    io->write("late", 4);
    EXPECT_EQ(seen, "1234abc");
}
