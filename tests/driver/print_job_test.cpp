// The print job at the end of the picture: bands, row conversion, output, the module's codes and
// every clean-up path, with the print-job module of the installation.
#include <gtest/gtest.h>

#include <command_stream.h>
#include <win32_test.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "device_fixture.h"
#include "device_state.h"
#include "drawing_actions.h"
#include "driver_install.h"
#include "job_module_probe.h"
#include "color_storage.h"
#include "print_job.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

// A plot of a small page: `columns` band pixels, `rows` rows, into a plot file of its own.
class PrintJob : public testing::Test {
protected:
    void prepare(int entry, int columns, int rows) {
        plot_path = install.path("plot.prn");
        const float mm = 25.4f / 360.0f;
        host.select(entry, at_360).area(L"A4_Sheet", 0.0f, (columns + 0.2f) * mm, 0.0f, (rows + 0.2f) * mm);
        host.plot_file(widen(plot_path).c_str()).progress(&progress);
        device = device_for(host);
        device->establish_configuration();
        ASSERT_EQ(device->band_width, columns);
        ASSERT_EQ(device->raster_height, rows);
        probe = std::make_unique<Job_Module_Probe>(std::wstring(device_state::job_module_folder) + L"K_RJOB12.DLL");
        ASSERT_TRUE(probe->loaded());
    }
    void begin() { device->begin_picture(MX_Document_Info{L"test"}); }
    // A drawing action registers the device for the output.
    void draw_something() { raster_plotter_clear_drawing_buffer(device.get()); }
    std::uintmax_t plot_size() const {
        std::error_code error;
        auto size = std::filesystem::file_size(plot_path, error);
        return error ? 0 : size;
    }
    korva_stream::Decoded_Job decoded() const { return korva_stream::decode_stream_file(plot_path); }
    void expect_cleaned_up() {
        EXPECT_EQ(device->progress_object, nullptr);
        EXPECT_EQ(device->page_image.image(), nullptr);
        EXPECT_FALSE(device->m_plotter_io->is_open());
    }

    Driver_Install install;
    std::string plot_path;
    MX_Progress progress;
    Host_Definition host;
    std::unique_ptr<RASTER_Driver, Device_Delete> device;
    std::unique_ptr<Job_Module_Probe> probe;
};

struct RowsCase {
    int rows;
    int bands;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << "Rows" << c.rows; }

class PrintJobRows : public PrintJob, public testing::WithParamInterface<RowsCase> {};

TEST_P(PrintJobRows, SendsPairsOfRowsAndALastOddRow) {
    prepare(entry_rgb, 16, GetParam().rows);
    begin();
    draw_something();
    device->end_picture();
    EXPECT_EQ(probe->calls("BandOut"), GetParam().bands);
    EXPECT_EQ(probe->calls("TerminatePage"), 1);
    EXPECT_EQ(probe->calls("DestroyJob"), 1);
    const auto job = decoded();
    EXPECT_EQ(job.picture.width, 16u);
    EXPECT_EQ(job.picture.height, static_cast<unsigned>(GetParam().rows));
    expect_cleaned_up();
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintJobRows,
                         testing::Values(RowsCase{1, 1}, RowsCase{4, 2}, RowsCase{5, 3}, RowsCase{2, 1}),
                         testing::PrintToStringParamName());

TEST_F(PrintJob, PagePixelsArriveConvertedForEachColourSystem) {
    prepare(entry_rgb, 16, 3);
    begin();
    draw_something();
    device->page_image.set_rgb32_pixel(0, 0, 0x00FFFFFF);  // stored white prints black
    device->page_image.set_rgb32_pixel(1, 0, 0x00000000);  // stored black prints white
    device->page_image.set_rgb32_pixel(2, 2, 0x00302010);  // red 0x10, green 0x20, blue 0x30
    device->end_picture();
    const auto picture = decoded().picture;
    auto at = [&](int x, int y, int c) { return picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c]; };
    EXPECT_EQ(at(0, 0, 0), 0);
    EXPECT_EQ(at(1, 0, 0), 255);
    EXPECT_EQ(at(2, 2, 0), 0x10);
    EXPECT_EQ(at(2, 2, 1), 0x20);
    EXPECT_EQ(at(2, 2, 2), 0x30);
}

