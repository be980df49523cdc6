// The job's colour mode, the print-mode tables and the five job blocks, read byte by byte at their
// fixed offsets; and the values outside the tables, which the builders must survive.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "device_state.h"
#include "job_blocks.h"
#include "job_output.h"
#include "print_modes.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

// ---------------------------------------------------------------------------------------------
// Reading blocks
// ---------------------------------------------------------------------------------------------

constexpr bool addresses_are_32_bit = sizeof(void*) == 4;
// An offset of a field behind an address field: fixed with 32-bit addresses, moved natively.
constexpr std::size_t at(std::size_t fixed, std::size_t native) { return addresses_are_32_bit ? fixed : native; }

struct Field {
    std::size_t offset;
    std::size_t width;
    std::uint64_t bits;
};
Field i16(std::size_t offset, std::int32_t value) { return {offset, 2, static_cast<std::uint16_t>(value)}; }
Field i32(std::size_t offset, std::int64_t value) { return {offset, 4, static_cast<std::uint32_t>(value)}; }
Field address(std::size_t offset, const void* value) {
    return {offset, sizeof(void*), static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value))};
}

// Checks every listed field at its offset (little-endian) and that every other byte is zero.
template <class Block>
void expect_bytes(const Block& block, std::initializer_list<Field> fields) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    std::vector<bool> listed(sizeof block, false);
    for (const Field& field : fields) {
        ASSERT_LE(field.offset + field.width, sizeof block);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < field.width; ++i) {
            bits |= static_cast<std::uint64_t>(bytes[field.offset + i]) << (8 * i);
            listed[field.offset + i] = true;
        }
        EXPECT_EQ(bits, field.bits) << "field at offset " << field.offset;
    }
    for (std::size_t i = 0; i < sizeof block; ++i)
        if (!listed[i]) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
}

// A block full of non-zero bytes, so that the builder must write every byte.
template <class Block>
Block dirty() {
    Block block;
    std::memset(&block, 0xA5, sizeof block);
    return block;
}

// ---------------------------------------------------------------------------------------------
// A device at the point where a picture has begun
// ---------------------------------------------------------------------------------------------

// Adds a resolution/colour entry with this colour value (at 360 and 720 dpi); answers its index.
int add_color_entry(Host_Definition& host, int color_value) {
    auto entries = host.definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
    auto entry = entries->add_entry((L"Color_" + std::to_wstring(color_value)).c_str(), MX_Color_RGB, color_value);
    entry->add_resolution(360.0f, 360.0f);
    entry->add_resolution(720.0f, 720.0f);
    return entries->entry_count() - 1;
}

// Adds a media size in millimetres to the device description.
void add_size(Host_Definition& host, const wchar_t* name, float x_min, float x_max, float y_min, float y_max) {
    host.definition->get_plotter_capabilities()->get_media_capabilities()->add_media_size(name, L"Millimetres", x_min,
                                                                                          x_max, y_min, y_max);
}

// What the host and the picture's start do before the job: definition, configuration, and the
// job parameters in the order the picture reads them.
std::unique_ptr<RASTER_Driver, Device_Delete> picture_device(Host_Definition& host) {
    auto device = device_for(host);
    device->establish_configuration();
    device->read_paper_source();
    device->read_paper_size();
    device->read_color_mode();
    device->read_copies();
    return device;
}

// A colour job on paper type `paper` with cartridge option `option` at 360 or 720 dpi.
Host_Definition& color_job(Host_Definition& host, int paper, int option, int resolution) {
    host.select(add_color_entry(host, 4), resolution).long_item(item_paper_kind, paper).long_item(item_cartridge, option);
    return host;
}

// ---------------------------------------------------------------------------------------------
// Colour mode
// ---------------------------------------------------------------------------------------------

struct Color_Case {
    int color_value;
    std::int32_t color_job;
};

// Names the case in test listings.
void PrintTo(const Color_Case& c, std::ostream* out) { *out << c.color_value; }

class ColorMode : public testing::TestWithParam<Color_Case> {};

TEST_P(ColorMode, ColourOnlyFor4And256Colours) {
    Host_Definition host;
    host.select(add_color_entry(host, GetParam().color_value), at_360);
    auto device = device_for(host);
    device->color_job = 1 - GetParam().color_job;  // what an earlier picture left
    device->read_color_mode();
    EXPECT_EQ(device->color_job, GetParam().color_job);
}

