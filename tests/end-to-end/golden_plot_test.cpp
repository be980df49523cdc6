// Golden plots (docs/golden-plots.md): a table of small plots through the built plug-in whose
// command stream and decoded picture keep the checksums committed in golden/expected.txt. Each
// case's stream is committed too (golden/streams/), so that a failure shows the decoded
// difference: the job values and pixels that changed, with the pictures written into the build.
// KORVA_UPDATE_GOLDEN=1 rewrites the expected values instead of comparing them.
#include <gtest/gtest.h>

#include <command_stream.h>
#include <png_writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver_install.h"
#include "plot.h"

namespace fs = std::filesystem;
using namespace korva_plot;

namespace {

// Built from the source directory, so the expected values and the committed streams are read from,
// and during an update written into, the source tree rather than the build tree.
const std::string golden_dir = std::string(KORVA_SOURCE_DIR) + "/tests/end-to-end/golden";
const std::string expected_file = golden_dir + "/expected.txt";
// Where a failure or an update leaves the decoded pictures to look at.
const std::string pictures_dir = std::string(KORVA_BUILD_DIR) + "/tests/golden-plots";

// The drawings and the page each is made for, in millimetres.
struct Page {
    const char* drawing;
    float width, height;
};
// Each drawing is plotted onto an area from 0 to its page width and 0 to its page height in
// millimetres, e.g. shapes on a 30 x 20 mm area.
constexpr Page shapes{"shapes.kpd", 30, 20}, patches{"patches.kpd", 40, 12}, dots{"dots.kpd", 8, 6};

constexpr long white = 0xFFFFFF;
// Colour items hold red in the low byte and blue in the high one: 0xCC9966 is 0x66 = 102 red, 0x99
// = 153 green, 0xCC = 204 blue. Likewise 0x0000FF below is red and 0x1E140A is 10 20 30.
constexpr long bluish = 0xCC9966;  // red 102, green 153, blue 204

// One row of the table. Its name serves as the gtest name, the key in expected.txt and the stem of
// its stream and picture files, so names must be unique and made only of letters, digits and
// underscores.
struct Golden_Case {
    const char* name;
    Page page;
    // One of "rgb", "indexed", "grey" or "mono" in this table; together with dpi it picks what
    // plot() asks the driver for.
    const char* mode;
    int dpi;
    const char* paper;  // its source follows from the name (Roll P0, Save_Roll P1, Sheet P2)
    std::vector<Custom_Item> items;  // in place of the catalog's defaults, which the configuration holds
    // Also copied above the case's line in expected.txt, printed after an update and put at the
    // head of a failure report.
    const char* look_for;  // what the decoded picture shows, for whoever looks at it
};

// gtest calls this to print a parameter, so messages show the case name instead of a byte dump of
// the struct.
void PrintTo(const Golden_Case& c, std::ostream* out) { *out << c.name; }

// Colour substitution row 1: red becomes 10 20 30, a colour that no palette entry holds.
const std::vector<Custom_Item> red_to_dark_blue{{"RASTER_RGB_Back_Color", white},
                                                {"RASTER_ChangeColor", 1},
                                                {"RASTER_ConvertColor1", 1},
                                                {"RASTER_RGB_Compare1_IndexColor", 0x0000FF},
                                                {"RASTER_RGB_Swap1_IndexColor", 0x1E140A}};

// The order here is the order of lines in expected.txt, since write_expected walks this array
// rather than the map.
const Golden_Case golden_cases[] = {
    {"rgb_360_sheet_shapes", shapes, "rgb", 360, "A4_Sheet", {},
     "the shapes in their colours on white; a dot is one pixel"},
    {"rgb_720_sheet_shapes", shapes, "rgb", 720, "A4_Sheet", {},
     "the 360 dpi shapes at twice the pixels, filled in blocks of 4 x 4: each shape one pixel wider left "
     "and below, two right and above"},
    {"indexed_360_sheet_shapes", shapes, "indexed", 360, "A4_Sheet", {},
     "black page (the background), the black line lost in it; 128 grey as 126, 200 120 40 as 204 102 51, "
     "20 20 20 as 21"},
    {"indexed_720_sheet_shapes_white", shapes, "indexed", 720, "A4_Sheet", {{"RASTER_RGB_Back_Color", white}},
     "white page; the colours of indexed_360_sheet_shapes"},
    {"grey_360_sheet_shapes_white", shapes, "grey", 360, "A4_Sheet", {{"RASTER_RGB_Back_Color", white}},
     "white page; red 76, cyan 178, green 150, blue 28, yellow 226, magenta 104, 126 for 128 grey and 200 120 40"},
    {"grey_720_sheet_shapes", shapes, "grey", 720, "A4_Sheet", {},
     "black page; the greys of grey_360_sheet_shapes, the white line white, the black line lost"},
    {"mono_360_sheet_shapes_white", shapes, "mono", 360, "A4_Sheet", {{"RASTER_RGB_Back_Color", white}},
     "white page; only the black line and the black dot print black (20 20 20 prints white)"},
    {"mono_720_sheet_shapes", shapes, "mono", 720, "A4_Sheet", {},
     "every shape black on white, the white line too; the black line and dot print white"},
    {"rgb_360_roll_patches", patches, "rgb", 360, "A4_Roll_Paper_Portrait", {},
     "the sixteen patches in their colours on white; the white patch invisible"},
    {"indexed_360_roll_patches_white", patches, "indexed", 360, "A4_Roll_Paper_Portrait",
     {{"RASTER_RGB_Back_Color", white}},
     "white page; 128 as 126, 1 1 1 as black, 254 254 254 as white, 200 120 40 as 204 102 51, 20 20 20 as "
     "21, 250 0 0 as red"},
    {"grey_360_roll_patches_white", patches, "grey", 360, "A4_Roll_Paper_Portrait", {{"RASTER_RGB_Back_Color", white}},
     "white page; top row 76 150 28 178 104 226 255 0; bottom row 126 0 255 126 21 92 143 76"},
    {"mono_360_roll_patches_white", patches, "mono", 360, "A4_Roll_Paper_Portrait", {{"RASTER_RGB_Back_Color", white}},
     "white page; only the black patch black (1 1 1 prints white)"},
    {"mono_360_roll_patches", patches, "mono", 360, "A4_Roll_Paper_Portrait", {},
     "white page; every patch black but the black one, which prints white"},
    {"grey_720_save_roll_patches_bluish", patches, "grey", 720, "A3_Save_Roll_Paper",
     {{"RASTER_RGB_Back_Color", bluish}},
     "page grey 143 (the background 102 153 204), the 102 153 204 patch lost in it; the others as in "
     "grey_360_roll_patches_white"},
    {"indexed_720_save_roll_patches_bluish", patches, "indexed", 720, "A3_Save_Roll_Paper",
     {{"RASTER_RGB_Back_Color", bluish}},
     "page 102 153 204, its patch lost in it; the others as in indexed_360_roll_patches_white"},
    {"rgb_720_save_roll_patches_bluish", patches, "rgb", 720, "A3_Save_Roll_Paper", {{"RASTER_RGB_Back_Color", bluish}},
     "white page: the background item does not colour an RGB page"},
    {"rgb_360_sheet_dots", dots, "rgb", 360, "A4_Sheet", {},
     "one pixel a dot; of the corners only the top left (the bottom row and right column of points are not"
     " sent); no red dot; three green pixels"},
    {"rgb_720_sheet_dots", dots, "rgb", 720, "A4_Sheet", {},
     "4 x 4 blocks; left corners, one column of the right ones; red at the left, bottom and top edges, not"
     " right; green 7 x 5; white hole in the black square"},
    {"mono_720_roll_dots_white", dots, "mono", 720, "A4_Roll_Paper_Portrait", {{"RASTER_RGB_Back_Color", white}},
     "only the black corner blocks and the black square print, the white dot a 4 x 4 hole in it"},
    {"indexed_720_save_roll_dots", dots, "indexed", 720, "A3_Save_Roll_Paper", {},
     "black page, the black dots and square lost in it; the other blocks of rgb_720_sheet_dots, green as 0 153 0"},
    {"rgb_360_save_roll_shapes", shapes, "rgb", 360, "A4_Save_Roll_Paper", {},
     "the picture of rgb_360_sheet_shapes; save-roll values in the stream"},
    {"indexed_360_sheet_patches_substitution", patches, "indexed", 360, "A4_Sheet", red_to_dark_blue,
     "red and 250 0 0 print 10 20 30 (the substitution's colour, in no palette entry); the rest as in "
     "indexed_360_roll_patches_white"},
    {"rgb_360_sheet_patches_substitution", patches, "rgb", 360, "A4_Sheet", red_to_dark_blue,
     "the picture of rgb_360_roll_patches: the substitution does not touch drawn shapes in RGB"},
    {"rgb_720_roll_shapes_job_items", shapes, "rgb", 720, "A4_Roll_Paper_Portrait",
     {{"PaperKindMode", 5}, {"CartrigeOpt", 2}, {"ColorCorrectMode", 1}, {"GammaMode_720", 2},
      {"BothSideProcess_720", 1}, {"CutAdjustMode_720", 1}, {"FeedOffset_720", -15}, {"InkDensity_720", 20},
      {"PathDelayTime_720", 7}, {"PaperThick_720", 3}, {"VacuumIndex_720", 2}},
     "the picture of rgb_720_sheet_shapes; other media, settings, mode and page values"},
    {"rgb_360_roll_shapes_device_1", shapes, "rgb", 360, "A4_Roll_Paper_Landscape",
     {{"Device_ID", 1}, {"FeedOffset_360", 40}, {"InkDensity_360", -30}},
     "the picture of rgb_360_sheet_shapes; the paper values of device variant 1"},
};

// ---- Checksums and the expected values ----

// FNV-1a, 64 bits.
class Fnv64 {
public:
    void add(const std::uint8_t* data, std::size_t size) {
        // FNV-1a: each byte is XORed in, then multiplied by the 64-bit prime, with unsigned
        // wraparound modulo 2^64.
        for (std::size_t i = 0; i < size; ++i) m_hash = (m_hash ^ data[i]) * 0x100000001B3ull;
    }
    void add_u32(std::uint32_t value) {
        // Bytes are taken low first, so the checksum of a size is the same on any host byte order;
        // e.g. 425 feeds A9 01 00 00.
        const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                       std::uint8_t(value >> 24)};
        add(bytes, 4);
    }
    std::string hex() const {
        std::ostringstream text;
        // Zero-padded to 16 hex digits, so every sum has the same width in expected.txt and
        // compares as text.
        text << std::hex << std::setw(16) << std::setfill('0') << m_hash;
        return text.str();
    }

private:
    // The FNV offset basis: with no bytes added, hex() gives cbf29ce484222325.
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

// The five values of one case's line in expected.txt.
struct Golden_Values {
    std::size_t stream_bytes = 0;
    std::string stream_sum;
    std::uint32_t width = 0, height = 0;
    std::string picture_sum;  // over the width and height (u32, little-endian) and the pixels
    // All five fields must match; the same test decides both whether an update is CHANGED and
    // whether a comparison passes.
    bool operator==(const Golden_Values& o) const {
        return stream_bytes == o.stream_bytes && stream_sum == o.stream_sum && width == o.width &&
               height == o.height && picture_sum == o.picture_sum;
    }
};

// Covers only the bytes, not the length, which is kept separately as stream_bytes.
std::string stream_sum(const std::vector<std::uint8_t>& stream) {
    Fnv64 sum;
    sum.add(stream.data(), stream.size());
    return sum.hex();
}

// Width and height go into the picture sum before the pixels, so a 2 x 3 and a 3 x 2 picture with
// the same pixel bytes still get different sums.
Golden_Values values_of(const std::vector<std::uint8_t>& stream, const korva_stream::Picture& picture) {
    Fnv64 sum;
    sum.add_u32(picture.width);
    sum.add_u32(picture.height);
    sum.add(picture.rgb.data(), picture.rgb.size());
    return {stream.size(), stream_sum(stream), picture.width, picture.height, sum.hex()};
}

// The one-line form used in update output and in the failure report.
std::string describe(const Golden_Values& v) {
    return "stream " + std::to_string(v.stream_bytes) + " bytes " + v.stream_sum + ", picture " +
           std::to_string(v.width) + " x " + std::to_string(v.height) + " " + v.picture_sum;
}

// expected.txt: "# " comment lines, then one line a case: name, stream bytes, stream checksum,
// picture width, height and checksum.
std::map<std::string, Golden_Values> read_expected() {
    std::map<std::string, Golden_Values> values;
    // If the file is missing, no line is read and the map stays empty, so every case then fails
    // with "no expected values".
    std::ifstream file(expected_file);
    std::string line;
    while (std::getline(file, line)) {
        // Only a '#' in the first column marks a comment; an indented one is parsed as data and
        // lands under a malformed key.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        Golden_Values v;
        // Fields after the sixth are ignored. A malformed line or a second line for a name is kept
        // under a key no case has, so ExpectedFileListsEachCaseOnce reports it instead of it
        // vanishing; emplace keeps the first line's values.
        if (!(fields >> name >> v.stream_bytes >> v.stream_sum >> v.width >> v.height >> v.picture_sum))
            values["malformed line: " + line] = v;
        else if (!values.emplace(name, v).second)
            values["second line of " + name] = v;
    }
    return values;
}

// Answers false when the file could not be written.
bool write_expected(const std::map<std::string, Golden_Values>& values) {
    // Opening truncates the file, so the header and every case are written anew each time.
    std::ofstream file(expected_file);
    file << "# Golden plots: per case of tests/end-to-end/golden_plot_test.cpp the command stream's size\n"
            "# and FNV-1a 64 checksum, and the decoded picture's width, height and FNV-1a 64 checksum (of\n"
            "# the width and height as u32 little-endian, then the pixels). Written by KORVA_UPDATE_GOLDEN=1;\n"
            "# a change is committed with its reason, after looking at the decoded pictures\n"
            "# (docs/golden-plots.md). Above each case's line: what its picture shows.\n";
    for (const Golden_Case& c : golden_cases) {
        const auto found = values.find(c.name);
        // Only case names are written, so malformed and duplicate entries and names of removed
        // cases drop out of the file. Cases not run in this update keep the values read at the
        // start.
        if (found == values.end()) continue;
        const Golden_Values& v = found->second;
        file << "\n# " << c.name << ": " << c.look_for << "\n"
             << c.name << ' ' << v.stream_bytes << ' ' << v.stream_sum << ' ' << v.width << ' ' << v.height << ' '
             << v.picture_sum << '\n';
    }
    file.close();
    // Checking after close catches a failed flush as well as a file that could not be opened.
    return !file.fail();
}

bool updating() {
    const char* update = std::getenv("KORVA_UPDATE_GOLDEN");
    // Only the exact value "1" turns updating on; "true" or "yes" do not.
    return update && std::string(update) == "1";
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector. Its sum is then the offset basis, which
    // makes the reference check fail.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Creates the parent directories first, so a new case's stream can be written into a
    // golden/streams directory that does not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string reference_stream(const Golden_Case& c) { return golden_dir + "/streams/" + c.name + ".prn"; }

// ---- The decoded difference ----

template <class Values>
std::vector<std::int32_t> words(const Values& values) {
    // A block of job values is read as consecutive int32 words; the index of a word is the value
    // number printed in the report.
    static_assert(sizeof(Values) % 4 == 0, "job values are int32 fields");
    std::vector<std::int32_t> w(sizeof(Values) / 4);
    // Copying the bytes into int32 words avoids reading the struct through a pointer of another
    // type.
    std::memcpy(w.data(), &values, sizeof(Values));
    return w;
}

template <class Values>
void compare_values(std::ostream& out, const char* block, const Values& expected, const Values& actual) {
    // Prints one line per differing word; identical blocks print nothing.
    const std::vector<std::int32_t> e = words(expected), a = words(actual);
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i] != a[i])
            out << "  " << block << " value " << i << ": expected " << e[i] << ", actual " << a[i] << '\n';
}