TEST_F(PrintJob, PictureWithoutDrawingActionsRunsTheJobButWritesNothing) {
    prepare(entry_rgb, 16, 3);
    begin();
    device->end_picture();
    EXPECT_EQ(probe->calls("InitJob"), 1);
    EXPECT_EQ(probe->calls("DestroyJob"), 1);
    EXPECT_EQ(device->m_plotter_io->open_count(), 1);
    EXPECT_EQ(device->m_plotter_io->close_count(), 1);
    EXPECT_EQ(plot_size(), 0u);
}

TEST_F(PrintJob, CancelBeforeTheJobOpensNothing) {
    prepare(entry_rgb, 16, 3);
    begin();
    progress.set_cancel_after(0);
    device->end_picture();
    EXPECT_EQ(device->m_plotter_io->open_count(), 0);
    EXPECT_EQ(probe->calls("InitJob"), 0);
    EXPECT_EQ(device->progress_object, nullptr);
    EXPECT_EQ(device->page_image.image(), nullptr);
}

TEST_F(PrintJob, CancelBetweenTheRowsOfAPairSendsNoBandButEndsTheJob) {
    prepare(entry_rgb, 16, 4);
    begin();
    draw_something();
    device->copies = 3;
    const int queries = static_cast<int>(progress.queries().size());
    // The job's first cancel query passes, the first row passes, the second row's query cancels.
    progress.set_cancel_after(queries + 2);
    device->end_picture();
    EXPECT_EQ(probe->calls("BandOut"), 0);
    EXPECT_EQ(probe->calls("TerminatePage"), 1);
    EXPECT_EQ(probe->calls("DestroyJob"), 1);
    EXPECT_EQ(device->copies, 1);
    expect_cleaned_up();
}

TEST_F(PrintJob, OutputThatDoesNotOpenIsError104AndReleasesThePage) {
    prepare(entry_rgb, 16, 3);
    begin();
    devmodel9_test::fail_io_open(true);
    try {
        device->end_picture();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 104);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::end_picture");
        EXPECT_STREQ(error.text2(), L"m_plotter_io");
        EXPECT_EQ(error.message_text(), L"Pixoria File Writer DLL load failure");
    }
    devmodel9_test::clear_switches();
    EXPECT_EQ(device->progress_object, nullptr);
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_EQ(probe->calls("InitJob"), 0);
}

struct FailingCall {
    const char* call;
    int code;
    const wchar_t* text;
};

void PrintTo(const FailingCall& c, std::ostream* os) {
    *os << c.call << (c.code < 0 ? "Minus" : "") << std::abs(c.code);
}

class PrintJobFailure : public PrintJob, public testing::WithParamInterface<FailingCall> {};

TEST_P(PrintJobFailure, ModuleCodeIsError104WithItsTextAndEverythingIsClosed) {
    prepare(entry_rgb, 16, 4);
    begin();
    draw_something();
    probe->fail(GetParam().call, GetParam().code);
    try {
        device->end_picture();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 104);
        EXPECT_STREQ(error.text2(), GetParam().text);
    }
    EXPECT_EQ(probe->calls("TerminatePage"), 0);
    EXPECT_EQ(probe->calls("DestroyJob"), 0);
    expect_cleaned_up();
}

INSTANTIATE_TEST_SUITE_P(Calls, PrintJobFailure,
                         testing::Values(FailingCall{"InitJob", -5, L"Incorrect handle used."},
                                         FailingCall{"InitPage", -2, L"API Call Procedure Violation"},
                                         FailingCall{"BandOut", -15, L"Spooler Error"},
                                         FailingCall{"BandOut", 7, L"Other Error"}),
                         testing::PrintToStringParamName());

TEST_F(PrintJob, ModuleGoneAtTheEndIsAClearErrorWithTheOutputClosed) {
    prepare(entry_rgb, 16, 3);
    begin();
    draw_something();
    probe.reset();
    std::wcscpy(device_state::job_module_folder, L"/nonexistent/drv\\");
    try {
        device->end_picture();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 104);
        EXPECT_STREQ(error.text2(), L"K_RJOB12.DLL");
    }
    expect_cleaned_up();
    EXPECT_EQ(device->m_plotter_io->close_count(), 1);
}

