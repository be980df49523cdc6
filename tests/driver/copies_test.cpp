// Copies at the end of the picture: the spool file and its chunks, the replay of the further
// copies, the progress window with its templates and bars, and the spool's failures.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <command_stream.h>
#include <win32_test.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "copies_spool.h"
#include "device_fixture.h"
#include "device_state.h"
#include "drawing_actions.h"
#include "driver_install.h"
#include "job_module_probe.h"
#include "progress_window.h"
#include "progress_windows.h"

using namespace test_support;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The detail of the job's error when the spool failed after `sent` of `wanted` copies.
std::wstring spool_error_detail(device_state::Spool_Failure failure, int sent, int wanted) {
    wchar_t detail[160];
    std::swprintf(detail, 160, spool_failure_text(failure), sent, wanted);
    return detail;
}

// What the progress window showed when it went.
struct Bar_State {
    bool present = false;
    int x = 0, y = 0, low = 0, high = 0, position = 0;
};

struct Window_Snapshot {
    int windows = 0;  // progress windows that went
    int template_id = 0;
    std::wstring caption, copies_text, page_text;
    Bar_State copies_bar, rows_bar;
};

Window_Snapshot snapshot;
HHOOK snapshot_hook = nullptr;

Bar_State bar_state(HWND bar, HWND window) {
    Bar_State state;
    if (!bar) return state;
    RECT bar_rect, window_rect;
    GetWindowRect(bar, &bar_rect);
    GetWindowRect(window, &window_rect);
    PBRANGE range{};
    SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    return {true, bar_rect.left - window_rect.left, bar_rect.top - window_rect.top, range.iLow, range.iHigh,
            static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0))};
}

// The template a window was made from: the logo's and the picture's places tell them apart.
int template_of(HWND window) {
    const struct {
        int id;
        const DIALOG_TEMPLATE& dialog;
    } templates[] = {{IDD_SPOOL_STATUS_PRINTER, spool_status_printer_dialog},
                     {IDD_SPOOL_STATUS_FILE, spool_status_file_dialog},
                     {IDD_SPOOL_STATUS_NO_OUTPUT, spool_status_no_output_dialog}};
    std::vector<LONG> lefts;
    RECT window_rect;
    GetWindowRect(window, &window_rect);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
            RECT r;
            GetWindowRect(child, &r);
            lefts.push_back(r.left - window_rect.left);
        }
    for (const auto& t : templates) {
        std::vector<LONG> expected;
        for (std::size_t i = 0; i < t.dialog.item_count; ++i)
            if ((t.dialog.items[i].style & SS_TYPEMASK) == SS_BITMAP) {
                RECT r{t.dialog.items[i].x, 0, 0, 0};
                MapDialogRect(window, &r);
                expected.push_back(r.left);
            }
        if (expected == lefts) return t.id;
    }
    return 0;
}

std::wstring text_of(HWND window, int id) {
    wchar_t text[128] = {};
    GetDlgItemTextW(window, id, text, 128);
    return text;
}

LRESULT CALLBACK note_window_end(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_DESTROYWND && window == device_state::progress_window) {
        ++snapshot.windows;
        wchar_t caption[128] = {};
        GetWindowTextW(window, caption, 128);
        snapshot.caption = caption;
        snapshot.template_id = template_of(window);
        snapshot.copies_text = text_of(window, IDC_COPIES_TEXT);
        snapshot.page_text = text_of(window, IDC_PAGE_TEXT);
        snapshot.copies_bar = bar_state(device_state::copies_bar, window);
        snapshot.rows_bar = bar_state(device_state::rows_bar, window);
    }
    return CallNextHookEx(snapshot_hook, code, wParam, lParam);
}

// An output channel that notes the size of every write and can act at one of them.
class Recording_Plotter_IO : public MX_Plotter_IO {
public:
    using MX_Plotter_IO::MX_Plotter_IO;
    DWORD write(const void* data, DWORD count) override {
        writes.push_back(count);
        return MX_Plotter_IO::write(data, count);
    }
    std::vector<DWORD> writes;
};

// A progress object that looks at each time it is asked whether the plot is cancelled and can act
// at chosen ones (counted from 0 from the start of the job).
class Acting_Progress : public MX_Progress {
public:
    int query(int request) override {
        if (request == Query_Cancelled) {
            const int n = cancel_queries++;
            if (each_query) each_query(n);
            const auto action = actions.find(n);
            if (action != actions.end()) action->second();
        }
        return MX_Progress::query(request);
    }
    int cancel_queries = 0;
    std::map<int, std::function<void()>> actions;
    std::function<void(int)> each_query;
};

enum class Plot_File { folder, file, empty };

class Copies : public testing::Test {
public:
    void SetUp() override {
        snapshot = Window_Snapshot();
        snapshot_hook = SetWindowsHookExW(WH_CBT, note_window_end, nullptr, 0);
    }
    void TearDown() override {
        UnhookWindowsHookEx(snapshot_hook);
        if (!old_folder.empty()) fs::current_path(old_folder);
    }

