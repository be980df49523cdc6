// korva-plot's plots through the built plug-in, in-process: the decoded plot file against a page
// drawn by a reference device of the test in every colour system and resolution, the failures of
// the output channel, of the print-job module and of the drawing file, and the command line.
#include <gtest/gtest.h>

#include <command_stream.h>
#include <devmodel9.h>
#include <win32_test.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "command_line.h"
#include "driver_install.h"
#include "job_module_probe.h"
#include "ordinary_user.h"
#include "plot.h"
#include "renderer.h"
#include "text.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::Driver_Install;

namespace {

// The plug-in every plot here loads unless a test names its own driver; CommandLine's base
// arguments and the default-driver check compare against this same path.
const std::string built_plugin = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";

// A drawing that uses every command, inside a page of 30 x 20 mm and away from its edges.
constexpr char small_drawing[] = R"(# every command once or more
clear
color 255 0 0
polygon 2 2 12 2 12 8 2 8
color 0 255 0
polygon 14 2 20 9 26 2 24 12 16 12   # concave
color 0 0 255
strip 2 10 8 10 2 16 8 18
color 255 255 255
line 1.5 1.5 28 18 0.5
color 0 0 0
weight 2
line 3 17 27 14 1.2
color 200 120 40
dot 5 5
dot 15 15
color 128 128 128
dot 20 5
)";
// The area of every small plot: at 360 dpi it is 425 columns (30 * 360 / 25.4 = 425.2) by 283 rows
// (283.5 rounded down); at 720 dpi it is 850 by 567.
constexpr float page_width_mm = 30, page_height_mm = 20;

using RGB = std::array<std::uint8_t, 3>;
// picture() copies each row with memcpy as band_width * 3 bytes, which holds only while the array
// carries no padding.
static_assert(sizeof(RGB) == 3, "rows of RGB are rows of bytes");
constexpr RGB white{255, 255, 255}, black{0, 0, 0};

// How the page prints, by colour system, as the device's row conversion gives it: RGB pixels as
// drawn, indexed pixels through the palette (grey when the entry's colour value is negative),
// bitonal pixels black where exactly one of the colour and the background is not black.
struct Print_Model {
    // Defaults for the RGB system; print_model sets all four fields for every mode.
    int color_system = MX_Color_RGB;
    bool grey = false;
    std::uint32_t background = 0;  // the background item: red in the lowest byte
    // Read only by the indexed system, where pixel values are palette indices; print_model fills
    // it from device_palette.
    MX_Palette palette;

    // RGB takes red from bits 16 to 23, green from 8 to 15 and blue from the low byte, so 0xFF0000
    // gives {255, 0, 0}.
    RGB of_value(std::uint32_t value) const {
        if (color_system == MX_Color_RGB)
            return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
        if (color_system == MX_Color_Bitonal)
            return ((value & 0xFFFFFF) != 0) != ((background & 0xFFFFFF) != 0) ? black : white;
        // Indexed and grey pick the entry by the low byte of the value alone.
        const MX_Palette_Color& e = palette.entry(int(value & 0xFF));
        // When grey is off, or the entry is already grey, the entry prints as stored.
        if (!grey || (e.red == e.green && e.green == e.blue)) return {e.red, e.green, e.blue};
        // Worked: the entry {255, 0, 0} gives 30 * 255 / 100 = 76 by integer division, the {76,
        // 76, 76} both grey cases expect of the red rectangle.
        const int y = std::min(255, (30 * e.red + 59 * e.green + 11 * e.blue) / 100);
        return {std::uint8_t(y), std::uint8_t(y), std::uint8_t(y)};
    }
    // A new or cleared page is all zero.
    RGB of_empty() const { return color_system == MX_Color_Indexed ? of_value(0) : white; }
};

// The device palette of the indexed system, built here from its description: the background, a
// 6 x 6 x 6 colour cube from index 1 and a grey ramp from index 217.
MX_Palette device_palette(std::uint32_t background) {
    // The palette starts from its default entries; only entry 0, the cube and the grey ramp are
    // written here.
    MX_Palette palette;
    // Entry 0 takes the background's three bytes, highest first. With no background item
    // print_model passes 0, so entry 0 is black and an indexed page starts black.
    palette.entry_for_write(0) = MX_Palette_Color{std::uint8_t(background >> 16), std::uint8_t(background >> 8),
                                                  std::uint8_t(background), 255};
    // 6 * 6 * 6 = 216 entries; from first index 1 they fill indices 1 to 216, so the ramp starts
    // right after, at 217.
    MX_Color_Cube cube(MX_Int_RGB{6, 6, 6}, 1.0f, 0);
    cube.validate();
    cube.set_first_index(1);
    cube.install(palette);
    // 39 entries fill indices 217 to 255. For k from 0 to 36 the value is 7k (0, 7, ... 252), and
    // indices 254 and 255 get 255.
    for (int k = 0; k < 39; ++k) {
        const std::uint8_t v = k < 37 ? std::uint8_t(7 * k) : 255;
        palette.entry_for_write(217 + k) = MX_Palette_Color{v, v, v, 255};
    }
    return palette;
}

// The test's own device: the host's standard helpers scan-convert into its dot action, which
// places dots as the driver's page does (row = page height - y; at 720 dpi a 4 x 4 block kept
// inside the page) and keeps the printed colour of each pixel.
class Reference_Page : public MX_Plotter_Device_Data {
public:
    // m_W is the band plus 9 spare columns, so dots past the picture's right edge still land in
    // the buffer. The buffer has one extra column and row ((W+1) x (H+1)), so x = W and row H are
    // valid. Every pixel starts in the model's empty colour.
    Reference_Page(int band_width, int rows, int dpi, const Print_Model& model)
        : m_W(band_width + 9), m_H(rows), m_dpi(dpi), m_model(model),
          m_pixels(std::size_t(m_W + 1) * std::size_t(m_H + 1), model.of_empty()) {
        first_renderer_options().set_window_size(32767, 32767);
        // Each action is registered with this object as its data; the static routines cast the
        // device pointer back to Reference_Page.
        set_action(mx_action::dci_dot, this, mx_action_routine(&dot), 0, true);
        set_action(mx_action::polytriangle, this, mx_action_routine(&strip), 0, true);
        set_action(mx_action::clear, this, mx_action_routine(&clear), 0, true);
    }

    // The picture the job sends: the first band_width columns of the first rows.
    std::vector<std::uint8_t> picture(int band_width) const {
        // This is the decoded job's layout: top row first, three bytes a pixel, band_width pixels
        // a row.
        std::vector<std::uint8_t> rgb(std::size_t(m_H) * std::size_t(band_width) * 3);
        std::uint8_t* out = rgb.data();
        for (int r = 0; r < m_H; ++r) {
            // The stride is m_W + 1, so the spare columns and the extra row are never copied.
            const RGB* row = &m_pixels[std::size_t(r) * std::size_t(m_W + 1)];
            std::memcpy(out, row, std::size_t(band_width) * 3);
            out += std::size_t(band_width) * 3;
        }
        return rgb;
    }

private:
    static void dot(MX_Renderer_Data* device, const MX_Rendition& rendition, const MX_DCI_Point& point,
                    const std::uint32_t*) {
        auto& page = *static_cast<Reference_Page*>(device);
        // The indexed system, which grey also uses, reads the rendition's palette index. RGB and
        // bitonal read its packed colour, which of_value turns into the printed colour.
        const std::uint32_t value =
            page.m_model.color_system == MX_Color_Indexed ? std::uint32_t(rendition.color_index()) : rendition.color();
        page.place(point.x, point.y, page.m_model.of_value(value));
    }
    static void strip(MX_Renderer_Data* device, const MX_Rendition& rendition, int count, const MX_DCI_Point* points) {
        // The host's standard helper does the scan conversion; by the class comment it feeds the
        // dot action, so triangle pixels also pass through dot and place.
        MQ_Standard_Draw_DCI_Polytriangle(device, rendition, count, points);
    }
    static void clear(MX_Renderer_Data* device) {
        auto& page = *static_cast<Reference_Page*>(device);
        // Clear repaints the whole buffer in the empty colour, spare columns included.
        std::fill(page.m_pixels.begin(), page.m_pixels.end(), page.m_model.of_empty());
    }