TEST_F(PrintJob, TwoShortWritesMakeOneReportAndNothingMoreIsWritten) {
    prepare(entry_rgb, 16, 6);
    begin();
    draw_something();
    devmodel9_test::short_io_write(2);
    device->end_picture();
    devmodel9_test::clear_switches();
    int failure_reports = 0;
    for (int query : progress.queries()) failure_reports += query == MX_Progress::Query_Failure ? 1 : 0;
    EXPECT_EQ(failure_reports, 1);
    EXPECT_EQ(device->write_failed, 1);
    // The output ends inside the job: what was written before the short write and half of it.
    EXPECT_EQ(plot_size(), device->m_plotter_io->bytes_written());
    EXPECT_THROW(decoded(), korva_stream::Stream_Error);
}

// An output channel that notes, when the job closes it, what the job still holds: each way out
// of the job gives its holdings back in its own order around the close.
struct Held_At_Close {
    bool progress = false;
    bool page_image = false;
    bool module = false;
    bool band_buffer = false;
    bool page_and_job_ended = false;  // TerminatePage and DestroyJob ran
};

bool operator==(const Held_At_Close& a, const Held_At_Close& b) {
    return a.progress == b.progress && a.page_image == b.page_image && a.module == b.module &&
           a.band_buffer == b.band_buffer && a.page_and_job_ended == b.page_and_job_ended;
}

void PrintTo(const Held_At_Close& held, std::ostream* out) {
    *out << "{progress " << held.progress << ", page image " << held.page_image << ", module " << held.module
         << ", band buffer " << held.band_buffer << ", page and job ended " << held.page_and_job_ended << "}";
}

class Watched_Plotter_IO : public MX_Plotter_IO {
public:
    Watched_Plotter_IO(MX_Smart_Pointer<MX_Error_Handler> handler, std::function<void()> at_close)
        : MX_Plotter_IO(handler), m_at_close(std::move(at_close)) {}
    void close() override {
        if (is_open()) m_at_close();
        MX_Plotter_IO::close();
    }

private:
    std::function<void()> m_at_close;
};