    // A page of `rows` rows of 8 pixels; the plot settings name the install folder, a file in it,
    // or nothing (the spool then goes to the current folder, here the install folder); plots to
    // the printer go to the default port.
    void prepare(int rows, Plot_File plot_file) {
        const float mm = 25.4f / 360.0f;
        host.select(entry_rgb, at_360).area(L"A4_Sheet", 0.0f, 8.2f * mm, 0.0f, (rows + 0.2f) * mm);
        std::wstring name = plot_file == Plot_File::folder ? install.wpath("") : plot_file == Plot_File::file ? install.wpath("out.plt") : L"";
        if (plot_file == Plot_File::empty) {
            old_folder = fs::current_path();
            fs::current_path(install.dir());
        }
        host.plot_file(name.c_str()).progress(&progress);
        MX_Plotter_IO::set_default_port(install.wpath("port.prn").c_str());
        device = device_for(host);
        device->establish_configuration();
        ASSERT_EQ(device->raster_height, rows);
        auto* io = new Recording_Plotter_IO(device->m_plotter_io->get_error_handler());
        io->set_plotter_definition_io(device->m_plotter_io->plotter_definition());
        device->m_plotter_io = io;
        channel = io;
        probe = std::make_unique<Job_Module_Probe>(std::wstring(device_state::job_module_folder) + L"K_RJOB12.DLL");
        ASSERT_TRUE(probe->loaded());
    }
    void begin(int copies, bool draw = true) {
        device->begin_picture(MX_Document_Info{L"test"});
        if (draw) raster_plotter_clear_drawing_buffer(device.get());
        device->copies = copies;
        progress.cancel_queries = 0;
    }
    void act_at_query(int query, std::function<void()> action) { progress.actions[query] = std::move(action); }
    // Ends the picture; answers the detail of the job's error, or nothing when it raised none.
    std::wstring end_picture_error() {
        try {
            device->end_picture();
        } catch (const MX_Error& error) {
            EXPECT_EQ(error.message_number(), 104);
            return error.text2();
        }
        return L"";
    }
    std::string spool_path() const { return install.path("korva.cpy"); }
    // Moves the spool file away (its writer keeps writing there) and puts a file of `content` in
    // its place.
    void replace_spool(const std::string& content) const {
        fs::rename(spool_path(), install.path("korva.old"));
        std::ofstream(spool_path(), std::ios::binary) << content;
    }
    void expect_spool_and_window_gone() const {
        EXPECT_EQ(device_state::spool_file, nullptr);
        EXPECT_EQ(device_state::chunk_sizes, nullptr);
        EXPECT_EQ(device_state::progress_window, nullptr);
    }
    std::vector<std::uint8_t> port() const { return file_bytes(install.path("port.prn")); }

    Driver_Install install;
    fs::path old_folder;
    Acting_Progress progress;
    Host_Definition host;
    std::unique_ptr<RASTER_Driver, Device_Delete> device;
    Recording_Plotter_IO* channel = nullptr;
    std::unique_ptr<Job_Module_Probe> probe;
};

// ---------------------------------------------------------------------------------------------
// Where the copies go, and what the window shows of them
// ---------------------------------------------------------------------------------------------

struct Output_Case {
    const char* name;
    int copies;
    Plot_File plot_file;
    bool draw;
    int jobs_sent;  // whole jobs on the output
    bool spooled;
    int template_id;
    const wchar_t* caption;
};

void PrintTo(const Output_Case& c, std::ostream* out) { *out << c.name; }

class CopiesOutput : public Copies, public testing::WithParamInterface<Output_Case> {};

TEST_P(CopiesOutput, SendsTheCopiesTheSettingsAllowAndShowsThem) {
    const Output_Case& c = GetParam();
    prepare(5, c.plot_file);
    begin(c.copies, c.draw);
    if (c.spooled) std::ofstream(spool_path()) << "the last job's spool";
    device->end_picture();

    EXPECT_EQ(probe->calls("InitJob"), 1);
    const std::string output = c.plot_file == Plot_File::file ? install.path("out.plt") : install.path("port.prn");
    if (c.jobs_sent == 0) {
        EXPECT_EQ(fs::file_size(output), 0u);
    } else {
        const std::vector<std::uint8_t> bytes = file_bytes(output);
        const auto jobs = korva_stream::decode_stream_jobs(bytes.data(), bytes.size());
        ASSERT_EQ(jobs.size(), static_cast<std::size_t>(c.jobs_sent));
        // Every copy is the first one to the byte.
        const std::size_t one = bytes.size() / jobs.size();
        for (std::size_t k = 1; k < jobs.size(); ++k)
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + one, bytes.begin() + k * one)) << "copy " << k + 1;
    }
    EXPECT_EQ(fs::exists(spool_path()), c.spooled);
    if (c.spooled) {
        // The spool holds one whole job, the last one's spool overwritten.
        const std::vector<std::uint8_t> spool = file_bytes(spool_path());
        EXPECT_EQ(korva_stream::decode_stream(spool).picture.height, 5u);
    }

    EXPECT_EQ(snapshot.windows, 1);
    EXPECT_EQ(snapshot.template_id, c.template_id);
    EXPECT_EQ(snapshot.caption, c.caption);
    EXPECT_EQ(snapshot.rows_bar.x, 15);
    if (c.copies >= 2 && c.plot_file != Plot_File::file) {
        EXPECT_EQ(snapshot.copies_text, L"Number of Copies");
        EXPECT_EQ(snapshot.page_text, L"Current Page");
        ASSERT_TRUE(snapshot.copies_bar.present);
        EXPECT_EQ(snapshot.copies_bar.y, 25);
        EXPECT_EQ(snapshot.copies_bar.high, 100);
        EXPECT_EQ(snapshot.rows_bar.y, 75);
    } else {
        EXPECT_EQ(snapshot.copies_text, L"Current Page");
        EXPECT_EQ(snapshot.page_text, L"");
        EXPECT_FALSE(snapshot.copies_bar.present);
        EXPECT_EQ(snapshot.rows_bar.y, 25);
        EXPECT_EQ(snapshot.rows_bar.high, 5);
        EXPECT_EQ(snapshot.rows_bar.position, 5);
    }
    expect_spool_and_window_gone();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesOutput,
    testing::Values(
        Output_Case{"ZeroCopies", 0, Plot_File::folder, true, 1, false, IDD_SPOOL_STATUS_PRINTER, L"Print Spool Status"},
        Output_Case{"NegativeCopies", -2, Plot_File::folder, true, 1, false, IDD_SPOOL_STATUS_PRINTER, L"Print Spool Status"},
        Output_Case{"OneCopy", 1, Plot_File::folder, true, 1, false, IDD_SPOOL_STATUS_PRINTER, L"Print Spool Status"},
        Output_Case{"ThreeIntoAFolder", 3, Plot_File::folder, true, 3, true, IDD_SPOOL_STATUS_PRINTER,
                    L"Print Spool Status (3 Copies)"},
        Output_Case{"ThreeWithAFileName", 3, Plot_File::file, true, 1, false, IDD_SPOOL_STATUS_FILE, L"Print Spool Status"},
        Output_Case{"TwoWithAnEmptyName", 2, Plot_File::empty, true, 2, true, IDD_SPOOL_STATUS_PRINTER,
                    L"Print Spool Status (2 Copies)"},
        Output_Case{"TwoWithoutDrawing", 2, Plot_File::folder, false, 0, true, IDD_SPOOL_STATUS_NO_OUTPUT,
                    L"Print Spool Status (2 Copies)"}),
    testing::PrintToStringParamName());

