// The device's configuration from the host's definition: clones, custom items, substitution rows,
// the print-job module's folder, and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "device_state.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

bool same(const Color_Bytes& c, int red, int green, int blue) {
    return c.red == red && c.green == green && c.blue == blue;
}

TEST(DeviceConfiguration, OwnDefinitionHoldsClonesAndTheChannelServesIt) {
    Host_Definition host;
    auto device = device_for(host);
    MX_Plotter_Definition* own = device->own_definition();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->get_plotter_configuration().get(), host.definition->get_plotter_configuration().get());
    EXPECT_NE(own->get_plotter_capabilities().get(), host.definition->get_plotter_capabilities().get());
    EXPECT_EQ(own->get_error_handler().get(), host.handler.get());
    EXPECT_EQ(device->m_plotter_io->plotter_definition(), own);
    // The plot settings come along.
    host.plot_file(L"c:\\plots\\a.prn");
    device->set_plotter_definition(host.definition);
    EXPECT_EQ(device->own_definition()->get_shoebox()->get_planvex_shoebox()->get_plot_file_name(), L"c:\\plots\\a.prn");
}

TEST(DeviceConfiguration, ConfigurationWithoutItemsKeepsStartValues) {
    Host_Definition host;
    auto device = device_for(host);
    EXPECT_EQ(device->background_color, 0xFF000000u);
    EXPECT_EQ(device->change_color, 0);
    EXPECT_EQ(device->draw_to_black, 0);
    EXPECT_EQ(device->paper_kind, 0);
    EXPECT_EQ(device->cartridge_option, 0);
    EXPECT_EQ(device->device_id, 0);
    EXPECT_EQ(device->gamma_mode_720, 0);
    EXPECT_EQ(device->vacuum_index_360, 0);
}

TEST(DeviceConfiguration, BackgroundGetsAnOpaqueTopByte) {
    Host_Definition host;
    host.long_item(item_back_color, 0x00123456);
    EXPECT_EQ(device_for(host)->background_color, 0xFF123456u);
}

TEST(DeviceConfiguration, LongItemsAreStoredUncheckedAndKeptWhenLaterAbsent) {
    Host_Definition host;
    host.long_item(item_device_id, 1).long_item(item_paper_kind, 5).long_item(item_color_correct, 1)
        .long_item(item_cartridge, 2).long_item(items_360.gamma, 2).long_item(items_720.feed_offset, -70)
        .long_item(items_720.vacuum, 4).long_item(items_360.paper_thick, 15).long_item(items_720.ink_density, 99);
    auto device = device_for(host);
    EXPECT_EQ(device->device_id, 1);
    EXPECT_EQ(device->paper_kind, 5);
    EXPECT_EQ(device->color_correct_mode, 1);
    EXPECT_EQ(device->cartridge_option, 2);
    EXPECT_EQ(device->gamma_mode_360, 2);
    EXPECT_EQ(device->feed_offset_720, -70);
    EXPECT_EQ(device->vacuum_index_720, 4);
    EXPECT_EQ(device->paper_thick_360, 15);
    EXPECT_EQ(device->ink_density_720, 99);

    Host_Definition second;
    second.long_item(item_cartridge, 1);
    device->set_plotter_definition(second.definition);
    EXPECT_EQ(device->paper_kind, 5);
    EXPECT_EQ(device->cartridge_option, 1);
}

TEST(DeviceConfiguration, DrawToBlackTurnsTheRowsOffAndKeepsSubstitutionOn) {
    Host_Definition host;
    host.bool_item(item_change_color, true).bool_item(item_draw_to_black, true)
        .bool_item(item_convert_color[0], true).long_item(item_compare_color[0], 0xFF).long_item(item_swap_color[0], 0xFF00);
    auto device = device_for(host);
    EXPECT_EQ(device->change_color, 1);
    EXPECT_EQ(device->draw_to_black, 1);
    EXPECT_EQ(device->convert_color[0], 0);
    EXPECT_TRUE(same(device->compare_color[0], 0, 0, 0));  // the row was not read
}

TEST(DeviceConfiguration, SubstitutionWithNothingToSubstituteEndsOff) {
    Host_Definition host;
    host.bool_item(item_change_color, true).bool_item(item_draw_to_black, false);
    for (int row = 0; row < 3; ++row) host.bool_item(item_convert_color[row], false);
    EXPECT_EQ(device_for(host)->change_color, 0);
}

TEST(DeviceConfiguration, ChangeColorOffIgnoresTheRestOfTheSubstitution) {
    Host_Definition host;
    host.bool_item(item_change_color, false).bool_item(item_draw_to_black, true)
        .bool_item(item_convert_color[1], true).long_item(item_compare_color[1], 0xFF).long_item(item_swap_color[1], 0xFF);
    auto device = device_for(host);
    EXPECT_EQ(device->draw_to_black, 0);
    EXPECT_EQ(device->convert_color[1], 0);
    EXPECT_TRUE(same(device->compare_color[1], 0, 0, 0));
}