    void place(int x, int y, const RGB& color) {
        // At 360 dpi each dot is one pixel with y flipped. y from 1 to H maps to rows H-1 to 0; y
        // = 0 lands on row H, which picture() never copies; dots beyond 0..W or 0..H are dropped.
        if (m_dpi <= 400) {
            if (x >= 0 && x <= m_W && y >= 0 && y <= m_H) set(x, m_H - y, color);
            return;
        }
        // At 720 dpi the 4 x 4 block is shifted inside the page. With W = 859 (850 + 9): x = 0
        // covers columns 0 to 3, x = 5 covers 4 to 7, and x = 858 is held at 856 to 859.
        const int x0 = x > m_W - 3 ? m_W - 3 : x > 0 ? x - 1 : 0;
        // With H = 567: y = 10 gives rows 555 to 558, while y = 0 gives min(565, 564) = 564, so
        // rows 564 to 567.
        const int y0 = std::max(0, std::min(m_H - y - 2, m_H - 3));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) set(x0 + i, y0 + j, color);
    }
    // Callers keep column at most m_W and row at most m_H, which the (W+1) x (H+1) buffer holds.
    void set(int column, int row, const RGB& color) {
        m_pixels[std::size_t(row) * std::size_t(m_W + 1) + std::size_t(column)] = color;
    }

    int m_W, m_H, m_dpi;
    // This is a reference, so the model must outlive the page; expect_reference_picture's caller
    // owns it.
    const Print_Model& m_model;
    std::vector<RGB> m_pixels;
};

class Plot : public testing::Test {
protected:
    // The devmodel9 switches set by fail_io_open and short_io_write are cleared after each test,
    // so one test's failure never reaches the next.
    void TearDown() override { devmodel9_test::clear_switches(); }

    // Writes into the test's folder and answers the full path. The default name means a later call
    // replaces the earlier drawing.
    std::string write_drawing(const std::string& text, const std::string& name = "drawing.kpd") {
        folder.write_file(name, text);
        return folder.path(name);
    }
    // A small page of A4 sheet paper, plotted from the small drawing.
    Plot_Options small_plot(const std::string& mode, int dpi) {
        // Only the mode and resolution vary; the area is the 30 x 20 mm page from the origin.
        Plot_Options options;
        options.driver = built_plugin;
        options.drawing = write_drawing(small_drawing);
        options.paper = "A4_Sheet";
        options.mode = mode;
        options.dpi = dpi;
        options.output = output;
        options.area = Area_mm{0, page_width_mm, 0, page_height_mm};
        return options;
    }
    // Runs a plot that must fail, and answers its error.
    Plot_Error failed_plot(const Plot_Options& options) {
        // Only Plot_Error is caught; any other exception reaches gtest and fails the test.
        try {
            plot(options);
        } catch (const Plot_Error& error) {
            return error;
        }
        // If the plot returned, the failure is recorded and a setup error with empty text comes
        // back, so the caller's checks still run.
        ADD_FAILURE() << "the plot succeeded";
        return Plot_Error(Plot_Error::Kind::setup, "");
    }

    // folder is declared before output, so it is built first; output's initializer calls
    // folder.path.
    Driver_Install folder;
    const std::string output = folder.path("plot.prn");
};

// ---- Pixels ----

struct Pixel_Case {
    const char* mode;
    int dpi;
    long background;  // -1: no background item
    RGB red;          // how the drawing's red rectangle prints
};

// gtest prints a failing parameter with this, for example "grey at 360 dpi on white".
void PrintTo(const Pixel_Case& c, std::ostream* os) {
    *os << c.mode << " at " << c.dpi << " dpi" << (c.background >= 0 ? " on white" : "");
}

// How a mode prints, with the background item's value (-1: no item).
Print_Model print_model(const std::string& mode, long background) {
    Print_Model model;
    // Any mode other than rgb and mono uses the indexed system; "grey" is indexed with the grey
    // flag set.
    model.color_system = mode == "rgb" ? MX_Color_RGB : mode == "mono" ? MX_Color_Bitonal : MX_Color_Indexed;
    model.grey = mode == "grey";
    // -1 (no item) counts as a background of 0, which sets palette entry 0 and the bitonal rule.
    model.background = background >= 0 ? std::uint32_t(background) : 0;
    // The palette is built for every mode but read only by the indexed system.
    model.palette = device_palette(model.background);
    return model;
}

// The decoded picture against the drawing drawn by the reference device on a page of its size.
void expect_reference_picture(const korva_stream::Decoded_Job& job, const std::string& drawing, int dpi,
                              const Print_Model& model) {
    // The reference page is sized from the decoded picture, so this compares content; the callers
    // check the size against the page.
    const int width = int(job.picture.width), rows = int(job.picture.height);
    Reference_Page reference(width, rows, dpi, model);
    Render_Settings settings;
    settings.dpi = dpi;
    settings.color_system = model.color_system;
    settings.palette = model.palette;
    // The same drawing file goes through render_drawing at the same resolution, colour system and
    // palette as the model the plug-in should follow.
    render_drawing(reference, read_drawing(drawing), settings);

    const std::vector<std::uint8_t> expected = reference.picture(width);
    // ASSERT stops here on a size difference, before the loop below indexes both vectors in step.
    ASSERT_EQ(job.picture.rgb.size(), expected.size());
    if (job.picture.rgb == expected) return;
    std::size_t mismatches = 0, first = 0;
    for (std::size_t i = 0; i < expected.size(); i += 3)
        if (!std::equal(expected.begin() + i, expected.begin() + i + 3, job.picture.rgb.begin() + i) && mismatches++ == 0)
            first = i / 3;
    // Worked: with width 425, pixel index 78243 reports column 43, row 184.
    EXPECT_EQ(mismatches, 0u) << "first at column " << first % width << ", row " << first / width;
}

class PlotPixels : public Plot, public testing::WithParamInterface<Pixel_Case> {};