TEST_F(Copies, WithAFileNameTheCopiesBecomeOne) {
    prepare(3, Plot_File::file);
    begin(3);
    device->end_picture();
    EXPECT_EQ(device->copies, 1);
}

TEST_F(Copies, LongerCopiesFileOfAnEarlierJobIsCutToThisJobsStream) {
    prepare(5, Plot_File::folder);
    begin(3);
    std::ofstream(spool_path(), std::ios::binary) << std::string(1 << 20, 'x');
    EXPECT_EQ(end_picture_error(), L"");
    const std::vector<std::uint8_t> spool = file_bytes(spool_path()), out = port();
    ASSERT_EQ(out.size(), 3 * spool.size());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::equal(spool.begin(), spool.end(), out.begin() + k * spool.size())) << "copy " << k + 1;
    EXPECT_EQ(korva_stream::decode_stream(spool).picture.height, 5u);
}

TEST_F(Copies, EveryCopySentFillsBothBars) {
    prepare(5, Plot_File::folder);
    begin(3);
    device->end_picture();
    EXPECT_EQ(snapshot.copies_bar.position, 100);
    // The replay counts the chunks of a copy, the last one included.
    EXPECT_EQ(snapshot.rows_bar.high, device_state::chunk_count);
    EXPECT_EQ(snapshot.rows_bar.position, snapshot.rows_bar.high);
}

// ---------------------------------------------------------------------------------------------
// The chunks
// ---------------------------------------------------------------------------------------------

TEST_F(Copies, FiveRowsMakeEightChunksThatEachReplayReadsInOrder) {
    prepare(5, Plot_File::folder);
    begin(2);
    device->end_picture();
    EXPECT_EQ(device_state::chunk_count, 7);
    const std::vector<std::uint8_t> spool = file_bytes(spool_path());
    // The replayed copy is written chunk by chunk, an empty write for each empty chunk; the
    // writes before it are the job's own.
    ASSERT_GE(channel->writes.size(), 8u);
    const std::vector<DWORD> chunks(channel->writes.end() - 8, channel->writes.end());
    EXPECT_EQ(chunks[1], 0u);
    EXPECT_EQ(chunks[3], 0u);
    EXPECT_EQ(chunks[5], 0u);
    std::size_t at = 0;
    std::vector<std::size_t> starts;
    for (DWORD size : chunks) {
        starts.push_back(at);
        at += size;
    }
    EXPECT_EQ(at, spool.size());
    // The job's start, the band of rows 0 and 1, of rows 2 and 3, of row 4, and the page and job
    // ends begin their chunks.
    auto command_at = [&](std::size_t offset) { return std::string(spool.begin() + offset, spool.begin() + offset + 3); };
    EXPECT_EQ(command_at(starts[0]).substr(0, 2), "\x1b@");
    EXPECT_EQ(command_at(starts[2]), "\x1b(B");
    EXPECT_EQ(command_at(starts[4]), "\x1b(B");
    EXPECT_EQ(command_at(starts[6]), "\x1b(B");
    EXPECT_EQ(command_at(starts[7]), "\x1b(E");
    EXPECT_GT(chunks[6], 0u);
}

// ---------------------------------------------------------------------------------------------
// Cancel
// ---------------------------------------------------------------------------------------------