struct WayOut {
    const char* name;
    const char* failing_call;  // null: none
    int failing_code;
    bool no_band_buffer;
    Held_At_Close held;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class PrintJobWayOut : public PrintJob, public testing::WithParamInterface<WayOut> {
protected:
    // The device's output channel becomes one that notes the holdings at its close.
    void watch_the_close() {
        const HMODULE module = GetModuleHandleW((std::wstring(device_state::job_module_folder) + L"K_RJOB12.DLL").c_str());
        auto* io = new Watched_Plotter_IO(device->m_plotter_io->get_error_handler(), [this, module] {
            held.progress = device->progress_object != nullptr;
            held.page_image = device->page_image.image() != nullptr;
            held.module = win32_test::module_references(module) > 1;  // the probe holds one
            held.page_and_job_ended = probe->calls("TerminatePage") == 1 && probe->calls("DestroyJob") == 1;
            live_at_close = mx_test::live_allocations();
        });
        ASSERT_NE(io, nullptr);
        io->set_plotter_definition_io(device->m_plotter_io->plotter_definition());
        device->m_plotter_io = io;
    }

    Held_At_Close held;
    long live_at_close = 0;
};

TEST_P(PrintJobWayOut, GivesItsHoldingsBackInItsOwnOrderAroundTheClose) {
    const WayOut& way = GetParam();
    prepare(entry_rgb, 16, 4);
    watch_the_close();
    begin();
    draw_something();
    if (way.failing_call) probe->fail(way.failing_call, way.failing_code);
    // The band buffer is the job's only allocation from the host allocator.
    if (way.no_band_buffer) mx_test::fail_allocation(1);
    const bool fails = way.failing_call || way.no_band_buffer;
    try {
        device->end_picture();
        EXPECT_FALSE(fails) << "no error";
    } catch (const MX_Error&) {
        EXPECT_TRUE(fails);
    }
    mx_test::fail_allocation(0);
    // The band buffer is the only host storage the job gives back after the close.
    held.band_buffer = live_at_close - mx_test::live_allocations() == 1;
    EXPECT_EQ(held, way.held);
    expect_cleaned_up();
    EXPECT_EQ(device->m_plotter_io->close_count(), 1);
    EXPECT_EQ(win32_test::module_references(GetModuleHandleW(
                  (std::wstring(device_state::job_module_folder) + L"K_RJOB12.DLL").c_str())),
              1);
}

// When the channel closes: after a job's end, the page and the job are ended, the band buffer and
// the module gone, and the progress object and the page image still held; after a failed start,
// only the module is left; after a failed band, the module, page image and band buffer.
INSTANTIATE_TEST_SUITE_P(
    Ways, PrintJobWayOut,
    testing::Values(WayOut{"JobEnd", nullptr, 0, false, {true, true, false, false, true}},
                    WayOut{"FailedInitJob", "InitJob", -5, false, {false, false, true, false, false}},
                    WayOut{"FailedInitPage", "InitPage", -2, false, {false, false, true, false, false}},
                    WayOut{"FailedBand", "BandOut", -15, false, {false, true, true, true, false}},
                    WayOut{"NoBandBuffer", nullptr, 0, true, {false, true, true, false, false}}),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(PrintJob, NoBandBufferIsError100NamingTheSourceFileAndTheBuffer) {
    prepare(entry_rgb, 16, 4);
    begin();
    draw_something();
    mx_test::fail_allocation(1);
    try {
        device->end_picture();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 100);
        EXPECT_STREQ(error.text1(), L".\\RASTER");
        EXPECT_STREQ(error.text2(), L"band_buffer");
        EXPECT_EQ(error.message_text(), L"INTERNAL ERROR - Memory allocation");
    }
    mx_test::fail_allocation(0);
    EXPECT_EQ(probe->calls("BandOut"), 0);
    EXPECT_EQ(probe->calls("DestroyJob"), 0);
    expect_cleaned_up();
}

struct GreyCase {
    const char* name;
    int entry;
    int mode_word_3;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

class PrintJobGrey : public PrintJob, public testing::WithParamInterface<GreyCase> {};

TEST_P(PrintJobGrey, MediaBlockOffsetEightIsZeroForGreyAndBitonalPages) {
    prepare(GetParam().entry, 16, 2);
    begin();
    draw_something();
    device->end_picture();
    EXPECT_EQ(decoded().values.media.mode_word3, GetParam().mode_word_3);
}

INSTANTIATE_TEST_SUITE_P(Entries, PrintJobGrey,
                         testing::Values(GreyCase{"Rgb", entry_rgb, 6}, GreyCase{"GreyRgb", entry_grey_rgb, 0},
                                         GreyCase{"Indexed", entry_indexed, 6}, GreyCase{"Grey", entry_grey, 0},
                                         GreyCase{"Bitonal", entry_bitonal, 0}),
                         testing::PrintToStringParamName());

// Row conversion from small images of each depth.
class BandRows : public testing::Test {
protected:
    std::vector<std::uint8_t> convert(Raster_Buffer& image, int n, int depth, int grey) {
        Row_Reader reader(image.region(image.width(), image.height(), 0, 0));
        std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * 4 + 8, 0xEE);
        EXPECT_TRUE(extract_band_row(reader, n, depth, grey, out.data(), 0));
        return out;
    }
};

TEST_F(BandRows, Depth24ExchangesBlackAndWhiteAndMakesGrey) {
    Raster_Buffer image;
    ASSERT_NE(image.allocate(5, 1, RASTER_KIND_RGB32, 1), nullptr);
    const std::uint32_t pixels[5] = {0x00FFFFFF, 0x00000000, 0x000000FF, 0x0000FF00, 0x00808080};
    image.set_rgb32_pixels(0, 0, 5, pixels);
    auto plain = convert(image, 5, 24, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(plain.begin(), plain.begin() + 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    auto grey = convert(image, 5, 24, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(grey.begin() + 8, grey.begin() + 20),
              (std::vector<std::uint8_t>{76, 76, 76, 0, 150, 150, 150, 0, 128, 128, 128, 0}));
    EXPECT_EQ(grey[20], 0xEE);  // nothing written beyond the n pixels
}

TEST_F(BandRows, Depth8PrintsThroughTheColourTable) {
    Raster_Buffer image;
    std::uint32_t palette[256] = {};
    ASSERT_NE(image.allocate_palettized(3, 1, palette), nullptr);
    image.set_index8_pixel(1, 0, 200);
    device_state::color_table[200] = Color_Table_Entry{0x1FF, 2, 3};  // the low byte is printed
    device_state::color_table[0] = Color_Table_Entry{9, 8, 7};
    auto out = convert(image, 3, 8, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 8), (std::vector<std::uint8_t>{9, 8, 7, 0, 0xFF, 2, 3, 0}));
}

TEST_F(BandRows, Depth1FirstAndLastPixelOfAGroupAndAPartialGroup) {
    Raster_Buffer image;
    ASSERT_NE(image.allocate(33, 1, RASTER_KIND_BITONAL, 1), nullptr);
    const std::uint8_t bits[5] = {0x80, 0x00, 0x00, 0x01, 0x80};
    image.put_bitonal_row(0, 0, 33, bits);
    auto out = convert(image, 33, 1, 0);
    EXPECT_EQ(out[0], 0);        // pixel 0 black
    EXPECT_EQ(out[4], 255);      // pixel 1 white
    EXPECT_EQ(out[30 * 4], 255); // pixel 30 white
    EXPECT_EQ(out[31 * 4], 0);   // pixel 31 black
    EXPECT_EQ(out[32 * 4], 0);   // pixel 32: the second group's first bit
    EXPECT_EQ(out[33 * 4], 0xEE);
}

TEST_F(BandRows, ReaderWithoutRowsAnswersFalse) {
    Raster_Buffer image;
    ASSERT_NE(image.allocate(4, 1, RASTER_KIND_RGB32, 1), nullptr);
    Row_Reader reader(image.region(4, 1, 0, 0));
    std::vector<std::uint8_t> out(32);
    EXPECT_TRUE(extract_band_row(reader, 4, 24, 0, out.data(), 0));
    EXPECT_FALSE(extract_band_row(reader, 4, 24, 0, out.data(), 0));
}

}  // namespace

namespace {

// The whole page image, filled with a pattern, arrives decoded exactly as it prints.
class PrintJobWholePage : public PrintJob, public testing::WithParamInterface<int> {};

TEST_P(PrintJobWholePage, DecodedPictureMatchesThePageImagePixelForPixel) {
    const int columns = 37, rows = 9;
    prepare(GetParam(), columns, rows);
    begin();
    draw_something();
    // The page as it prints, read before the job releases the page image.
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const std::uint32_t value = static_cast<std::uint32_t>(x * 40503u + y * 977u + x * y);
            std::uint8_t rgb[3];
            switch (device->color_system) {
                case MX_Color_Indexed: {
                    const std::uint8_t index = static_cast<std::uint8_t>(value);
                    device->page_image.set_index8_pixel(x, y, index);
                    const Color_Table_Entry& printed = device_state::color_table[index];
                    rgb[0] = static_cast<std::uint8_t>(printed.red);
                    rgb[1] = static_cast<std::uint8_t>(printed.green);
                    rgb[2] = static_cast<std::uint8_t>(printed.blue);
                    break;
                }
                case MX_Color_RGB: {
                    // Every fifth pixel stored white or black, which print exchanged.
                    const std::uint32_t stored = value % 5 == 0 ? 0x00FFFFFFu : (value % 5 == 1 ? 0u : value & 0x00FFFFFFu);
                    device->page_image.set_rgb32_pixel(x, y, stored);
                    rgb[0] = static_cast<std::uint8_t>(stored);
                    rgb[1] = static_cast<std::uint8_t>(stored >> 8);
                    rgb[2] = static_cast<std::uint8_t>(stored >> 16);
                    exchange_black_white(rgb[0], rgb[1], rgb[2]);
                    break;
                }
                default: {
                    const int bit = static_cast<int>(value >> 3) & 1;
                    device->page_image.set_bitonal_pixel(x, y, bit);
                    rgb[0] = rgb[1] = rgb[2] = bit ? 0 : 255;
                }
            }
            expected.insert(expected.end(), rgb, rgb + 3);
        }
    device->end_picture();
    const auto picture = decoded().picture;
    ASSERT_EQ(picture.width, static_cast<unsigned>(columns));
    ASSERT_EQ(picture.height, static_cast<unsigned>(rows));
    EXPECT_EQ(picture.rgb, expected);
}

INSTANTIATE_TEST_SUITE_P(ColourSystems, PrintJobWholePage, testing::Values(entry_rgb, entry_indexed, entry_bitonal));

}  // namespace