INSTANTIATE_TEST_SUITE_P(Values, ColorMode,
                         testing::Values(Color_Case{4, 1}, Color_Case{256, 1}, Color_Case{-4, 0}, Color_Case{-256, 0},
                                         Color_Case{-2, 0}, Color_Case{24, 0}, Color_Case{8, 0}, Color_Case{1, 0},
                                         Color_Case{0, 0}, Color_Case{255, 0}),
                         [](const testing::TestParamInfo<Color_Case>& info) {
                             const int value = info.param.color_value;
                             return (value < 0 ? "Minus" : "") + std::to_string(value < 0 ? -value : value);
                         });

TEST(ColorModeWithout, NoSelectedEntryIsMonochrome) {
    Host_Definition host;
    host.select(add_color_entry(host, 4), at_360);
    auto device = device_for(host);
    device->own_definition()->get_plotter_configuration()->get_res_color_mem_configuration()->set_selected_entry_index(99);
    device->color_job = 1;
    device->read_color_mode();
    EXPECT_EQ(device->color_job, 0);
}

// ---------------------------------------------------------------------------------------------
// Print-mode tables
// ---------------------------------------------------------------------------------------------

struct Index_Case {
    std::int32_t resolution, paper, option, index;
};

TEST(PrintModes, IndexRunsByPaperThenResolutionThenOption) {
    const Index_Case cases[] = {{360, 0, 0, 0}, {360, 0, 2, 2}, {720, 0, 0, 3}, {360, 3, 1, 19}, {720, 3, 2, 23},
                                {720, 11, 2, 71}, {100, 1, 0, 9}};
    for (const Index_Case& c : cases)
        EXPECT_EQ(print_mode_index(c.resolution, c.paper, c.option), c.index)
            << c.resolution << " dpi, paper " << c.paper << ", option " << c.option;
}

// ---------------------------------------------------------------------------------------------
// Media block
// ---------------------------------------------------------------------------------------------

TEST(MediaBlock, EveryByteOfAColourJob) {
    Host_Definition host;
    color_job(host, 3, 1, at_360).media(L"A4_Roll_Paper_Portrait", L"P0").long_item(items_360.both_side, 1);
    auto device = picture_device(host);
    Job_Media_Block block = dirty<Job_Media_Block>();
    device->build_media_block(block);
    EXPECT_EQ(device->mode_index, 19);
    expect_bytes(block, {i16(0, 4),       i32(4, 7),       i32(8, 6),        i32(12, 360),     i32(16, 360),
                         i32(20, 720),    i32(24, 360),    i32(28, 2976),    i32(32, 4209),    i32(36, 2892),
                         i32(40, 4125),   i32(44, 2892),   i32(48, 4125),    i32(52, 0),       i32(56, 42),
                         i32(60, 1),      i32(64, 2),      i32(68, 1),       i32(72, 3 | 4),   i32(76, 0x80000000),
                         i32(80, 0),      i32(84, 530),    i32(88, 9),       i16(92, -1),      i32(96, 0),
                         i32(100, 6),     i32(104, 0),     i32(108, 0),      i32(112, 0),
                         address(116, nullptr), address(at(120, 128), nullptr)});
    EXPECT_EQ(sizeof block, at(124, 136));
}

TEST(MediaBlock, MonochromeJobAt720OnSaveRollWithTheRollFlag) {
    Host_Definition host;
    add_size(host, L"A1_Save_Roll_Paper", 0, 594, 0, 841);
    host.select(entry_grey_rgb, at_720).media(L"A1_Save_Roll_Paper", L"P1").long_item(item_paper_kind, 3)
        .long_item(item_cartridge, 2);
    host.media_configuration()->get_roll_settings()->set_yes_no(true);
    auto device = picture_device(host);
    ASSERT_EQ(device->color_job, 0);
    Job_Media_Block block = dirty<Job_Media_Block>();
    device->build_media_block(block);
    EXPECT_EQ(device->mode_index, 23);
    expect_bytes(block, {i16(0, 4),       i32(4, 7),       i32(8, 6),        i32(12, 720),     i32(16, 720),
                         i32(20, 720),    i32(24, 720),    i32(28, 16838),   i32(32, 23840),   i32(36, 16670),
                         i32(40, 23840),  i32(44, 16670),  i32(48, 23840),   i32(52, 0),       i32(56, 0),
                         i32(60, 287),    i32(64, 2),      i32(68, 1),       i32(72, 3),       i32(76, 0x80000821),
                         i32(80, 0),      i32(84, 256),    i32(88, 606),     i16(92, -1),      i32(96, 0),
                         i32(100, 0),     i32(104, 0),     i32(108, 0),      i32(112, 0),
                         address(116, nullptr), address(at(120, 128), nullptr)});
}