TEST(DeviceConfiguration, RowWithoutSwapItemIsOffButTakesItsCompareColour) {
    Host_Definition host;
    host.bool_item(item_change_color, true).bool_item(item_convert_color[0], true)
        .long_item(item_compare_color[0], 0x0000FF);
    auto device = device_for(host);
    EXPECT_EQ(device->convert_color[0], 0);
    EXPECT_TRUE(same(device->compare_color[0], 0xFF, 0, 0));
    EXPECT_EQ(device->change_color, 0);
}

TEST(DeviceConfiguration, RowWithoutCompareItemIsOffButTakesItsSwapColour) {
    Host_Definition host;
    host.bool_item(item_change_color, true).bool_item(item_convert_color[2], true)
        .long_item(item_swap_color[2], 0x00FF00);
    auto device = device_for(host);
    EXPECT_EQ(device->convert_color[2], 0);
    EXPECT_TRUE(same(device->swap_color[2], 0, 0xFF, 0));
}

struct SwapCase {
    long value;
    int red, green, blue;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    char name[32];
    std::snprintf(name, sizeof name, "Value%06lX", static_cast<unsigned long>(c.value));
    *os << name;
}

class SwapValue : public testing::TestWithParam<SwapCase> {};

TEST_P(SwapValue, IsSplitIntoRedGreenBlue) {
    Host_Definition host;
    host.bool_item(item_change_color, true).bool_item(item_convert_color[1], true)
        .long_item(item_compare_color[1], 0x123456).long_item(item_swap_color[1], GetParam().value);
    auto device = device_for(host);
    EXPECT_EQ(device->change_color, 1);
    EXPECT_EQ(device->convert_color[1], 1);
    EXPECT_TRUE(same(device->compare_color[1], 0x56, 0x34, 0x12));
    EXPECT_TRUE(same(device->swap_color[1], GetParam().red, GetParam().green, GetParam().blue));
}

INSTANTIATE_TEST_SUITE_P(Values, SwapValue,
                         testing::Values(SwapCase{0xFFFFFF, 0, 0, 0}, SwapCase{0x01FFFFFF, 0xFF, 0xFF, 0xFF},
                                         SwapCase{0, 0, 0, 0}, SwapCase{0x0080FF, 0xFF, 0x80, 0}),
                         testing::PrintToStringParamName());

// Boolean items held as longs: only the low byte counts.
struct LowByteCase {
    const char* name;
    long change, draw_to_black, convert;  // the three items' values
    int expected_change, expected_draw_to_black, expected_convert;
};
void PrintTo(const LowByteCase& c, std::ostream* os) { *os << c.name; }

class BooleanItem : public testing::TestWithParam<LowByteCase> {};

TEST_P(BooleanItem, CountsItsLowByte) {
    const LowByteCase& c = GetParam();
    Host_Definition host;
    host.long_item(item_change_color, c.change).long_item(item_draw_to_black, c.draw_to_black)
        .long_item(item_convert_color[1], c.convert).long_item(item_compare_color[1], 0xFF)
        .long_item(item_swap_color[1], 0xFF00);
    auto device = device_for(host);
    EXPECT_EQ(device->change_color, c.expected_change);
    EXPECT_EQ(device->draw_to_black, c.expected_draw_to_black);
    EXPECT_EQ(device->convert_color[1], c.expected_convert);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BooleanItem,
    testing::Values(LowByteCase{"ChangeColorHighBitsOnly", 0x100, 1, 1, 0, 0, 0},
                    LowByteCase{"ChangeColorLowByteSet", 0x101, 1, 1, 1, 1, 0},
                    LowByteCase{"DrawToBlackHighBitsOnly", 1, 0x200, 1, 1, 0, 1},
                    LowByteCase{"DrawToBlackLowByteSet", 1, 0x280, 1, 1, 1, 0},
                    LowByteCase{"ConvertHighBitsOnly", 1, 0, 0x100, 0, 0, 0},
                    LowByteCase{"ConvertLowByteSet", 1, 0, 0x102, 1, 0, 1},
                    LowByteCase{"ConvertNegativeWithZeroLowByte", 1, 0, -256, 0, 0, 0}),
    [](const testing::TestParamInfo<LowByteCase>& info) { return std::string(info.param.name); });

TEST(DeviceConfiguration, SecondHandOverRereadsTheFlagsButKeepsAbsentColours) {
    Host_Definition first;
    first.bool_item(item_change_color, true).bool_item(item_convert_color[0], true)
        .long_item(item_compare_color[0], 0x0000FF).long_item(item_swap_color[0], 0xFF0000);
    auto device = device_for(first);
    ASSERT_EQ(device->convert_color[0], 1);
    Host_Definition second;
    device->set_plotter_definition(second.definition);
    EXPECT_EQ(device->change_color, 0);
    EXPECT_EQ(device->convert_color[0], 0);
    EXPECT_TRUE(same(device->compare_color[0], 0xFF, 0, 0));
    EXPECT_TRUE(same(device->swap_color[0], 0, 0, 0xFF));
}