TEST_P(PlotPixels, DecodedPlotFileMatchesThePageDrawnByAReferenceDevice) {
    const Pixel_Case& c = GetParam();
    // The background item is sent only when the case names one; otherwise the driver uses its own
    // default.
    Plot_Options options = small_plot(c.mode, c.dpi);
    if (c.background >= 0) options.items.push_back({"RASTER_RGB_Back_Color", c.background});
    const Plot_Result result = plot(options);

    const korva_stream::Decoded_Job job = korva_stream::decode_stream_file(output);
    const int width = int(job.picture.width), rows = int(job.picture.height);
    // 30 * 360 / 25.4 = 425.2 gives 425; at 720 dpi 850.4 gives 850.
    EXPECT_EQ(width, std::lround(page_width_mm * c.dpi / 25.4));
    // 20 mm gives 283 rows at 360 dpi and 567 at 720 dpi.
    EXPECT_EQ(rows, std::lround(page_height_mm * c.dpi / 25.4));
    // Every row of the picture has been sent to the job.
    EXPECT_EQ(result.rows_sent, rows);
    expect_reference_picture(job, options.drawing, c.dpi, print_model(c.mode, c.background));
    // The red rectangle (2 to 12 mm across, 2 to 8 mm up) in its place and colour, at 3, 7 mm.
    const std::size_t spot = std::size_t(rows - std::lround(7.0 * c.dpi / 25.4)) * std::size_t(width) +
                               std::size_t(std::lround(3.0 * c.dpi / 25.4));
    // Worked at 360 dpi: 7 mm is 99 rows, so row 283 - 99 = 184 from the top; 3 mm is column 43
    // (42.5 rounded); spot = 184 * 425 + 43 = 78243, bytes 234729 to 234731.
    const RGB printed{job.picture.rgb[3 * spot], job.picture.rgb[3 * spot + 1], job.picture.rgb[3 * spot + 2]};
    // The expected colour depends on the case: red as drawn, 76 grey, or the bitonal result.
    EXPECT_EQ(printed, c.red);
}

INSTANTIATE_TEST_SUITE_P(
    EachColourSystemAndResolution, PlotPixels,
    testing::Values(Pixel_Case{"rgb", 360, -1, {255, 0, 0}}, Pixel_Case{"rgb", 720, -1, {255, 0, 0}},
                    Pixel_Case{"indexed", 360, -1, {255, 0, 0}}, Pixel_Case{"indexed", 720, 0xFFFFFF, {255, 0, 0}},
                    Pixel_Case{"grey", 360, 0xFFFFFF, {76, 76, 76}}, Pixel_Case{"grey", 720, -1, {76, 76, 76}},
                    // Bitonal: black where exactly one of the colour and the background is not black.
                    Pixel_Case{"mono", 360, 0xFFFFFF, white}, Pixel_Case{"mono", 720, -1, black}),
    [](const testing::TestParamInfo<Pixel_Case>& info) {
        // Names such as "indexed_720_white_background" or "rgb_360"; the suffix marks the cases
        // with a background item.
        return std::string(info.param.mode) + "_" + std::to_string(info.param.dpi) +
               (info.param.background >= 0 ? "_white_background" : "");
    });

// A4 save roll paper at 720 dpi: the page set-up converts the printable length (297 mm) at 720 dpi
// to 8419 rows, while the job names the paper's length as twice its 360-dpi length, 8418 dots;
// the print-job module takes the last row, one past that length. A strip along the bottom edge
// of the page reaches the last row.
class PlotA4SaveRoll720 : public Plot, public testing::WithParamInterface<const char*> {};

TEST_P(PlotA4SaveRoll720, WholePagePrintsOneRowPastThePapersNamedLength) {
    Plot_Options options;
    options.driver = built_plugin;
    // The appended blue polygon runs 40 mm across and 0 to 0.5 mm up along the bottom edge, so the
    // page's last row must take its colour.
    options.drawing = write_drawing(std::string(small_drawing) + "color 0 0 255\npolygon 0 0 40 0 40 0.5 0 0.5\n");
    options.paper = "A4_Save_Roll_Paper";
    options.mode = GetParam();
    options.dpi = 720;
    options.output = output;
    const Plot_Result result = plot(options);

    const korva_stream::Decoded_Job job = korva_stream::decode_stream_file(output);
    // Both heights the job names are 8418, yet the picture holds 8419 rows.
    EXPECT_EQ(job.values.media.paper_height, 8418);
    EXPECT_EQ(job.values.media.printable_height, 8418);
    // ASSERT, because the check below indexes the last row.
    ASSERT_EQ(job.picture.height, 8419u);
    EXPECT_EQ(result.rows_sent, 8419);
    // No background item, so the empty colour is the model's default.
    const Print_Model model = print_model(GetParam(), -1);
    expect_reference_picture(job, options.drawing, 720, model);
    // The pixel 100 columns into the last row: byte offset ((8419 - 1) * width + 100) * 3.
    const std::size_t at = (std::size_t(job.picture.height - 1) * job.picture.width + 100) * 3;
    const RGB last_row{job.picture.rgb[at], job.picture.rgb[at + 1], job.picture.rgb[at + 2]};
    // A pixel that differs from the empty colour shows the strip reached the row past the named
    // length.
    EXPECT_NE(last_row, model.of_empty());
}