TEST_F(Copies, CancelDuringAReplayEndsTheCopyWithItsLastChunkAndSendsNoMore) {
    prepare(5, Plot_File::folder);
    begin(3);
    // The job asks once before it starts and once a row; the replay once a chunk: the query
    // before chunk 4 of the second copy cancels.
    progress.set_cancel_after(1 + 5 + 4);
    device->end_picture();
    const std::vector<std::uint8_t> spool = file_bytes(spool_path());
    const std::vector<std::uint8_t> out = port();
    const std::size_t chunk0_to_3 = channel->writes[channel->writes.size() - 5] + channel->writes[channel->writes.size() - 4] +
                                    channel->writes[channel->writes.size() - 3] + channel->writes[channel->writes.size() - 2];
    const std::size_t last_chunk = channel->writes.back();
    ASSERT_EQ(out.size(), spool.size() + chunk0_to_3 + last_chunk);
    EXPECT_TRUE(std::equal(spool.begin(), spool.end(), out.begin()));
    EXPECT_TRUE(std::equal(spool.begin(), spool.begin() + chunk0_to_3, out.begin() + spool.size()));
    // The last chunk, read from where it begins in the file: the page and the job end.
    EXPECT_TRUE(std::equal(spool.end() - last_chunk, spool.end(), out.end() - last_chunk));
    EXPECT_EQ(out[out.size() - last_chunk + 2], 'E');
    EXPECT_EQ(snapshot.windows, 1);
    EXPECT_LT(snapshot.copies_bar.position, 100);
    EXPECT_EQ(device_state::progress_window, nullptr);
}

TEST_F(Copies, CancelBeforeAReplayedCopyBeginsSendsNothingOfIt) {
    prepare(5, Plot_File::folder);
    begin(3);
    progress.set_cancel_after(1 + 5);  // the query before the second copy's first chunk
    device->end_picture();
    EXPECT_EQ(port(), file_bytes(spool_path()));
    EXPECT_EQ(snapshot.windows, 1);
}

TEST_F(Copies, CancelDuringTheRowsSendsOneCopyAndKeepsWhatWasSpooled) {
    prepare(5, Plot_File::folder);
    begin(3);
    progress.set_cancel_after(1 + 2);
    device->end_picture();
    EXPECT_EQ(device->copies, 1);
    EXPECT_EQ(port(), file_bytes(spool_path()));
    EXPECT_EQ(snapshot.windows, 1);
}

TEST_F(Copies, ShortWriteDropsTheReplayedCopiesAndTheBarDoesNotClaimThem) {
    prepare(5, Plot_File::folder);
    begin(3);
    devmodel9_test::short_io_write(1);
    device->end_picture();
    devmodel9_test::clear_switches();
    EXPECT_EQ(progress.failure_reports(), 1);
    EXPECT_EQ(fs::file_size(install.path("port.prn")), channel->bytes_written());
    EXPECT_LT(channel->bytes_written(), fs::file_size(spool_path()));
    EXPECT_LT(snapshot.copies_bar.position, 100);
}

// ---------------------------------------------------------------------------------------------
// The spool's failures: each copy that goes out goes out whole, and the job's error tells how
// many of them went out
// ---------------------------------------------------------------------------------------------

struct Failure_Case {
    const char* name;
    device_state::Spool_Failure failure;
    std::function<void(Copies&)> arrange;
};

void PrintTo(const Failure_Case& c, std::ostream* out) { *out << c.name; }

class CopiesSpoolFailure : public Copies, public testing::WithParamInterface<Failure_Case> {};

TEST_P(CopiesSpoolFailure, SendsOnlyWholeCopiesAndEndsWithAnErrorCountingThem) {
    prepare(5, Plot_File::folder);
    begin(3);
    GetParam().arrange(*this);
    std::wstring detail;
    try {
        device->end_picture();
        ADD_FAILURE() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 104);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::end_picture");
        detail = error.text2();
    }
    mx_test::fail_allocation(0);
    EXPECT_EQ(detail, spool_error_detail(GetParam().failure, 1, 3));
    EXPECT_EQ(probe->calls("InitJob"), 1);
    const std::vector<std::uint8_t> out = port();
    EXPECT_EQ(korva_stream::decode_stream(out).picture.height, 5u);  // one whole job, nothing more
    EXPECT_NE(snapshot.copies_bar.position, 100);
    EXPECT_EQ(device->progress_object, nullptr);
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_FALSE(device->m_plotter_io->is_open());
    expect_spool_and_window_gone();
}