TEST(MediaBlock, UserSizeTakesTheExtentsOfTheHostArea) {
    Host_Definition host;
    color_job(host, 0, 0, at_360).long_item(item_device_id, 1).media(L"User-defined_Size", L"P2");
    auto device = picture_device(host);
    Job_Media_Block block = dirty<Job_Media_Block>();
    device->build_media_block(block);
    // Extents 601 and 901 mm: the area's maximum minus minimum plus one.
    EXPECT_EQ(block.printable_width, 8518);
    EXPECT_EQ(block.printable_height, 12770);
    EXPECT_EQ(block.paper_width, 8518 + 84);
    EXPECT_EQ(block.paper_height, 12770 + 240);
    EXPECT_EQ(block.paper_code, 256);
    EXPECT_EQ(block.paper_source_code, 4);
}

struct Both_Side_Case {
    const char* label;
    int paper, resolution, both_side;
    std::int32_t expected;
};

// Names the case in test listings.
void PrintTo(const Both_Side_Case& c, std::ostream* out) { *out << c.label; }

class MediaBlockBothSide : public testing::TestWithParam<Both_Side_Case> {};

TEST_P(MediaBlockBothSide, AddsFourToWord9) {
    const Both_Side_Case& c = GetParam();
    Host_Definition host;
    color_job(host, c.paper, 0, c.resolution).long_item(items_360.both_side, c.both_side)
        .long_item(items_720.both_side, c.both_side);
    auto device = picture_device(host);
    Job_Media_Block block = dirty<Job_Media_Block>();
    device->build_media_block(block);
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&block) + 72, sizeof value);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaBlockBothSide,
    testing::Values(Both_Side_Case{"HeavyMatte", 1, at_360, 1, 7}, Both_Side_Case{"HeavyMatteSingleSide", 1, at_360, 0, 3},
                    Both_Side_Case{"PolymerAt360", 4, at_360, 1, 4}, Both_Side_Case{"PolymerAt720", 4, at_720, 1, 5},
                    Both_Side_Case{"AnyNonZero", 4, at_360, 2, 4}),
    [](const testing::TestParamInfo<Both_Side_Case>& info) { return std::string(info.param.label); });

TEST(MediaBlock, LastRecordForPaper11At720WithOption2) {
    Host_Definition host;
    color_job(host, 11, 2, at_720);
    auto device = picture_device(host);
    Job_Media_Block block = dirty<Job_Media_Block>();
    device->build_media_block(block);
    EXPECT_EQ(device->mode_index, 71);
    EXPECT_EQ(block.media_code, 280);
}

// ---------------------------------------------------------------------------------------------
// Print-settings block
// ---------------------------------------------------------------------------------------------

struct Settings_Case {
    const char* label;
    int resolution;
    long ink_density, feed_offset, path_delay, paper_thick, vacuum_index, cut_adjust;
    std::int32_t density_factor;
    std::int16_t feed, delay, thickness, suction;
    std::int32_t cut_method;
};

// Names the case in test listings.
void PrintTo(const Settings_Case& c, std::ostream* out) { *out << c.label; }

class SettingsBlock : public testing::TestWithParam<Settings_Case> {};