INSTANTIATE_TEST_SUITE_P(EachColourSystem, PlotA4SaveRoll720, testing::Values("rgb", "indexed", "grey", "mono"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(Plot, ProgressObjectShowsThePhasesAndTheRowsSent) {
    std::ostringstream display;
    Plot_Options options = small_plot("rgb", 360);
    // The plot writes its phases and the driver's progress window into this stream.
    options.progress_display = &display;
    const Plot_Result result = plot(options);
    const std::string shown = display.str();
    EXPECT_NE(shown.find("korva-plot: drawing"), std::string::npos) << shown;
    // The job shows the driver's progress window: its caption and its rows bar.
    const std::string rows = std::to_string(result.rows_sent);
    // Both counts are rows_sent, so the rows bar reached its end.
    EXPECT_NE(shown.find("korva-plot: Print Spool Status: rows " + rows + " of " + rows), std::string::npos) << shown;
    // The display ends on a complete line.
    EXPECT_EQ(shown.back(), '\n');
}

// Two plots in one process, one after the other.
TEST_F(Plot, CustomItemsReachTheDevice) {
    // ARCH E roll paper is known to device variant 1 only; variant 0 keeps the first paper (A4).
    Plot_Options options = small_plot("rgb", 360);
    // The first plot sends no Device_ID item.
    options.paper = "ARCH_E_Roll_Paper_Portrait";
    // Both plots write the same output path, and it is decoded after each.
    plot(options);
    EXPECT_EQ(korva_stream::decode_stream_file(output).values.media.paper_width, 2976);
    // The same options with Device_ID 1; only the item differs between the two widths.
    options.items.push_back({"Device_ID", 1});
    plot(options);
    EXPECT_EQ(korva_stream::decode_stream_file(output).values.media.paper_width, 12960);
}

// A page wider than A4 on A0 sheet paper, a size of device variant 1: with Device_ID 0 (or none)
// the driver describes the paper to the print-job module as A4, which refuses the page with error
// 104 at the end; korva-plot's note to that error points at the item.
struct Variant_Case {
    const char* name;
    std::vector<Custom_Item> items;
    // True when the plot must fail with error 104 at the end.
    bool refused;
};

void PrintTo(const Variant_Case& c, std::ostream* os) { *os << c.name; }

class PlotVariant1Paper : public Plot, public testing::WithParamInterface<Variant_Case> {};

TEST_P(PlotVariant1Paper, WithDeviceId0IsError104WithANotePointingAtTheItem) {
    Plot_Options options = small_plot("rgb", 360);
    options.paper = "A0_Sheet";
    // 250 mm at 360 dpi is 250 * 360 / 25.4 = 3543.3 columns, the 3543 the accepted case expects.
    options.area = Area_mm{0, 250, 0, 5};
    options.items = GetParam().items;
    // The Device_ID 1 case must plot and only its width is checked.
    if (!GetParam().refused) {
        plot(options);
        EXPECT_EQ(korva_stream::decode_stream_file(output).picture.width, 3543u);
        return;
    }
    const Plot_Error error = failed_plot(options);
    // ASSERT first, so host() is read only on a host error.
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104);
    // The note names the item to set and where to read about it.
    EXPECT_NE(error.host().note.find("--item Device_ID=1"), std::string::npos) << error.host().note;
    EXPECT_NE(error.host().note.find("README.md"), std::string::npos) << error.host().note;
    // what() carries the note on its own indented line.
    EXPECT_NE(std::string(error.what()).find("\n  note: " + error.host().note), std::string::npos) << error.what();
    // The refusal comes at the end of the job, yet no plot file is left behind.
    EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(Items, PlotVariant1Paper,
                         testing::Values(Variant_Case{"DeviceIdAbsent", {}, true},
                                         Variant_Case{"DeviceId0", {{"Device_ID", 0}}, true},
                                         Variant_Case{"DeviceId1", {{"Device_ID", 1}}, false}),
                         [](const testing::TestParamInfo<Variant_Case>& info) { return std::string(info.param.name); });

TEST_F(Plot, Error104WithDeviceId1HasNoNote) {
    // The probe loads the built job module and makes InitJob fail with code -10 on its first call.
    // This gives error 104 even with Device_ID 1, which ties the note to the item rather than to
    // the error number.
    test_support::Job_Module_Probe probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL")));
    ASSERT_TRUE(probe.loaded());
    probe.fail("InitJob", -10, 0);
    Plot_Options options = small_plot("rgb", 360);
    options.items.push_back({"Device_ID", 1});
    const Plot_Error error = failed_plot(options);
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104);
    EXPECT_EQ(error.host().note, "");
    EXPECT_EQ(std::string(error.what()).find("note:"), std::string::npos) << error.what();
}

struct Source_Case {
    const char* paper;
    const char* source;  // empty: korva-plot's default for the paper
    int source_code;     // the print-job module's code: roll 530, save roll 256, sheet 4
};

// Names such as "A4_Sheet_P0", or just "A4_Sheet" when the source is empty; PrintToStringParamName
// builds them from this.
void PrintTo(const Source_Case& c, std::ostream* os) { *os << c.paper << (*c.source ? "_" : "") << c.source; }

class PlotSource : public Plot, public testing::WithParamInterface<Source_Case> {};

TEST_P(PlotSource, ReachesThePrintJob) {
    Plot_Options options = small_plot("rgb", 360);
    options.paper = GetParam().paper;
    // An empty source leaves korva-plot's default for the paper.
    options.source = GetParam().source;
    plot(options);
    // The defaults follow default_source: A4_Sheet takes P2 (code 4), save roll paper P1 (256),
    // roll paper P0 (530); an explicit P0 on A4 also gives 530.
    EXPECT_EQ(korva_stream::decode_stream_file(output).values.media.paper_source_code, GetParam().source_code);
}

INSTANTIATE_TEST_SUITE_P(Papers, PlotSource,
                         testing::Values(Source_Case{"A4_Sheet", "", 4}, Source_Case{"A1_Save_Roll_Paper", "", 256},
                                         Source_Case{"A1_Roll_Paper_Portrait", "", 530},
                                         Source_Case{"A4_Sheet", "P0", 530}),
                         testing::PrintToStringParamName());

TEST_F(Plot, PreviewIsAPngOfTheDecodedPicture) {
    Plot_Options options = small_plot("rgb", 360);
    options.preview = folder.path("preview.png");
    const Plot_Result result = plot(options);
    const korva_stream::Decoded_Job job = korva_stream::decode_stream_file(output);
    // The preview has the decoded picture's size, row for row.
    EXPECT_EQ(result.preview_width, job.picture.width);
    EXPECT_EQ(result.preview_height, job.picture.height);

    std::ifstream png(options.preview, std::ios::binary);
    // The PNG standard puts the signature in bytes 0 to 7 ("PNG" in bytes 1 to 3). The first
    // chunk's type "IHDR" sits in bytes 12 to 15, followed by width and height as big-endian
    // 32-bit values at 16 and 20.
    std::vector<unsigned char> head(24);
    png.read(reinterpret_cast<char*>(head.data()), 24);
    // Fails if the file is shorter than 24 bytes.
    ASSERT_TRUE(png);
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
    // Worked: bytes 00 00 01 A9 give 0x1A9 = 425.
    auto be32 = [&](int at) { return std::uint32_t(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), job.picture.width);
    EXPECT_EQ(be32(20), job.picture.height);
}

// /dev/full takes the preview as a device (written directly) and refuses every write, as a full
// disk does: the preview fails only after the plot is in place.
TEST_F(Plot, PreviewThatFailsWhileWritingNamesTheReasonAndKeepsThePlot) {
    Plot_Options options = small_plot("rgb", 360);
    options.preview = folder.path("preview.png");
    // The preview path is a link to /dev/full, so opening it succeeds and every write fails.
    fs::create_symlink("/dev/full", options.preview);
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::preview);
    // rfind(..., 0) == 0 checks that the message starts with this text; the system's reason
    // follows the final colon.
    EXPECT_EQ(std::string(error.what()).rfind("the plot is complete in " + output +
                                                  ", but the preview failed: cannot write the preview " +
                                                  options.preview + ": ",
                                              0),
              0u)
        << error.what();
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
    // The plot file stays complete and decodes.
    EXPECT_NO_THROW(korva_stream::decode_stream_file(output));
}

TEST_F(Plot, DrawingWithNothingToDrawIsRefusedAndWritesNoPlotFile) {
    Plot_Options options = small_plot("rgb", 360);
    // Only colour and weight commands, so there is nothing to draw.
    options.drawing = write_drawing("# nothing to draw\ncolor 1 2 3\nweight 2\n");
    options.preview = folder.path("preview.png");
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::drawing);
    EXPECT_NE(std::string(error.what()).find("has nothing to draw"), std::string::npos) << error.what();
    EXPECT_FALSE(fs::exists(output));
    // The preview is not written either.
    EXPECT_FALSE(fs::exists(options.preview));
}

// ---- Failures ----

TEST_F(Plot, OutputThatDoesNotOpenIsError104AndLeavesNoPlotFile) {
    // The open of the output channel fails; TearDown clears the switch.
    devmodel9_test::fail_io_open(true);
    const Plot_Error error = failed_plot(small_plot("rgb", 360));
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104);
    // The host error's message, where and detail texts, as the driver reports them.
    EXPECT_EQ(error.host().message, "Pixoria File Writer DLL load failure");
    EXPECT_EQ(error.host().text1, "RASTER_Driver::end_picture");
    EXPECT_EQ(error.host().text2, "m_plotter_io");
    EXPECT_FALSE(fs::exists(output));
    // No MX_Plotter_IO object is left alive after the failure.
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 0);
}