// Version and page count are compared as fields, and the four blocks word by word.
void compare_job_values(std::ostream& out, const korva_stream::Job_Values& e, const korva_stream::Job_Values& a) {
    if (e.version != a.version) out << "  stream version: expected " << e.version << ", actual " << a.version << '\n';
    if (e.pages != a.pages) out << "  pages: expected " << e.pages << ", actual " << a.pages << '\n';
    compare_values(out, "media", e.media, a.media);
    compare_values(out, "settings", e.settings, a.settings);
    compare_values(out, "mode", e.mode, a.mode);
    compare_values(out, "page", e.page, a.page);
}

// The three channels as decimal text, e.g. "204 102 51". This text is both printed and used as a
// key when counting colour changes.
std::string rgb_text(const std::uint8_t* p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// Differing pixels: their number, bounding box, the first few and the most frequent colour
// changes; writes a picture of them (differences magenta, the rest faded).
void compare_pictures(std::ostream& out, const korva_stream::Picture& e, const korva_stream::Picture& a,
                      const std::string& diff_png) {
    // With different sizes, pixel offsets would not line up (and could run past the smaller
    // picture), so only the sizes are reported and no diff picture is written.
    if (e.width != a.width || e.height != a.height) {
        out << "  picture size: expected " << e.width << " x " << e.height << ", actual " << a.width << " x "
            << a.height << '\n';
        return;
    }
    std::size_t count = 0;
    // The box starts inverted (left at the width, right at 0) so the first differing pixel sets
    // all four edges; it is printed only when a pixel differs.
    std::uint32_t left = e.width, right = 0, top = e.height, bottom = 0;
    std::ostringstream first;
    std::map<std::pair<std::string, std::string>, std::size_t> changes;
    std::vector<std::uint8_t> diff(e.rgb.size());
    for (std::uint32_t row = 0; row < e.height; ++row)
        for (std::uint32_t column = 0; column < e.width; ++column) {
            // Rows are stored top first, three bytes per pixel: in a 425-pixel-wide picture,
            // column 10 of row 2 starts at (2 * 425 + 10) * 3 = 2580.
            const std::size_t at = (std::size_t(row) * e.width + column) * 3;
            const bool same = std::equal(&e.rgb[at], &e.rgb[at] + 3, &a.rgb[at]);
            for (int k = 0; k < 3; ++k)
                diff[at + k] = same ? std::uint8_t(191 + e.rgb[at + k] / 4) : std::uint8_t(k == 1 ? 0 : 255);
            if (same) continue;
            // Only the first five are listed, but count keeps rising past them.
            if (count++ < 5)
                first << "    column " << column << ", row " << row << ": expected " << rgb_text(&e.rgb[at])
                      << ", actual " << rgb_text(&a.rgb[at]) << '\n';
            // Counts each pair of expected and actual colour, so a whole patch that shifted colour
            // shows as one line.
            ++changes[{rgb_text(&e.rgb[at]), rgb_text(&a.rgb[at])}];
            left = std::min(left, column), right = std::max(right, column);
            top = std::min(top, row), bottom = std::max(bottom, row);
        }
    // Reached when every pixel matches even though the checksums differed; then nothing is
    // reported and no diff picture is written.
    if (count == 0) return;
    // The pixel total is computed in size_t so width times height cannot overflow 32 bits.
    out << "  " << count << " of " << std::size_t(e.width) * e.height << " pixels differ, columns " << left << " to "
        << right << ", rows " << top << " to " << bottom << " (row 0 at the top); the first:\n"
        << first.str();
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> by_count;
    for (const auto& change : changes) by_count.push_back({change.second, change.first});
    // Sorting pairs in reverse puts the largest counts first; equal counts fall back to reverse
    // order of the colour texts.
    std::sort(by_count.rbegin(), by_count.rend());
    out << "  most frequent changes:\n";
    for (std::size_t i = 0; i < by_count.size() && i < 5; ++i)
        out << "    " << by_count[i].second.first << " -> " << by_count[i].second.second << ": " << by_count[i].first
            << " pixels\n";
    korva_stream::write_png(diff_png, e.width, e.height, diff);
    out << "  differences in magenta: " << diff_png << '\n';
}

// ---- The table ----

class GoldenPlot : public testing::TestWithParam<Golden_Case> {
protected:
    // Plots the case through the built driver into the fixture's folder and returns the stream
    // bytes read back from that file.
    std::vector<std::uint8_t> plot_case(const Golden_Case& c) {
        Plot_Options options;
        options.driver = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";
        options.drawing = golden_dir + "/" + c.page.drawing;
        options.paper = c.paper;
        options.mode = c.mode;
        options.dpi = c.dpi;
        options.items = c.items;
        options.output = folder.path("plot.prn");
        // The area spans 0 to the page's width and 0 to its height in millimetres, as listed with
        // each drawing.
        options.area = Area_mm{0, c.page.width, 0, c.page.height};
        plot(options);
        return read_bytes(options.output);
    }
    std::string picture_path(const Golden_Case& c, const char* what) const {
        return pictures_dir + "/" + c.name + "." + what + ".png";
    }

    // The fixture is created anew for each case, so each plot gets its own folder.
    test_support::Driver_Install folder;
};

TEST_P(GoldenPlot, StreamAndDecodedPictureKeepTheirChecksums) {
    const Golden_Case& c = GetParam();
    const std::vector<std::uint8_t> stream = plot_case(c);
    // The decoded job supplies both the picture for the checksum and the job values used in a
    // failure report.
    const korva_stream::Decoded_Job actual = korva_stream::decode_stream(stream);
    const Golden_Values got = values_of(stream, actual.picture);
    // Created up front because both the update path and the failure path write pictures into it.
    fs::create_directories(pictures_dir);

    std::map<std::string, Golden_Values> expected = read_expected();
    // Updating records the values, the reference stream and the actual picture, then returns
    // without comparing. It fails only when expected.txt cannot be written.
    if (updating()) {
        // A case with no line yet counts as CHANGED.
        const bool changed = !expected.count(c.name) || !(expected[c.name] == got);
        expected[c.name] = got;
        ASSERT_TRUE(write_expected(expected)) << "cannot write " << expected_file;
        write_bytes(reference_stream(c), stream);
        korva_stream::write_png(picture_path(c, "actual"), actual.picture.width, actual.picture.height,
                                actual.picture.rgb);
        std::cout << c.name << (changed ? ": CHANGED, " : ": unchanged, ") << describe(got) << "\n  look at "
                  << picture_path(c, "actual") << ": " << c.look_for << '\n';
        return;
    }

    const auto found = expected.find(c.name);
    ASSERT_TRUE(found != expected.end())
        << "no expected values for " << c.name << " in " << expected_file << "; see docs/golden-plots.md";
    // The committed stream must still match its line, so a stream file and an expected.txt out of
    // step fail even when the plot itself matches. This is an EXPECT, so the comparison below
    // still runs.
    const std::vector<std::uint8_t> reference = read_bytes(reference_stream(c));
    EXPECT_EQ(stream_sum(reference), found->second.stream_sum)
        << reference_stream(c) << " does not match its line in " << expected_file;
    // All five values equal: the case passes and writes no files.
    if (got == found->second) return;

    std::ostringstream report;
    report << c.name << ": " << c.look_for << "\n  expected " << describe(found->second) << "\n  actual   "
           << describe(got) << '\n';
    korva_stream::write_png(picture_path(c, "actual"), actual.picture.width, actual.picture.height,
                            actual.picture.rgb);
    // The actual stream is written next to its picture so it can be decoded or copied by hand.
    write_bytes(pictures_dir + "/" + c.name + ".actual.prn", stream);
    report << "  actual picture: " << picture_path(c, "actual") << '\n';
    // The decoded difference is built only from a reference that matches its committed sum;
    // otherwise the report holds just the summary lines.
    if (stream_sum(reference) == found->second.stream_sum) {
        const korva_stream::Decoded_Job wanted = korva_stream::decode_stream(reference);
        // Both ranges are given, so if one stream is a prefix of the other the offset is the
        // shorter stream's length.
        const auto differ = std::mismatch(reference.begin(), reference.end(), stream.begin(), stream.end());
        report << "  the streams differ from byte " << (differ.first - reference.begin())
               << "; job values that differ (numbered from 0 as in docs/command-stream.md):\n";
        compare_job_values(report, wanted.values, actual.values);
        // Equal picture sums mean the change lies outside the picture, for example in the job
        // values listed above.
        if (got.picture_sum == found->second.picture_sum) {
            report << "  the picture is the same\n";
        } else {
            korva_stream::write_png(picture_path(c, "expected"), wanted.picture.width, wanted.picture.height,
                                    wanted.picture.rgb);
            report << "  expected picture: " << picture_path(c, "expected") << '\n';
            compare_pictures(report, wanted.picture, actual.picture, picture_path(c, "diff"));
        }
    }
    // One failure carries the whole report, so each case's differences stay together in the
    // output.
    ADD_FAILURE() << report.str();
}

// The case name becomes the test name, e.g. Table/GoldenPlot.rgb_360_sheet_dots.
INSTANTIATE_TEST_SUITE_P(Table, GoldenPlot, testing::ValuesIn(golden_cases),
                         [](const testing::TestParamInfo<Golden_Case>& info) { return std::string(info.param.name); });

TEST(GoldenPlots, ExpectedFileListsEachCaseOnce) {
    // Skipped during an update, when expected.txt is being rewritten case by case.
    if (updating()) GTEST_SKIP() << "the expected values are being rewritten";
    std::map<std::string, Golden_Values> expected = read_expected();
    // erase answers 1 only when the name is present. A second line for a name stays in the map
    // under its "second line of" key.
    for (const Golden_Case& c : golden_cases) EXPECT_EQ(expected.erase(c.name), 1u) << c.name << " is missing";
    // Whatever is left over (removed cases, malformed lines, duplicates) is reported one failure
    // each.
    for (const auto& stale : expected) ADD_FAILURE() << expected_file << " lists " << stale.first << ", no case";
}

}  // namespace