TEST_P(SettingsBlock, EveryByte) {
    const Settings_Case& c = GetParam();
    const Resolution_Items& items = c.resolution == at_360 ? items_360 : items_720;
    Host_Definition host;
    host.select(entry_rgb, c.resolution).long_item(items.ink_density, c.ink_density)
        .long_item(items.feed_offset, c.feed_offset).long_item(items.path_delay, c.path_delay)
        .long_item(items.paper_thick, c.paper_thick).long_item(items.vacuum, c.vacuum_index)
        .long_item(items.cut_adjust, c.cut_adjust);
    auto device = picture_device(host);
    Job_Settings_Block block = dirty<Job_Settings_Block>();
    device->build_print_settings_block(block);
    expect_bytes(block, {i16(0, 1), i32(4, 63), i32(8, c.density_factor), i16(12, c.feed), i16(14, c.delay),
                         i16(16, c.thickness), i16(18, c.suction), i32(20, c.cut_method)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBlock,
    testing::Values(Settings_Case{"Plus50", at_360, 50, -70, 50, 15, 4, 2, 1536, -70, 50, 15, 6, 2},
                    Settings_Case{"Minus50", at_720, -50, 70, 0, 0, 0, 0, 512, 70, 0, 0, 100, 0},
                    Settings_Case{"Zero", at_360, 0, 0, 10, 3, 1, 1, 1024, 0, 10, 3, 50, 1},
                    Settings_Case{"Minus30", at_720, -30, -1, 20, 7, 2, 1, 716, -1, 20, 7, 30, 1},
                    Settings_Case{"Minus11", at_360, -11, 5, 5, 1, 3, 0, 911, 5, 5, 1, 10, 0},
                    // Only the low 16 bits of the three lengths reach the block.
                    Settings_Case{"Low16Bits", at_360, 1, 70000, 65536 + 12, -65536 - 3, 0, 0, 1034, 4464, 12, -3, 100,
                                  0}),
    [](const testing::TestParamInfo<Settings_Case>& info) { return std::string(info.param.label); });

TEST(SettingsBlockLimits, DensityFarBeyondTheRangeSaturates) {
    auto device = create_device();
    Job_Settings_Block block{};
    device->ink_density = INT_MAX;
    device->build_print_settings_block(block);
    EXPECT_EQ(block.density_factor, INT32_MAX);
    device->ink_density = INT_MIN;
    device->build_print_settings_block(block);
    EXPECT_EQ(block.density_factor, INT32_MIN);
}

// ---------------------------------------------------------------------------------------------
// Mode block
// ---------------------------------------------------------------------------------------------

class ModeBlock : public testing::TestWithParam<bool> {};

TEST_P(ModeBlock, PointsAtWord1OfTheColourRecordForEveryJob) {
    const bool colour = GetParam();
    Host_Definition host;
    if (colour)
        color_job(host, 3, 2, at_720);
    else
        host.select(entry_grey_rgb, at_720).long_item(item_paper_kind, 3).long_item(item_cartridge, 2);
    auto device = picture_device(host);
    ASSERT_EQ(device->color_job, colour ? 1 : 0);
    Job_Media_Block media = dirty<Job_Media_Block>();
    device->build_media_block(media);
    Job_Mode_Block block = dirty<Job_Mode_Block>();
    device->build_mode_block(block);
    const std::int32_t* words = &color_print_modes[23].words[1];
    expect_bytes(block, {i16(0, 1), address(at(4, 8), words), i32(at(8, 16), 2)});
    EXPECT_EQ(sizeof block, at(36, 48));
    // The record it points into: 23 (Drawing Vellum, 720 dpi, option 2) of the colour table, also
    // for a monochrome job (word 4 is 6); word 13 holds thickness 1 and feed -5.
    expect_bytes(color_print_modes[23], {i32(0, 287), i32(4, 0xB1B1), i32(8, 7), i32(12, 6), i32(16, 6), i32(20, 720),
                                         i32(24, 720), i32(28, 720), i32(32, 720), i32(36, 3), i32(40, 2), i32(44, 2),
                                         i32(48, 1024), i16(52, 1), i16(54, -5), i32(56, 100)});
}

INSTANTIATE_TEST_SUITE_P(Jobs, ModeBlock, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Colour" : "Monochrome"; });

// ---------------------------------------------------------------------------------------------
// Page block
// ---------------------------------------------------------------------------------------------

struct Page_Case {
    const char* label;
    bool colour;
    long color_correct_mode, gamma_mode;
    std::int32_t correction, gamma;
};

// Names the case in test listings.
void PrintTo(const Page_Case& c, std::ostream* out) { *out << c.label; }

class PageBlock : public testing::TestWithParam<Page_Case> {};

TEST_P(PageBlock, EveryByte) {
    const Page_Case& c = GetParam();
    Host_Definition host;
    if (c.colour)
        color_job(host, 5, 2, at_720);
    else
        host.select(entry_grey_rgb, at_720).long_item(item_paper_kind, 5).long_item(item_cartridge, 2);
    host.long_item(item_color_correct, c.color_correct_mode).long_item(items_720.gamma, c.gamma_mode)
        .long_item(items_360.gamma, 0);
    auto device = picture_device(host);
    Job_Media_Block media = dirty<Job_Media_Block>();
    device->build_media_block(media);
    Job_Page_Block block = dirty<Job_Page_Block>();
    device->build_page_block(block);
    expect_bytes(block, {i16(0, 1), i32(4, c.correction), i32(12, 1), i32(40, c.gamma)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBlock,
    testing::Values(Page_Case{"PhotoRealistic", true, 0, 0, 0, 150}, Page_Case{"Vivid", true, 1, 1, 2, 180},
                    Page_Case{"Gamma22", true, 0, 2, 0, 220},
                    Page_Case{"MonochromeTakesWord11", false, 1, 2, 0, 220}),
    [](const testing::TestParamInfo<Page_Case>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Module block
// ---------------------------------------------------------------------------------------------

void set_module_folder(const std::wstring& folder) {
    ASSERT_LT(folder.size(), static_cast<std::size_t>(device_state::job_module_folder_capacity));
    std::wmemcpy(device_state::job_module_folder, folder.c_str(), folder.size() + 1);
}

struct Module_Case {
    long cartridge_option;
    const char* screen_module;
};

// Names the case in test listings.
void PrintTo(const Module_Case& c, std::ostream* out) { *out << c.cartridge_option; }

class ModuleBlock : public testing::TestWithParam<Module_Case> {};

TEST_P(ModuleBlock, NamesTheModulesInTheFolder) {
    Host_Definition host;
    host.long_item(item_cartridge, GetParam().cartridge_option);
    auto device = picture_device(host);
    set_module_folder(L"C:\\Host\\drv\\");
    Job_Module_Block block = dirty<Job_Module_Block>();
    device->build_module_block(block);

    const auto& paths = device_state::support_module_paths;
    expect_bytes(block, {address(0, paths[0]), address(at(4, 8), paths[1]),
                         address(at(8, 16), device_state::support_module_list), i32(at(12, 24), 1),
                         address(at(16, 32), reinterpret_cast<const void*>(&job_output_callback)),
                         i32(at(20, 40), 0)});
    EXPECT_EQ(sizeof block, at(24, 48));
    EXPECT_STREQ(block.halftone_module_path, "C:\\Host\\drv\\K_HLF41X.DLL");
    EXPECT_STREQ(block.utility_module_path, "C:\\Host\\drv\\K_UTL02X.DLL");
    EXPECT_STREQ(block.screen_modules[0], (std::string("C:\\Host\\drv\\") + GetParam().screen_module).c_str());
    EXPECT_EQ(block.screen_modules[0], paths[2]);
    EXPECT_EQ(block.screen_modules[1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Options, ModuleBlock,
                         testing::Values(Module_Case{0, "K_SCR0AB.DLL"}, Module_Case{1, "K_SCR1AB.DLL"},
                                         Module_Case{2, "K_SCR1AB.DLL"}),
                         [](const testing::TestParamInfo<Module_Case>& info) {
                             return "Option" + std::to_string(info.param.cartridge_option);
                         });

TEST(ModuleBlockPaths, FolderIsNarrowedInTheThreadCodePage) {
    auto device = create_device();
    set_module_folder(L"C:\\Programme\\Z\u00fcrich \u20ac\\drv\\");
    Job_Module_Block block{};
    device->build_module_block(block);
    // Windows-1252: ü is 0xFC, € is 0x80.
    EXPECT_STREQ(block.halftone_module_path, "C:\\Programme\\Z\xfcrich \x80\\drv\\K_HLF41X.DLL");
}

TEST(ModuleBlockPaths, TheNextJobOverwritesThePaths) {
    auto device = create_device();
    set_module_folder(L"C:\\First\\drv\\");
    device->cartridge_option = 0;
    Job_Module_Block first{};
    device->build_module_block(first);
    set_module_folder(L"D:\\Second\\drv\\");
    device->cartridge_option = 1;
    Job_Module_Block second{};
    device->build_module_block(second);
    EXPECT_EQ(first.halftone_module_path, second.halftone_module_path);
    EXPECT_STREQ(first.halftone_module_path, "D:\\Second\\drv\\K_HLF41X.DLL");
    EXPECT_STREQ(first.screen_modules[0], "D:\\Second\\drv\\K_SCR1AB.DLL");
}

struct Folder_Case {
    const char* label;
    std::size_t length;  // characters before the final backslash
    bool fits;
};

// Names the case in test listings.
void PrintTo(const Folder_Case& c, std::ostream* out) { *out << c.label; }

class ModuleFolderLimit : public testing::TestWithParam<Folder_Case> {};

TEST_P(ModuleFolderLimit, PathsFitTheirBuffersOrAreEmpty) {
    const Folder_Case& c = GetParam();
    const std::wstring folder = std::wstring(c.length, L'd') + L"\\";
    set_module_folder(folder);
    EXPECT_EQ(module_folder_fits(), c.fits);
    auto device = create_device();
    Job_Module_Block block{};
    device->build_module_block(block);
    if (c.fits) {
        const std::string expected = std::string(c.length, 'd') + "\\K_UTL02X.DLL";
        EXPECT_EQ(std::string(block.utility_module_path), expected);
        EXPECT_LE(expected.size(), 1023u);
    } else {
        EXPECT_STREQ(block.halftone_module_path, "");
        EXPECT_STREQ(block.utility_module_path, "");
        EXPECT_STREQ(block.screen_modules[0], "");
    }
    EXPECT_EQ(block.screen_modules[1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ModuleFolderLimit,
                         testing::Values(Folder_Case{"Longest", 1010, true}, Folder_Case{"OneTooLong", 1011, false},
                                         Folder_Case{"FullFolderBuffer", 1022, false}),
                         [](const testing::TestParamInfo<Folder_Case>& info) { return std::string(info.param.label); });

TEST(ModuleFolderLimitUnterminated, AFolderWithoutItsZeroDoesNotFit) {
    std::wmemset(device_state::job_module_folder, L'x', device_state::job_module_folder_capacity);
    EXPECT_FALSE(module_folder_fits());
    auto device = create_device();
    Job_Module_Block block{};
    device->build_module_block(block);
    EXPECT_STREQ(block.halftone_module_path, "");
}

TEST(ModuleFolderLimitEmpty, AnEmptyFolderNamesTheBareModules) {
    set_module_folder(L"");
    EXPECT_TRUE(module_folder_fits());
    auto device = create_device();
    Job_Module_Block block{};
    device->build_module_block(block);
    EXPECT_STREQ(block.halftone_module_path, "K_HLF41X.DLL");
}

// ---------------------------------------------------------------------------------------------
// Values outside the tables
// ---------------------------------------------------------------------------------------------

struct Range_Case {
    const char* label;
    const wchar_t* item;  // set to `value` in the host's items
    long value;
    int resolution;
    const wchar_t* reported;  // null: every value usable
};

// Names the case in test listings.
void PrintTo(const Range_Case& c, std::ostream* out) { *out << c.label; }

class OutOfRange : public testing::TestWithParam<Range_Case> {};

TEST_P(OutOfRange, NamesTheFirstUnusableItemAndTheBuildersStayInside) {
    const Range_Case& c = GetParam();
    Host_Definition host;
    color_job(host, 3, 1, c.resolution).long_item(items_360.vacuum, 4).long_item(items_720.vacuum, 4)
        .long_item(items_360.gamma, 2).long_item(items_720.gamma, 2).long_item(items_360.cut_adjust, 2)
        .long_item(items_720.cut_adjust, 2).long_item(item_color_correct, 1);
    if (c.item) host.long_item(c.item, c.value);
    auto device = picture_device(host);
    const wchar_t* reported = out_of_range_item(*device);
    if (c.reported)
        EXPECT_STREQ(reported, c.reported);
    else
        EXPECT_EQ(reported, nullptr);

    // Whatever the values, building every block reads and writes only inside tables and blocks.
    set_module_folder(L"C:\\Host\\drv\\");
    Job_Media_Block media = dirty<Job_Media_Block>();
    Job_Settings_Block settings = dirty<Job_Settings_Block>();
    Job_Mode_Block mode = dirty<Job_Mode_Block>();
    Job_Module_Block module = dirty<Job_Module_Block>();
    Job_Page_Block page = dirty<Job_Page_Block>();
    device->build_media_block(media);
    device->build_print_settings_block(settings);
    device->build_mode_block(mode);
    device->build_module_block(module);
    device->build_page_block(page);
    EXPECT_EQ(media.version, 4);
    EXPECT_EQ(media.minus_one92, -1);
    EXPECT_EQ(media.one68, 1);
    EXPECT_EQ(mode.two, 2);
    EXPECT_EQ(page.one12, 1);
    EXPECT_EQ(settings.settings_mask, 63);
}

INSTANTIATE_TEST_SUITE_P(
    Items, OutOfRange,
    testing::Values(Range_Case{"AllUsable", nullptr, 0, at_720, nullptr},
                    Range_Case{"DeviceId2", item_device_id, 2, at_360, L"Device_ID"},
                    Range_Case{"DeviceIdNegative", item_device_id, -1, at_360, L"Device_ID"},
                    Range_Case{"PaperKind12", item_paper_kind, 12, at_360, L"PaperKindMode"},
                    Range_Case{"PaperKindHuge", item_paper_kind, INT_MAX, at_720, L"PaperKindMode"},
                    Range_Case{"PaperKindNegative", item_paper_kind, -1, at_720, L"PaperKindMode"},
                    Range_Case{"ColorCorrect2", item_color_correct, 2, at_360, L"ColorCorrectMode"},
                    Range_Case{"Cartridge3", item_cartridge, 3, at_360, L"CartrigeOpt"},
                    Range_Case{"CartridgeNegative", item_cartridge, -1, at_720, L"CartrigeOpt"},
                    Range_Case{"Gamma720", items_720.gamma, 3, at_720, L"GammaMode_720"},
                    Range_Case{"Gamma360", items_360.gamma, -1, at_360, L"GammaMode_360"},
                    Range_Case{"Gamma720UnusedAt360", items_720.gamma, 3, at_360, nullptr},
                    Range_Case{"CutAdjust360", items_360.cut_adjust, 3, at_360, L"CutAdjustMode_360"},
                    Range_Case{"Vacuum720", items_720.vacuum, 5, at_720, L"VacuumIndex_720"},
                    Range_Case{"VacuumNegative360", items_360.vacuum, -1, at_360, L"VacuumIndex_360"},
                    Range_Case{"Vacuum360UnusedAt720", items_360.vacuum, 9, at_720, nullptr}),
    [](const testing::TestParamInfo<Range_Case>& info) { return std::string(info.param.label); });

TEST(OutOfRangeOrder, TheFirstItemInListOrderIsNamed) {
    auto device = create_device();
    device->resolution = 720;
    device->vacuum_index = 7;
    device->paper_kind = 40;
    EXPECT_STREQ(out_of_range_item(*device), L"PaperKindMode");
    device->device_id = 3;
    EXPECT_STREQ(out_of_range_item(*device), L"Device_ID");
}

TEST(OutOfRangeFields, UnusablePositionsLeaveTheirFieldsZero) {
    Host_Definition host;
    color_job(host, 12, 0, at_360).long_item(item_color_correct, 5).long_item(items_360.gamma, 3)
        .long_item(items_360.vacuum, 5).long_item(items_360.cut_adjust, 9).long_item(item_device_id, 2)
        .media(L"A4_Roll_Paper_Portrait", L"P0").long_item(items_360.both_side, 1);
    auto device = picture_device(host);
    Job_Media_Block media = dirty<Job_Media_Block>();
    device->build_media_block(media);
    EXPECT_EQ(device->mode_index, -1);
    // No record and no paper: only the constants and the both-side bit remain.
    expect_bytes(media, {i16(0, 4), i32(68, 1), i32(72, 4), i16(92, -1)});

    Job_Settings_Block settings = dirty<Job_Settings_Block>();
    device->build_print_settings_block(settings);
    EXPECT_EQ(settings.suction, 0);
    EXPECT_EQ(settings.cut_method, 0);

    Job_Mode_Block mode = dirty<Job_Mode_Block>();
    device->build_mode_block(mode);
    EXPECT_EQ(mode.cartridge_words, nullptr);

    Job_Page_Block page = dirty<Job_Page_Block>();
    device->build_page_block(page);
    EXPECT_EQ(page.color_correction, 0);
    EXPECT_EQ(page.gamma, 0);
}

TEST(OutOfRangeFields, MonochromeJobWithoutRecordHasNoWord11) {
    Host_Definition host;
    host.select(entry_rgb, at_360).long_item(item_paper_kind, 3).long_item(item_cartridge, 7);
    auto device = picture_device(host);
    Job_Media_Block media = dirty<Job_Media_Block>();
    device->build_media_block(media);
    EXPECT_EQ(device->mode_index, -1);
    Job_Page_Block page = dirty<Job_Page_Block>();
    device->build_page_block(page);
    EXPECT_EQ(page.color_correction, 0);
}

}  // namespace