TEST_F(Plot, ShortWriteFailsThePlotAndRemovesThePartialFile) {
    // Writes to the output channel come up short; the plot fails as an output error and the
    // partial file is removed.
    devmodel9_test::short_io_write(2);
    const Plot_Error error = failed_plot(small_plot("rgb", 360));
    EXPECT_EQ(error.kind(), Plot_Error::Kind::output) << error.what();
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 0);
}

struct Module_Failure {
    const char* call;
    int code;
    int after;  // successful calls before the failure
    // The text expected as the host error's detail (text2).
    const char* detail;
};

// Prints for example "BandOut -15 after 20".
void PrintTo(const Module_Failure& c, std::ostream* os) { *os << c.call << ' ' << c.code << " after " << c.after; }

class PlotModuleFailure : public Plot, public testing::WithParamInterface<Module_Failure> {};

TEST_P(PlotModuleFailure, IsError104WithTheCodesTextAndLeavesNoPlotFile) {
    test_support::Job_Module_Probe probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL")));
    ASSERT_TRUE(probe.loaded());
    // The call fails with the given code on its (after + 1)th use, for example the 21st BandOut.
    probe.fail(GetParam().call, GetParam().code, GetParam().after);
    const Plot_Error error = failed_plot(small_plot("rgb", 360));
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104);
    EXPECT_EQ(error.host().text1, "RASTER_Driver::end_picture");
    EXPECT_EQ(error.host().text2, GetParam().detail);
    // No further call of that kind follows the failing one.
    EXPECT_EQ(probe.calls(GetParam().call), GetParam().after + 1);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PlotModuleFailure,
    testing::Values(Module_Failure{"InitJob", -10, 0, "An error has occurred. The cause cannot be identified."},
                    Module_Failure{"InitPage", -4, 0, "Failed to write to memory."},
                    Module_Failure{"BandOut", -15, 20, "Spooler Error"},
                    Module_Failure{"BandOut", 7, 0, "Other Error"}),
    [](const testing::TestParamInfo<Module_Failure>& info) {
        // Names such as "BandOut_after_20_minus_15" or "BandOut_after_0_7"; std::abs and "minus_"
        // keep '-' out of the test name.
        return std::string(info.param.call) + "_after_" + std::to_string(info.param.after) + "_" +
               (info.param.code < 0 ? "minus_" : "") + std::to_string(std::abs(info.param.code));
    });

TEST_F(Plot, CatalogThatDoesNotParseIsTheLoadersErrorThrownByPointer) {
    Driver_Install driver;
    driver.install_driver("korva_TR4410_en_32_9", true, false);
    // The catalog ends inside an open "Device {" block, so loading it fails with error 103 from
    // QN_Object::load.
    driver.write_file("korva_TR4410_en_32_9.DRC", "catalog 1\nDevice {\n");
    Plot_Options options = small_plot("rgb", 360);
    options.driver = driver.path("korva_TR4410_en_32_9.mqx");
    const Plot_Error error = failed_plot(options);
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 103);
    EXPECT_EQ(error.host().text1, "QN_Object::load");
    // The detail starts with "line ", as compare(0, 5, ...) checks.
    EXPECT_EQ(error.host().text2.compare(0, 5, "line "), 0) << error.host().text2;
}

struct Driver_Case {
    const char* name;
    const char* file;     // the --driver file in the test's folder
    // The second field holds a file name; its content is made only when the third field is not
    // null.
    const char* content;  // null: the file is not made
    const char* reason;
};

void PrintTo(const Driver_Case& c, std::ostream* os) { *os << c.name; }

class PlotDriverNotLoaded : public Plot, public testing::WithParamInterface<Driver_Case> {};

TEST_P(PlotDriverNotLoaded, IsASetupErrorNamingTheFileAndWhy) {
    Plot_Options options = small_plot("rgb", 360);
    // The file is written only when the case gives content, so the Missing case names a path that
    // does not exist.
    if (GetParam().content) folder.write_file(GetParam().file, GetParam().content);
    options.driver = folder.path(GetParam().file);
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::setup);
    // The whole message is compared: the driver's path, then the system's or loader's reason.
    EXPECT_EQ(std::string(error.what()), "cannot load the driver " + options.driver + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotDriverNotLoaded,
    testing::Values(Driver_Case{"Missing", "missing.mqx", nullptr, "No such file or directory"},
                    Driver_Case{"NoModule", "text.mqx", "not a module", "not a module that can be loaded"}),
    [](const testing::TestParamInfo<Driver_Case>& info) { return std::string(info.param.name); });

TEST_F(Plot, FailureBeforeTheJobLeavesAnEarlierPlotFileAlone) {
    // A file already sits at the output path before the plot.
    folder.write_file("plot.prn", "earlier plot");
    Plot_Options options = small_plot("rgb", 360);
    options.paper = "A5_Sheet";
    // A5_Sheet is not in the catalog (the usage cases show "unknown paper"), so the plot stops
    // before any job starts.
    EXPECT_EQ(failed_plot(options).kind(), Plot_Error::Kind::usage);
    std::ifstream file(output);
    // The earlier file keeps its contents unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "earlier plot");
}

TEST_F(Plot, BadDrawingFileNamesItsLineAndPlotsNothing) {
    Plot_Options options = small_plot("rgb", 360);
    options.drawing = write_drawing("clear\ncolor 1 2 3\n\n# fine so far\npolygon 1 1 2 2\n");
    const Plot_Error error = failed_plot(options);
    EXPECT_EQ(error.kind(), Plot_Error::Kind::drawing);
    // Checks the prefix: the drawing's path followed by the three characters ":5:".
    EXPECT_EQ(std::string(error.what()).compare(0, options.drawing.size() + 3, options.drawing + ":5:"), 0)
        << error.what();
    EXPECT_FALSE(fs::exists(output));
}

// ---- The drawing format ----