// The user's cancel ends the job as cancelled, whatever became of the spool.
TEST_P(CopiesSpoolFailure, CancelDuringTheRowsRaisesNoSpoolError) {
    prepare(5, Plot_File::folder);
    begin(3);
    GetParam().arrange(*this);
    progress.set_cancel_after(1 + 2);
    EXPECT_EQ(end_picture_error(), L"");
    mx_test::fail_allocation(0);
    EXPECT_EQ(device->copies, 1);
    expect_spool_and_window_gone();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CopiesSpoolFailure,
    testing::Values(
        Failure_Case{"Create", device_state::Spool_Failure::create,
                     [](Copies& t) { fs::create_directory(t.spool_path()); }},
        // The spool's write of the band of rows 0 and 1 stores half of it; the output channel's
        // write of the band comes first.
        Failure_Case{"Write", device_state::Spool_Failure::write,
                     [](Copies& t) {
                         t.act_at_query(2, [] { win32_test::fail_file_write(2, win32_test::write_fault::short_write); });
                     }},
        // The file goes while the job's last row is sent.
        Failure_Case{"Reopen", device_state::Spool_Failure::reopen,
                     [](Copies& t) {
                         t.act_at_query(5, [&t] { fs::remove(t.spool_path()); });
                     }},
        // Another file takes its place while the job's last row is sent: of another length, it
        // is not the stream that was spooled.
        Failure_Case{"ShorterFileInItsPlace", device_state::Spool_Failure::read,
                     [](Copies& t) {
                         t.act_at_query(5, [&t] { t.replace_spool(std::string(16, 'x')); });
                     }},
        Failure_Case{"LongerFileInItsPlace", device_state::Spool_Failure::read,
                     [](Copies& t) {
                         t.act_at_query(5, [&t] { t.replace_spool(std::string(1 << 20, 'x')); });
                     }},
        // The very file, rewritten in place with other bytes of another length while the job's
        // last row is sent: its identity is kept, so only its length tells that it no longer holds
        // the stream (the copies would otherwise go out with those bytes).
        Failure_Case{"SameFileRewrittenInPlaceWithAnotherLength", device_state::Spool_Failure::read,
                     [](Copies& t) {
                         t.act_at_query(5, [&t] {
                             struct stat before {}, after {};
                             ASSERT_EQ(stat(t.spool_path().c_str(), &before), 0);
                             std::ofstream(t.spool_path(), std::ios::binary | std::ios::trunc)
                                 << std::string(1 << 16, 'x');
                             ASSERT_EQ(stat(t.spool_path().c_str(), &after), 0);
                             EXPECT_EQ(after.st_ino, before.st_ino);
                             EXPECT_EQ(after.st_dev, before.st_dev);
                         });
                     }},
        // The file is cut short when the second copy's first chunk is due.
        Failure_Case{"Read", device_state::Spool_Failure::read,
                     [](Copies& t) {
                         t.act_at_query(6, [&t] { fs::resize_file(t.spool_path(), 0); });
                     }},
        // The chunk list is the job's first storage from the host.
        Failure_Case{"NoChunkList", device_state::Spool_Failure::memory, [](Copies&) { mx_test::fail_allocation(1); }},
        // The replay buffer its third, after the band buffer.
        Failure_Case{"NoReplayBuffer", device_state::Spool_Failure::memory,
                     [](Copies&) { mx_test::fail_allocation(3); }}),
    testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// Only the file that was spooled serves the copies
// ---------------------------------------------------------------------------------------------

// Another file renamed into the spool file's place, of the very length that was spooled: a plot
// alone first tells that length, and the same plot again finds that file in its place.
TEST_F(Copies, OtherFileOfTheSameLengthInItsPlaceIsAFailedReadAndNoByteOfItGoesOut) {
    prepare(5, Plot_File::folder);
    begin(3);
    device->end_picture();
    const std::uintmax_t spooled = fs::file_size(spool_path());
    ASSERT_EQ(fs::file_size(install.path("port.prn")), 3 * spooled);

    begin(3);
    act_at_query(5, [this, spooled] { replace_spool(std::string(spooled, 'x')); });
    EXPECT_EQ(end_picture_error(), spool_error_detail(device_state::Spool_Failure::read, 1, 3));
    // The first copy alone, which the spooled file holds; nothing of the other file.
    EXPECT_EQ(port(), file_bytes(install.path("korva.old")));
    EXPECT_EQ(fs::file_size(spool_path()), spooled);
    expect_spool_and_window_gone();
}

// The file is known by what it is, not by its name: moved away and back, it is the same file.
TEST_F(Copies, SpooledFileMovedAwayAndBackServesTheCopies) {
    prepare(5, Plot_File::folder);
    begin(3);
    act_at_query(5, [this] {
        fs::rename(spool_path(), install.path("korva.old"));
        fs::rename(install.path("korva.old"), spool_path());
    });
    EXPECT_EQ(end_picture_error(), L"");
    const std::vector<std::uint8_t> spool = file_bytes(spool_path()), out = port();
    ASSERT_EQ(out.size(), 3 * spool.size());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::equal(spool.begin(), spool.end(), out.begin() + k * spool.size())) << "copy " << k + 1;
}

// A FIFO or a device in the spool file's place, there before the job or put there while its rows
// are sent, is refused before the spool writes into it or reads from it: the plot never waits on
// it, and the FIFO keeps what it held.
struct Not_A_File_Case {
    const char* name;
    bool fifo;           // else a device
    bool during_rows;    // put in place of the spooled file while the job's last row is sent
    device_state::Spool_Failure failure;
};

void PrintTo(const Not_A_File_Case& c, std::ostream* out) { *out << c.name; }

class CopiesNotAFile : public Copies, public testing::WithParamInterface<Not_A_File_Case> {
public:
    void TearDown() override {
        if (fifo >= 0) close(fifo);
        Copies::TearDown();
    }
    int fifo = -1;
};