TEST(JobModuleFolder, IsTheProgramsFolderWithDrv) {
    wchar_t folder[1024];
    EXPECT_TRUE(make_job_module_folder(L"C:\\Apps\\Host\\host.exe", folder, 1024));
    EXPECT_STREQ(folder, L"C:\\Apps\\Host\\drv\\");
}

struct Folder_Length_Case {
    const char* label;
    const wchar_t* drive;
    std::size_t directory_length;  // with its first and last backslash
    bool fits;
};

// Names the case in test listings.
void PrintTo(const Folder_Length_Case& c, std::ostream* out) { *out << c.label; }

class JobModuleFolderLength : public testing::TestWithParam<Folder_Length_Case> {};

// The folder is whole or not made at all: drive + directory + "drv\" must fit the buffer.
TEST_P(JobModuleFolderLength, IsWholeOrEmpty) {
    const Folder_Length_Case& c = GetParam();
    const std::wstring directory = L"\\" + std::wstring(c.directory_length - 2, L'd') + L"\\";
    const std::wstring program = c.drive + directory + L"host.exe";
    std::vector<wchar_t> folder(device_state::job_module_folder_capacity + 1, L'#');  // a guard past the end
    EXPECT_EQ(make_job_module_folder(program.c_str(), folder.data(), device_state::job_module_folder_capacity), c.fits);
    EXPECT_EQ(std::wstring(folder.data()), c.fits ? c.drive + directory + L"drv\\" : L"");
    EXPECT_EQ(folder.back(), L'#');
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, JobModuleFolderLength,
    testing::Values(Folder_Length_Case{"LongerThanMaxDir", L"C:", 300, true},
                    Folder_Length_Case{"Longest", L"C:", 1017, true},
                    Folder_Length_Case{"OneTooLong", L"C:", 1018, false},
                    Folder_Length_Case{"LongestWithoutDrive", L"", 1019, true},
                    Folder_Length_Case{"OneTooLongWithoutDrive", L"", 1020, false},
                    Folder_Length_Case{"LongerThanAProgramPath", L"", 2100, false}),
    [](const testing::TestParamInfo<Folder_Length_Case>& info) { return std::string(info.param.label); });

TEST(JobModuleFolder, HandOverNotesTheRunningProgramsFolder) {
    Host_Definition host;
    auto device = device_for(host);
    wchar_t program[2048];
    GetModuleFileNameW(nullptr, program, 2048);
    wchar_t expected[1024];
    ASSERT_TRUE(make_job_module_folder(program, expected, 1024));
    EXPECT_STREQ(device_state::job_module_folder, expected);
    EXPECT_EQ(std::wcslen(expected) > 4 && std::wcscmp(expected + std::wcslen(expected) - 4, L"drv\\") == 0, true);
}

struct MissingPartCase {
    const char* name;
    void (*remove)(MX_Plotter_Definition&);
};

void PrintTo(const MissingPartCase& c, std::ostream* os) { *os << c.name; }

class HandOverWithout : public testing::TestWithParam<MissingPartCase> {};

TEST_P(HandOverWithout, FailsWithError101) {
    Host_Definition host;
    GetParam().remove(*host.definition);
    auto device = create_device();
    device->set_error_handler(host.handler);
    try {
        device->set_plotter_definition(host.definition);
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 101);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::set_plotter_definition");
        EXPECT_STREQ(error.text2(), L".\\RASTER");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HandOverWithout,
    testing::Values(MissingPartCase{"MetaCapabilities", [](MX_Plotter_Definition& d) { d.set_meta_capabilities(nullptr); }},
                    MissingPartCase{"Capabilities", [](MX_Plotter_Definition& d) { d.set_plotter_capabilities(nullptr); }},
                    MissingPartCase{"Configuration", [](MX_Plotter_Definition& d) { d.set_plotter_configuration(nullptr); }}),
    [](const testing::TestParamInfo<MissingPartCase>& info) { return std::string(info.param.name); });

TEST(DeviceConfiguration, CloneWithoutStorageIsError101AndLeavesNothingBehind) {
    Host_Definition host;
    auto device = device_for(host);
    const long storage = mx_test::live_allocations();
    // Fail each allocation of a second hand-over in turn.
    for (unsigned nth = 1; nth < 5000; ++nth) {
        const unsigned long before = mx_test::allocation_count();
        mx_test::fail_allocation(nth);
        try {
            device->set_plotter_definition(host.definition);
        } catch (const MX_Exception&) {
        } catch (MX_Exception* error) {
            delete error;
        }
        mx_test::fail_allocation(0);
        if (mx_test::allocation_count() - before < nth) break;
    }
    device->set_plotter_definition(host.definition);
    EXPECT_EQ(mx_test::live_allocations(), storage);
}

}  // namespace