struct Bad_Line {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

void PrintTo(const Bad_Line& c, std::ostream* os) { *os << c.name; }

class DrawingFormatError : public testing::TestWithParam<Bad_Line> {};

TEST_P(DrawingFormatError, NamesTheLineAndTheFault) {
    // Parses from memory; "d.kpd" is the name used in messages.
    std::istringstream text(GetParam().text);
    try {
        parse_drawing(text, "d.kpd");
        // Reached only when parse_drawing does not throw.
        FAIL() << "parsed";
    } catch (const Drawing_Error& error) {
        EXPECT_EQ(error.line(), std::uint64_t(GetParam().line));
        EXPECT_NE(error.what_text().find(GetParam().message), std::string::npos) << error.what_text();
    }
}

// Adjacent literals such as "\xEF\xBB\xBF" "clear" end a hex escape before a letter that is itself
// a hex digit. The NUL case is built with explicit length 17, which keeps the NUL and leaves out
// the final newline. Counts over 999 are shown with commas.
INSTANTIATE_TEST_SUITE_P(
    Faults, DrawingFormatError,
    testing::Values(Bad_Line{"UnknownCommand", "clear\nfoo 1 2\n", 2, "unknown command 'foo'"},
                    Bad_Line{"CommandsAreLowerCase", "Clear\n", 1, "unknown command 'Clear'"},
                    Bad_Line{"BinaryGarbage", "\x01\xff\xfe binary\n", 1, "a control byte \\x01 at column 1"},
                    // A NUL is shown, not taken as the end of the message; also in a comment.
                    Bad_Line{"NulInAComment", std::string("clear\nclear # a\0b\n", 17), 2,
                             "a control byte \\x00 at column 10"},
                    Bad_Line{"EscapeInACommand", "clear\x1b[2J\n", 1, "a control byte \\x1B at column 6"},
                    Bad_Line{"DeleteByte", "dot 1 2\x7f\n", 1, "a control byte \\x7F at column 8"},
                    Bad_Line{"ByteOrderMarkOnALaterLine", "clear\n\xEF\xBB\xBF" "clear\n", 2,
                             "unknown command '\\xEF\\xBB\\xBFclear'"},
                    // What a terminal would not show as it is is echoed as \xNN, a long word cut.
                    Bad_Line{"CommandWithAControlCharacter", "\xC2\x85" "dot 1 2\n", 1,
                             "unknown command '\\xC2\\x85dot'"},
                    Bad_Line{"NumberWithADirectionMark", "dot 1\xE2\x80\xAE 2\n", 1,
                             "'1\\xE2\\x80\\xAE' is not a number"},
                    Bad_Line{"NumberNotUtf8", "dot 1 \xFF\n", 1, "'\\xFF' is not a number"},
                    Bad_Line{"ComponentWithAnInvisibleMark", "color 1\xE2\x80\x8B 0 0\n", 1,
                             "'1\\xE2\\x80\\x8B' is not a number"},
                    Bad_Line{"LongWordIsCut", "dot " + std::string(1000, '9') + "x 2\n", 1,
                             "... (1,001 bytes)' is not a number"},
                    Bad_Line{"ManyNumbersCounted", "strip" + [] {
                        // The numbers " 1" repeated 1001 times, an odd count that strip refuses.
                        std::string numbers;
                        for (int i = 0; i < 1001; ++i) numbers += " 1";
                        return numbers;
                    }() + "\n", 1, "strip takes pairs of numbers, found 1,001 numbers"},
                    Bad_Line{"LineLongerThanTheLimit", "clear\n" + std::string(max_line_bytes + 1, ' ') + "\n", 2,
                             "the line is longer than 1,048,576 bytes"},
                    Bad_Line{"ClearWithArgument", "clear now\n", 1, "clear takes no arguments"},
                    Bad_Line{"ColourOfTwoComponents", "color 1 2\n", 1, "color takes 3 numbers"},
                    Bad_Line{"ColourComponentAbove255", "color 256 0 0\n", 1, "from 0 to 255"},
                    Bad_Line{"ColourComponentWithFraction", "color 1.5 0 0\n", 1, "from 0 to 255"},
                    Bad_Line{"PolygonOfTwoPoints", "# c\n\npolygon 1 2 3 4\n", 3, "at least 3 points"},
                    Bad_Line{"StripWithOddNumbers", "strip 1 2 3 4 5 6 7\n", 1, "pairs of numbers"},
                    Bad_Line{"LineOfNoWidth", "line 0 0 1 1 0\n", 1, "width must be greater than 0"},
                    Bad_Line{"LineWithoutWidth", "line 0 0 1 1\n", 1, "line takes 5 numbers"},
                    Bad_Line{"NumberWithExponent", "dot 1e3 2\n", 1, "'1e3' is not a number"},
                    Bad_Line{"NotANumber", "dot nan 2\n", 1, "'nan' is not a number"},
                    Bad_Line{"NumberWithTwoPoints", "dot 1..2 2\n", 1, "'1..2' is not a number"},
                    Bad_Line{"CoordinateOutOfRange", "dot 1 200000\n", 1, "out of range"},
                    Bad_Line{"NegativeWeight", "weight -1\n", 1, "the weight must be greater than 0"}),
    [](const testing::TestParamInfo<Bad_Line>& info) { return std::string(info.param.name); });

TEST(DrawingFormat, CommentsBlankLinesAndLayoutAreIgnored) {
    // Mixes a leading comment, a blank line, indentation, a tab, a trailing comment and numbers
    // with a sign or a bare point.
    std::istringstream text("# title\n\n  clear   # start\ncolor 10 20 30\n\tdot -1.5 +2\nline .5 1 2 3. 0.25\n");
    const Drawing drawing = parse_drawing(text, "d.kpd");
    // Comments and blank lines produce no command, so four remain.
    ASSERT_EQ(drawing.commands.size(), 4u);
    EXPECT_EQ(drawing.commands[0].kind, Command_Kind::clear);
    EXPECT_EQ(drawing.commands[0].line, 3u);
    EXPECT_EQ(drawing.commands[1].rgb[2], 30);
    // "-1.5" and "+2" parse, and the tab before "dot" is layout.
    EXPECT_EQ(drawing.commands[2].points[0].x, -1.5);
    EXPECT_EQ(drawing.commands[2].points[0].y, 2.0);
    EXPECT_EQ(drawing.commands[3].kind, Command_Kind::line);
    // ".5" and "3." are accepted as 0.5 and 3.0.
    EXPECT_EQ(drawing.commands[3].points[0].x, 0.5);
    EXPECT_EQ(drawing.commands[3].points[1].y, 3.0);
    EXPECT_EQ(drawing.commands[3].value, 0.25);
    EXPECT_EQ(drawing.commands[3].line, 6u);
}

TEST(DrawingFormat, ByteOrderMarkAtTheStartAndALineOfTheLimitAreAccepted) {
    // "dot 1 2" is 7 bytes, and the max_line_bytes - 7 spaces after it make a line of exactly the
    // limit. The first line ends in CRLF and the last has no newline; the split literal keeps 'c'
    // out of the escape.
    std::istringstream text("\xEF\xBB\xBF" "clear\r\ndot 1 2" + std::string(max_line_bytes - 7, ' ') + "\nclear");
    const Drawing drawing = parse_drawing(text, "d.kpd");
    // The byte order mark at the very start is not read as part of a command.
    ASSERT_EQ(drawing.commands.size(), 3u);
    EXPECT_EQ(drawing.commands[0].kind, Command_Kind::clear);
    EXPECT_EQ(drawing.commands[1].line, 2u);
    EXPECT_EQ(drawing.commands[2].line, 3u);
}

TEST(DrawingFormat, FilesThatAreNoDrawingsFailEarlyNamingWhy) {
    try {
        // A folder is refused by name before any reading.
        read_drawing("/tmp");
        ADD_FAILURE() << "a folder was read";
    } catch (const Drawing_Error& error) {
        EXPECT_STREQ(error.what(), "/tmp: a folder, not a drawing file");
    }
    // An endless line stops at the limit rather than at the end of the memory.
    try {
        read_drawing("/dev/zero");
        ADD_FAILURE() << "/dev/zero was read";
    } catch (const Drawing_Error& error) {
        EXPECT_STREQ(error.what(), "/dev/zero:1: the line is longer than 1,048,576 bytes");
    }
}

TEST(DrawingFormat, ErrorNamesLineNumbersBeyond32Bits) {
    // 5,000,000,000 exceeds 4,294,967,295, the largest 32-bit unsigned value.
    const Drawing_Error error("d.kpd", 5000000000ULL, "unknown command 'x'");
    EXPECT_STREQ(error.what(), "d.kpd:5000000000: unknown command 'x'");
    EXPECT_EQ(error.line(), 5000000000ULL);
}

TEST(DrawingFormat, SampleDrawingParses) {
    // KORVA_SOURCE_DIR comes from the build, which locates the sample in the source tree.
    const Drawing drawing = read_drawing(std::string(KORVA_SOURCE_DIR) + "/samples/test-chart.kpd");
    EXPECT_GT(drawing.commands.size(), 100u);
}

// ---- Renderer ----

struct Conversion {
    double mm;
    double dpi;
    int points;
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.mm << " mm at " << c.dpi << " dpi"; }

class MillimetresToPoints : public testing::TestWithParam<Conversion> {};

TEST_P(MillimetresToPoints, RoundToTheNearestPoint) {
    // The same value is used on both axes, and both must round alike.
    EXPECT_EQ(to_device({GetParam().mm, GetParam().mm}, GetParam().dpi).x, GetParam().points);
    EXPECT_EQ(to_device({GetParam().mm, GetParam().mm}, GetParam().dpi).y, GetParam().points);
}

// Worked: 0.0352 * 360 / 25.4 = 0.499 gives 0 and 0.0353 gives 0.5003, so 1; 841 mm gives 11919.7,
// so 11920; -2.54 mm gives -36; 1219.2 mm at 720 dpi gives 34560.
INSTANTIATE_TEST_SUITE_P(Table, MillimetresToPoints,
                         testing::Values(Conversion{25.4, 360, 360}, Conversion{25.4, 720, 720},
                                         Conversion{0, 720, 0}, Conversion{-2.54, 360, -36},
                                         Conversion{0.0352, 360, 0}, Conversion{0.0353, 360, 1},
                                         Conversion{841, 360, 11920}, Conversion{1219.2, 720, 34560}),
                         [](const testing::TestParamInfo<Conversion>& info) {
                             // PrintTo gives "0.0352 mm at 360 dpi", which becomes
                             // "0_0352_mm_at_360_dpi"; a minus becomes "Minus", as in
                             // "Minus2_54_mm_at_360_dpi".
                             std::string name;
                             for (char ch : testing::PrintToString(info.param))
                                 name += ch == '-' ? "Minus"
                                         : std::isalnum(static_cast<unsigned char>(ch)) ? std::string(1, ch)
                                                                                         : "_";
                             return name;
                         });

TEST(Renderer, NearestPaletteIndexTakesTheLowestIndexOnATie) {
    MX_Palette palette;  // all entries black
    // Entries 5 and 9 hold the same colour, so they always tie.
    palette.entry_for_write(5) = MX_Palette_Color{0, 0, 250, 255};
    palette.entry_for_write(9) = MX_Palette_Color{0, 0, 250, 255};
    palette.entry_for_write(7) = MX_Palette_Color{255, 255, 255, 255};
    // Whenever the tied pair wins, the lower index, 5, is the answer.
    EXPECT_EQ(nearest_palette_index(palette, 255, 0, 0), 5);
    // All the black entries tie for black, and index 0 is the lowest.
    EXPECT_EQ(nearest_palette_index(palette, 0, 0, 0), 0);
    EXPECT_EQ(nearest_palette_index(palette, 200, 220, 240), 7);
    // host_color packs red into the highest of the three bytes, the layout of_value reads for RGB.
    EXPECT_EQ(host_color(0x12, 0x34, 0x56), 0x123456u);
}

// ---- Options and the command line ----

TEST(PlotText, Utf8AndWideTextsConvertBothWaysAndBrokenBytesBecomeReplacements) {
    const std::string text = "Pl\xc3\xa4ne \xe2\x82\xac \xf0\x9d\x84\x9e";
    // The four-byte sequence comes back as one wide character, 0x1D11E, and narrow restores the
    // original bytes exactly.
    EXPECT_EQ(widen(text), std::wstring(L"Pl\u00e4ne \u20ac ") + wchar_t(0x1D11E));
    EXPECT_EQ(narrow(widen(text)), text);
    // A lone 0xFF and a cut-off 0xC3 each become one replacement; the split literal keeps 'b' out
    // of the hex escape.
    EXPECT_EQ(widen("a\xff" "b\xc3"), L"a\ufffd" L"b\ufffd");
    // Each byte of the overlong form is replaced on its own, which gives two replacements.
    EXPECT_EQ(widen("\xc0\xaf"), L"\ufffd\ufffd");  // an overlong '/'
}

TEST(PlotDefaults, SourceFollowsThePaperName) {
    // These defaults are the sources PlotSource expects when no source is given.
    EXPECT_EQ(default_source("A1_Save_Roll_Paper"), "P1");
    EXPECT_EQ(default_source("A1_Roll_Paper_Portrait"), "P0");
    EXPECT_EQ(default_source("A4_Sheet"), "P2");
    EXPECT_EQ(default_source("User-defined_Size"), "P0");
}

TEST(PlotDefaults, DriverIsInTheHostFolderOfTheBuild) {
    // The built path is normalized lexically before comparison; the default path is compared as
    // given.
    EXPECT_EQ(fs::path(default_driver_path()), fs::path(built_plugin).lexically_normal());
}

class CommandLine : public Plot {
protected:
    int run(const std::vector<std::string>& args) {
        // Both streams are emptied so each run's output can be checked alone.
        out.str("");
        err.str("");
        return run_command_line(args, out, err);
    }
    std::vector<std::string> base() {
        // The drawing comes last as the one positional argument; each call rewrites drawing.kpd.
        return {"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, write_drawing(small_drawing)};
    }
    std::ostringstream out, err;
};

TEST_F(CommandLine, PlotsWithPreviewAndReportsWhereTheyAre) {
    std::vector<std::string> args = base();
    const std::string preview = folder.path("sample.png");
    args.insert(args.end(), {"--preview=" + preview, "--mode", "grey", "--item", "RASTER_RGB_Back_Color=0xFFFFFF"});
    ASSERT_EQ(run(args), exit_ok) << err.str();
    // The report goes where the messages go: the plot file may be stdout.
    EXPECT_EQ(out.str(), "");
    // The report goes to err and starts with "plotted ".
    EXPECT_EQ(err.str().rfind("plotted ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(output), std::string::npos);
    EXPECT_NE(err.str().find("preview: " + preview), std::string::npos);
    // Every count in one form, as the rows of a cut copy are written: "3,495,212 bytes, 11,836 rows".
    const std::regex report("plotted .* on A4_Sheet at 360 dpi \\(grey\\): " + output +
                            ", [1-9][0-9]{0,2}(,[0-9]{3})+ bytes, [1-9],[0-9]{3} rows\n"
                            "preview: " + preview + ", [1-9],[0-9]{3} x [1-9],[0-9]{3} pixels\n");
    // regex_match must cover the whole of err, so nothing else may be written there.
    EXPECT_TRUE(std::regex_match(err.str(), report)) << err.str();
    EXPECT_TRUE(fs::exists(preview));
}

struct Usage_Case {
    const char* name;
    std::vector<std::string> extra;
    const char* message;
};

void PrintTo(const Usage_Case& c, std::ostream* os) { *os << c.name; }

class CommandLineUsage : public CommandLine, public testing::WithParamInterface<Usage_Case> {};

TEST_P(CommandLineUsage, IsRefusedWithAClearMessageAndStatus2) {
    std::vector<std::string> args = base();
    // The case's arguments come after the base ones, so a second positional argument is a second
    // drawing.
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    // exit_usage is the status 2 of the test's name.
    EXPECT_EQ(run(args), exit_usage);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    // A refused command line never makes the plot file.
    EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    testing::Values(Usage_Case{"UnknownOption", {"--colour", "red"}, "unknown option '--colour'"},
                    Usage_Case{"ResolutionNotOffered", {"--dpi", "300"}, "--dpi takes 360 or 720"},
                    Usage_Case{"ResolutionNotANumber", {"--dpi", "3x"}, "--dpi takes a whole number"},
                    Usage_Case{"UnknownMode", {"--mode", "cmyk"}, "unknown mode 'cmyk'"},
                    Usage_Case{"NoCopies", {"--copies", "0"}, "--copies takes 1 or more"},
                    Usage_Case{"UnknownSource", {"--source", "P3"}, "unknown source 'P3'"},
                    Usage_Case{"PaperNotInTheCatalog", {"--paper", "A5_Sheet"}, "unknown paper 'A5_Sheet'"},
                    Usage_Case{"ItemWithoutValue", {"--item", "Device_ID"}, "--item takes NAME=VALUE"},
                    Usage_Case{"ItemNotInTheCatalog", {"--item", "Colour=1"}, "unknown custom item 'Colour'"},
                    Usage_Case{"ItemOutOfRange", {"--item", "FeedOffset_360=71"}, "from -70 to 70, not 71"},
                    Usage_Case{"BooleanItemNotZeroOrOne", {"--item", "RASTER_ChangeColor=2"}, "from 0 to 1, not 2"},
                    Usage_Case{"ItemValueNotANumber", {"--item", "Device_ID=one"}, "not a 32-bit whole number"},
                    Usage_Case{"TwoDrawings", {"second.kpd"}, "more than one drawing"},
                    // Short options are no drawing's name.
                    Usage_Case{"UnknownShortOption", {"-V"}, "unknown option '-V'"},
                    Usage_Case{"ShortOptionWithAValue", {"-o", "media=A4"}, "unknown option '-o'"},
                    Usage_Case{"OptionWithoutValue", {"--preview"}, "--preview needs a value"}),
    [](const testing::TestParamInfo<Usage_Case>& info) { return std::string(info.param.name); });

TEST(CommandLineParse, DrawingWhoseNameStartsWithADashFollowsTwoDashes) {
    // "--" ends the options, so a following name that starts with a dash is taken as the drawing.
    EXPECT_EQ(parse_command_line({"--paper", "A4_Sheet", "--output", "a.prn", "--", "-chart.kpd"}).drawing,
              "-chart.kpd");
}

struct Missing_File_Case {
    const char* name;
    const char* option;  // the option that names the missing file; null: the drawing
    const char* message;  // what follows the file's name
};

void PrintTo(const Missing_File_Case& c, std::ostream* os) { *os << c.name; }

class CommandLineMissingFile : public CommandLine, public testing::WithParamInterface<Missing_File_Case> {};

TEST_P(CommandLineMissingFile, IsNamedWithTheSystemsReason) {
    const std::string missing = folder.path("missing");
    // The base arguments without a drawing.
    std::vector<std::string> args = {"--paper", "A4_Sheet", "--output", output, "--driver", built_plugin};
    // With an option, the missing file goes to that option and a real drawing is added; without
    // one, the missing file is the drawing itself.
    if (GetParam().option) args.insert(args.end(), {GetParam().option, missing});
    args.push_back(GetParam().option ? write_drawing(small_drawing) : missing);
    // A missing file is a failure (exit_failed), not a usage error.
    EXPECT_EQ(run(args), exit_failed);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(missing), std::string::npos) << err.str();
    // The system's reason follows the file's name after a colon and ends the line.
    EXPECT_NE(err.str().find(": No such file or directory\n"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommandLineMissingFile,
    testing::Values(Missing_File_Case{"Drawing", nullptr, "cannot open the drawing file"},
                    Missing_File_Case{"Configuration", "--config", "cannot read the configuration file"},
                    Missing_File_Case{"Driver", "--driver", "cannot load the driver"}),
    [](const testing::TestParamInfo<Missing_File_Case>& info) { return std::string(info.param.name); });

TEST_F(CommandLine, DrawingThatMayNotBeReadNamesTheSystemsReason) {
    // Root reads every file.
    if (test_support::ran_as_ordinary_user()) return;
    const std::string drawing = write_drawing(small_drawing);
    // Mode 0 removes every permission from the drawing.
    chmod(drawing.c_str(), 0);
    EXPECT_EQ(run({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, drawing}), exit_failed);
    EXPECT_NE(err.str().find("cannot open the drawing file: Permission denied"), std::string::npos) << err.str();
}

TEST_F(CommandLine, MissingOutputIsAUsageError) {
    // Neither --driver nor --output is given; the message names --output FILE.
    EXPECT_EQ(run({"--paper", "A4_Sheet", write_drawing(small_drawing)}), exit_usage);
    EXPECT_NE(err.str().find("--output FILE"), std::string::npos) << err.str();
}

TEST_F(CommandLine, HelpPrintsTheUsage) {
    // Help goes to out, not err, with status exit_ok.
    EXPECT_EQ(run({"--help"}), exit_ok);
    EXPECT_NE(out.str().find("usage: korva-plot"), std::string::npos);
}

// A file's name may hold bytes that a terminal does not show as they are, or that turn the rest of
// the line around: messages and the report write them as \xNN, as they write the files' text.
TEST_F(CommandLine, FileNamesThatWouldNotShowAreEscapedInMessagesAndTheReport) {
    // The drawing's only line, "bogus", fails, so the message must name the file with its bytes
    // escaped.
    const std::string turned = write_drawing("bogus\n", "d\xE2\x80\xAEx.kpd");
    EXPECT_EQ(run({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, turned}), exit_failed);
    EXPECT_EQ(err.str(), "korva-plot: " + folder.path("d\\xE2\\x80\\xAEx.kpd") + ":1: unknown command 'bogus'\n");

    folder.write_file("c\xFFx.cfg", "paper A9_Sheet\n");
    EXPECT_EQ(run({"--driver", built_plugin, "--config", folder.path("c\xFFx.cfg"), "--output", output,
                   write_drawing(small_drawing)}),
              exit_failed);
    // Checks the prefix of err; the escaped configuration path comes first.
    EXPECT_EQ(err.str().rfind("korva-plot: " + folder.path("c\\xFFx.cfg") + ":1: unknown paper 'A9_Sheet'", 0), 0u)
        << err.str();

    // A valid drawing under a name with such bytes plots, and the success report escapes them too.
    const std::string next_line = write_drawing(small_drawing, "d\xC2\x85.kpd");
    ASSERT_EQ(run({"--driver", built_plugin, "--paper", "A4_Sheet", "--output", output, next_line}), exit_ok)
        << err.str();
    EXPECT_EQ(err.str().rfind("plotted " + folder.path("d\\xC2\\x85.kpd") + " on A4_Sheet", 0), 0u) << err.str();
}

TEST_F(CommandLine, HostErrorIsPrintedWithItsTextsAndStatus1) {
    // The same switch as in the output-open test; here the command line prints the error's texts
    // and exits with status 1.
    devmodel9_test::fail_io_open(true);
    EXPECT_EQ(run(base()), exit_failed);
    EXPECT_NE(err.str().find("error 104: Pixoria File Writer DLL load failure"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("where: RASTER_Driver::end_picture"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("detail: m_plotter_io"), std::string::npos) << err.str();
}

}  // namespace