TEST_P(CopiesNotAFile, IsRefusedBeforeAByteGoesInOrComesOut) {
    const Not_A_File_Case& c = GetParam();
    prepare(5, Plot_File::folder);
    begin(3);
    // Both ends held: no open of it waits, and a read from it would wait for ever without what it
    // holds.
    const std::string held = "what the FIFO held";
    auto put_in_place = [&] {
        if (!c.fifo) {
            fs::create_symlink(c.during_rows ? "/dev/zero" : "/dev/full", spool_path());
            return;
        }
        ASSERT_EQ(mkfifo(spool_path().c_str(), 0600), 0);
        fifo = open(spool_path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        ASSERT_EQ(write(fifo, held.data(), held.size()), static_cast<ssize_t>(held.size()));
    };
    if (c.during_rows)
        act_at_query(5, [&] {
            fs::rename(spool_path(), install.path("korva.old"));
            put_in_place();
        });
    else
        put_in_place();
    EXPECT_EQ(end_picture_error(), spool_error_detail(c.failure, 1, 3));
    const std::vector<std::uint8_t> out = port();
    EXPECT_EQ(korva_stream::decode_stream_jobs(out.data(), out.size()).size(), 1u);
    if (c.during_rows) {
        EXPECT_EQ(out, file_bytes(install.path("korva.old")));
    }
    if (c.fifo) {
        char buffer[4096];
        const ssize_t n = read(fifo, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, n > 0 ? std::size_t(n) : 0), held);
    }
    expect_spool_and_window_gone();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesNotAFile,
    testing::Values(Not_A_File_Case{"FifoBeforeTheJob", true, false, device_state::Spool_Failure::create},
                    // A write into it fails: the failure would be the write's.
                    Not_A_File_Case{"DeviceBeforeTheJob", false, false, device_state::Spool_Failure::create},
                    Not_A_File_Case{"FifoDuringTheRows", true, true, device_state::Spool_Failure::read},
                    Not_A_File_Case{"DeviceDuringTheRows", false, true, device_state::Spool_Failure::read}),
    testing::PrintToStringParamName());

TEST_F(Copies, FailureThatLeavesTheFileTellsNothingOfCopiesItCouldNotSend) {
    prepare(5, Plot_File::folder);
    fs::create_directory(spool_path());
    begin(3);
    EXPECT_THROW(device->end_picture(), MX_Error);
    // The window never announced three copies.
    EXPECT_EQ(snapshot.caption, L"Print Spool Status");
    EXPECT_FALSE(snapshot.copies_bar.present);
}

// ---------------------------------------------------------------------------------------------
// A copy cut short by a failed read, and the copies the error counts
// ---------------------------------------------------------------------------------------------

// Where a chunk of the spooled stream begins, from the chunk list of the running job.
std::size_t chunk_start(std::int32_t chunk) {
    std::size_t at = 0;
    for (std::int32_t j = 0; j < chunk; ++j) at += device_state::chunk_sizes[j];
    return at;
}

// 20 rows: chunk 0 the job's start, chunks 1 to 20 the rows (the even ones a band of two rows),
// chunk 21 the page end and job end. The job asks whether it is cancelled once before it starts
// and once a row (queries 0 to 20), each replayed copy once a chunk (copy 2: 21 to 42, copy 3: 43
// to 64).
constexpr int cut_rows = 20, cut_chunks = 22;
constexpr int copy_query(int copy, int chunk) { return 1 + cut_rows + (copy - 2) * cut_chunks + chunk; }

struct Cut_Case {
    const char* name;
    int copy;             // the copy during which the file is cut, when its chunk 2 is due
    std::int32_t chunk;   // the chunk the cut falls in
    bool mid_chunk;       // in the middle of the chunk, or at its start
    std::int32_t whole;   // copies that go out whole
};

void PrintTo(const Cut_Case& c, std::ostream* out) { *out << c.name; }

class CopiesCut : public Copies, public testing::WithParamInterface<Cut_Case> {};

TEST_P(CopiesCut, CopyEndsWithThePageAndJobEndReadBeforeTheCopiesAndNoMoreFollow) {
    const Cut_Case& c = GetParam();
    prepare(cut_rows, Plot_File::folder);
    begin(3);
    std::size_t kept = 0, stream = 0, last_chunk = 0;
    act_at_query(copy_query(c.copy, 2), [&] {
        ASSERT_EQ(device_state::chunk_count, cut_chunks - 1);
        kept = chunk_start(c.chunk);
        stream = chunk_start(cut_chunks);
        last_chunk = device_state::chunk_sizes[cut_chunks - 1];
        ASSERT_GT(device_state::chunk_sizes[c.chunk], 2u);
        fs::resize_file(spool_path(), kept + (c.mid_chunk ? device_state::chunk_sizes[c.chunk] / 2 : 0));
    });
    const std::wstring detail = end_picture_error();
    EXPECT_EQ(detail, spool_error_detail(device_state::Spool_Failure::read, c.whole, 3));

    // The whole copies before it, what the cut copy read whole before the cut, and the first
    // copy's last chunk: its page end and job end.
    const std::vector<std::uint8_t> out = port();
    ASSERT_GT(stream, 0u);
    ASSERT_GE(out.size(), stream);
    const std::vector<std::uint8_t> first(out.begin(), out.begin() + stream);
    std::vector<std::uint8_t> wanted;
    for (int k = 1; k < c.copy; ++k) wanted.insert(wanted.end(), first.begin(), first.end());
    wanted.insert(wanted.end(), first.begin(), first.begin() + kept);
    wanted.insert(wanted.end(), first.end() - last_chunk, first.end());
    EXPECT_EQ(out, wanted);
    EXPECT_EQ(out[out.size() - last_chunk + 2], 'E');
    EXPECT_LT(snapshot.copies_bar.position, 100);
    expect_spool_and_window_gone();
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CopiesCut,
    testing::Values(Cut_Case{"InAChunkInTheMiddleOfTheThirdCopy", 3, 10, true, 2},
                    Cut_Case{"AtAChunkStartInTheMiddleOfTheSecondCopy", 2, 12, false, 1},
                    // The held end is that chunk's bytes: the copy goes out whole all the same.
                    Cut_Case{"InTheLastChunkOfTheSecondCopy", 2, cut_chunks - 1, true, 2}),
    testing::PrintToStringParamName());

// After a short write the channel drops the rest of the job's bytes: the error counts only the
// copies that went out before it.
struct Short_Write_Case {
    const char* name;
    int short_write_query;  // the query after which the next write to the channel is cut; -1: none
    std::int32_t whole;
};

void PrintTo(const Short_Write_Case& c, std::ostream* out) { *out << c.name; }

class CopiesShortWrite : public Copies, public testing::WithParamInterface<Short_Write_Case> {};

TEST_P(CopiesShortWrite, ErrorCountsNoCopyThatTheChannelDropped) {
    const Short_Write_Case& c = GetParam();
    prepare(cut_rows, Plot_File::folder);
    begin(3);
    if (c.short_write_query >= 0) act_at_query(c.short_write_query, [] { devmodel9_test::short_io_write(1); });
    act_at_query(copy_query(3, 2), [&] { fs::resize_file(spool_path(), chunk_start(10) + 1); });
    const std::wstring detail = end_picture_error();
    devmodel9_test::clear_switches();
    EXPECT_EQ(detail, spool_error_detail(device_state::Spool_Failure::read, c.whole, 3));
    EXPECT_EQ(progress.failure_reports(), c.short_write_query >= 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesShortWrite,
    // The band of rows 0 and 1 is written after query 2; chunk 2 of a copy (a band) after its query.
    testing::Values(Short_Write_Case{"None", -1, 2}, Short_Write_Case{"InTheFirstCopy", 2, 0},
                    Short_Write_Case{"InTheSecondCopy", copy_query(2, 2), 1}),
    testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// The bars during a plot
// ---------------------------------------------------------------------------------------------

struct Bars_Seen {
    int copies = -1, rows = -1, rows_high = -1;
    bool operator==(const Bars_Seen& o) const { return copies == o.copies && rows == o.rows && rows_high == o.rows_high; }
};

std::ostream& operator<<(std::ostream& out, const Bars_Seen& b) {
    return out << "copies " << b.copies << ", rows " << b.rows << " of " << b.rows_high;
}

Bars_Seen bars_now() {
    Bars_Seen seen;
    if (HWND bar = device_state::copies_bar) seen.copies = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    if (HWND bar = device_state::rows_bar) {
        seen.rows = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
        seen.rows_high = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    }
    return seen;
}

// 200 rows and 3 copies: the copies bar steps once when the window opens and then every 200 x 3 /
// 100 = 6 rows or chunks, counted afresh for each copy; the rows bar counts the rows, then for
// each replayed copy its 202 chunks on a range of 201 from 0.
class CopiesBars : public Copies {
public:
    void plot(int cancel_query) {
        prepare(200, Plot_File::folder);
        begin(3);
        if (cancel_query >= 0) progress.set_cancel_after(cancel_query);
        progress.each_query = [this](int query) { seen[query] = bars_now(); };
        device->end_picture();
    }
    std::map<int, Bars_Seen> seen;
};

TEST_F(CopiesBars, BarsStepByRowsAndChunksAndTheRowsBarStartsAfreshForEachCopy) {
    plot(-1);
    const struct {
        int query;
        Bars_Seen bars;  // as the query finds them, the row or chunk it precedes counted
    } table[] = {
        {0, {-1, -1, -1}},        // before the job: no window
        {1, {1, 1, 200}},         // the first row, and the copies bar's first step
        {5, {1, 5, 200}},         {6, {2, 6, 200}},
        {12, {3, 12, 200}},       {200, {34, 200, 200}},
        {201, {34, 0, 201}},      // copy 2's first chunk: the rows bar is reset
        {205, {34, 4, 201}},      {207, {35, 6, 201}},
        {402, {67, 201, 201}},    // copy 2's last chunk
        {403, {67, 0, 201}},      // copy 3's first chunk: reset again
        {604, {100, 201, 201}},   // copy 3's last chunk
    };
    ASSERT_EQ(seen.size(), 605u);
    for (const auto& row : table) EXPECT_EQ(seen[row.query], row.bars) << "query " << row.query;
    EXPECT_EQ(snapshot.copies_bar.position, 100);
}

TEST_F(CopiesBars, CancelAtTheSecondCopysFirstChunkLeavesTheBarsWhereTheyWere) {
    plot(201);
    EXPECT_EQ(port(), file_bytes(spool_path()));
    EXPECT_EQ(snapshot.copies_bar.position, 34);
    EXPECT_EQ(snapshot.rows_bar.position, 0);
    EXPECT_EQ(snapshot.rows_bar.high, 201);
}

// ---------------------------------------------------------------------------------------------
// The window's bars and parts
// ---------------------------------------------------------------------------------------------

struct Bars_Case {
    const char* name;
    std::int32_t copies_range, rows_range;
    int copies_high, rows_high;
};

void PrintTo(const Bars_Case& c, std::ostream* out) { *out << c.name; }

class ProgressBars : public testing::TestWithParam<Bars_Case> {};

TEST_P(ProgressBars, RangesAreSixteenBitBoundsAndTheCopiesBarComesFirst) {
    device_state::progress_module = get_resource_module();
    device_state::copies_bar_range = GetParam().copies_range;
    device_state::rows_bar_range = GetParam().rows_range;
    HWND window = CreateDialogParamW(device_state::progress_module, MAKEINTRESOURCEW(IDD_SPOOL_STATUS_PRINTER), nullptr,
                                     spool_status_dialog_proc, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(device_state::progress_window, window);
    const Bar_State copies = bar_state(device_state::copies_bar, window);
    const Bar_State rows = bar_state(device_state::rows_bar, window);
    EXPECT_EQ(copies.present, GetParam().copies_range != 0);
    if (copies.present) {
        EXPECT_EQ(copies.high, GetParam().copies_high);
        EXPECT_EQ(copies.y, 25);
    }
    EXPECT_EQ(rows.high, GetParam().rows_high);
    EXPECT_EQ(rows.y, copies.present ? 75 : 25);
    RECT r;
    GetWindowRect(device_state::rows_bar, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 20);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ProgressBars,
                         testing::Values(Bars_Case{"RowsOnly", 0, 480, 0, 480}, Bars_Case{"Both", 100, 480, 100, 480},
                                         Bars_Case{"RowsAboveSixteenBits", 0, 70000, 0, 70000 - 65536},
                                         Bars_Case{"RowsOfExactlySixteenBits", 100, 65536, 100, 0}),
                         testing::PrintToStringParamName());

TEST(ProgressWindow, FullBarsStayFullInsteadOfStartingOver) {
    device_state::progress_module = get_resource_module();
    Spool_Progress window;
    window.open(2, 3, false, true);
    ASSERT_NE(device_state::rows_bar, nullptr);
    for (int i = 0; i < 10; ++i) window.advance();
    EXPECT_EQ(SendMessageW(device_state::rows_bar, PBM_GETPOS, 0, 0), 3);
    window.end();
    EXPECT_EQ(device_state::progress_window, nullptr);
    EXPECT_TRUE(win32_test::top_level_windows().empty());
}

struct Picture_Case {
    const char* name;
    int id;
    int width, height;
};

void PrintTo(const Picture_Case& c, std::ostream* out) { *out << c.name; }

class ProgressPictures : public testing::TestWithParam<Picture_Case> {};

TEST_P(ProgressPictures, BitmapHasItsSizeAndMoreThanOneColour) {
    HBITMAP bitmap = LoadBitmapW(get_resource_module(), MAKEINTRESOURCEW(GetParam().id));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, GetParam().width);
    EXPECT_EQ(info.bmHeight, GetParam().height);
    DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, ProgressPictures,
                         testing::Values(Picture_Case{"Logo", IDB_LOGO, 112, 24},
                                         Picture_Case{"Printer", IDB_PRINTER, 74, 80},
                                         Picture_Case{"Folders", IDB_FOLDERS, 74, 80},
                                         Picture_Case{"Warning", IDB_WARNING, 79, 79}),
                         testing::PrintToStringParamName());

TEST(ProgressPictures, EachPictureDrawsOnItsFace) {
    using namespace progress_pictures;
    for (const auto& [bytes, size] : {std::pair(logo_bitmap.data(), logo_bitmap.size()),
                                      std::pair(printer_bitmap.data(), printer_bitmap.size()),
                                      std::pair(folders_bitmap.data(), folders_bitmap.size()),
                                      std::pair(warning_bitmap.data(), warning_bitmap.size())}) {
        // Pixels of another colour than the face (colour 0, which the rows' padding has too).
        std::size_t drawn = 0;
        for (std::size_t i = header_bytes; i < size; ++i) drawn += (bytes[i] >> 4 != face) + ((bytes[i] & 15) != face);
        EXPECT_GT(drawn, size / 4);
    }
}

TEST(SpoolPath, FolderOfThePlotFileNameOrTheCurrentFolder) {
    const struct {
        const wchar_t* plot_file;
        const wchar_t* spool;
        bool file_name;
    } cases[] = {
        {L"C:\\plots\\", L"C:\\plots\\korva.cpy", false},
        {L"C:\\plots\\out.plt", L"C:\\plots\\korva.cpy", true},
        {L"", L"korva.cpy", false},
        {L"out", L"korva.cpy", true},
        {L"/tmp/plots/", L"/tmp/plots/korva.cpy", false},
    };
    for (const auto& c : cases) {
        const Plot_File_Parts parts = split_plot_file_name(c.plot_file);
        EXPECT_EQ(spool_path_of(parts), c.spool) << c.plot_file;
        EXPECT_EQ(!parts.name.empty(), c.file_name) << c.plot_file;
    }
    // A name longer than any fixed buffer splits whole.
    const std::wstring long_folder = L"C:\\" + std::wstring(600, L'f') + L"\\";
    EXPECT_EQ(spool_path_of(split_plot_file_name(long_folder.c_str())), long_folder + L"korva.cpy");
}

}  // namespace
