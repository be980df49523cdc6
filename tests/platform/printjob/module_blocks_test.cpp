// The module's checks of the blocks InitJob receives: the media block with its settings and mode
// blocks, the module block with the callback and the helper modules beside the module.
#include <gtest/gtest.h>

#include <functional>

#include <command_stream.h>

#include "driver_install.h"
#include "job_harness.h"

namespace {

using namespace printjob_test;

constexpr int32_t memory = -4;
constexpr int32_t unidentified = -10;
constexpr int32_t spooler = -15;
constexpr uint32_t untouched = 0xDEADBEEF;

// InitJob's arguments as the call passes them, to be spoiled.
struct Init_Call {
    uint32_t* handle;
    const void* media;
    const void* module;
};

struct Init_Case {
    const char* name;
    std::function<void(Job_Blocks&, Init_Call&)> spoil;
    int32_t code;
};

class Job_Start : public testing::Test {
protected:
    void SetUp() override {
        output_log() = Output_Log{};
        ASSERT_TRUE(module.loaded());
    }
    int32_t start(const std::function<void(Job_Blocks&, Init_Call&)>& spoil) {
        Init_Call call{&handle, blocks.media.data(), blocks.module.data()};
        if (spoil) spoil(blocks, call);
        return module.init_job(call.handle, call.media, call.module);
    }
    Job_Module module;
    Job_Blocks blocks;
    uint32_t handle = untouched;
};

void PrintTo(const Init_Case& c, std::ostream* os) { *os << c.name; }

class RefusedStart : public Job_Start, public testing::WithParamInterface<Init_Case> {};

TEST_P(RefusedStart, InitJobRefusesWithItsCodeWithoutHandleOrOutput) {
    EXPECT_EQ(start(GetParam().spoil), GetParam().code);
    EXPECT_EQ(handle, untouched) << "no handle for a refused job";
    EXPECT_TRUE(output_log().chunks.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedStart,
    testing::Values(
        Init_Case{"null_handle_address", [](Job_Blocks&, Init_Call& c) { c.handle = nullptr; },
                  memory},
        Init_Case{"null_media_block", [](Job_Blocks&, Init_Call& c) { c.media = nullptr; },
                  unidentified},
        Init_Case{"null_module_block", [](Job_Blocks&, Init_Call& c) { c.module = nullptr; },
                  unidentified},
        Init_Case{"media_version_not_4", [](Job_Blocks& b, Init_Call&) { b.media.i16(0, 3); },
                  unidentified},
        Init_Case{"resolution_of_no_mode", [](Job_Blocks& b, Init_Call&) { b.media.i32(12, 600); },
                  unidentified},
        Init_Case{"second_resolution_zero", [](Job_Blocks& b, Init_Call&) { b.media.i32(16, 0); },
                  unidentified},
        Init_Case{"print_resolution_of_no_mode",
                  [](Job_Blocks& b, Init_Call&) { b.media.i32(20, 300); }, unidentified},
        Init_Case{"second_print_resolution_of_no_mode",
                  [](Job_Blocks& b, Init_Call&) { b.media.i32(24, 1440); }, unidentified},
        Init_Case{"paper_width_zero", [](Job_Blocks& b, Init_Call&) { b.media.i32(28, 0); },
                  unidentified},
        Init_Case{"paper_height_negative", [](Job_Blocks& b, Init_Call&) { b.media.i32(32, -1); },
                  unidentified},
        Init_Case{"printable_wider_than_paper",
                  [](Job_Blocks& b, Init_Call&) {
                      b.media.i32(36, 6000);
                      b.media.i32(44, 6000);
                  },
                  unidentified},
        Init_Case{"printable_higher_than_paper",
                  [](Job_Blocks& b, Init_Call&) {
                      b.media.i32(40, 9000);
                      b.media.i32(48, 9000);
                  },
                  unidentified},
        Init_Case{"printable_width_repeated_otherwise",
                  [](Job_Blocks& b, Init_Call&) { b.media.i32(44, 5000); }, unidentified},
        Init_Case{"printable_height_repeated_otherwise",
                  [](Job_Blocks& b, Init_Call&) { b.media.i32(48, 5000); }, unidentified},
        Init_Case{"no_settings_block",
                  [](Job_Blocks& b, Init_Call&) { b.media.ptr(offset::media_settings, nullptr); },
                  unidentified},
        Init_Case{"settings_version_not_1", [](Job_Blocks& b, Init_Call&) { b.settings.i16(0, 2); },
                  unidentified},
        Init_Case{"no_mode_block",
                  [](Job_Blocks& b, Init_Call&) { b.media.ptr(offset::media_mode, nullptr); },
                  unidentified},
        Init_Case{"mode_version_not_1", [](Job_Blocks& b, Init_Call&) { b.mode.i16(0, 0); },
                  unidentified},
        Init_Case{"no_mode_record",
                  [](Job_Blocks& b, Init_Call&) { b.mode.ptr(offset::mode_record, nullptr); },
                  unidentified},
        Init_Case{"unknown_cartridge_code",
                  [](Job_Blocks& b, Init_Call&) { b.mode_record[1] = 0x1234; }, unidentified},
        Init_Case{"module_block_field_12_not_1",
                  [](Job_Blocks& b, Init_Call&) { b.module.i32(offset::module_field12, 0); },
                  unidentified},
        Init_Case{"no_output_callback",
                  [](Job_Blocks& b, Init_Call&) { b.module.ptr(offset::module_callback, nullptr); },
                  spooler},
        Init_Case{"no_halftone_path", [](Job_Blocks& b, Init_Call&) { b.module.ptr(0, nullptr); },
                  unidentified},
        Init_Case{"halftone_path_names_another_module",
                  [](Job_Blocks& b, Init_Call&) { b.module.ptr(0, b.utility.c_str()); },
                  unidentified},
        Init_Case{"utility_path_names_a_missing_file",
                  [](Job_Blocks& b, Init_Call&) {
                      b.utility = b.folder + "\\missing\\K_UTL02X.DLL";
                      b.module.ptr(offset::module_utility, b.utility.c_str());
                  },
                  unidentified},
        Init_Case{"screen_module_of_another_cartridge",
                  [](Job_Blocks& b, Init_Call&) { b.set_paths(b.folder, "K_SCR1AB.DLL"); },
                  unidentified},
        Init_Case{"screen_module_of_option_0_for_option_2",
                  [](Job_Blocks& b, Init_Call&) {
                      b.set_cartridge(2);
                      b.set_paths(b.folder, "K_SCR0AB.DLL");
                  },
                  unidentified},
        Init_Case{"no_screen_list",
                  [](Job_Blocks& b, Init_Call&) { b.module.ptr(offset::module_screens, nullptr); },
                  unidentified},
        Init_Case{"screen_list_not_ended",
                  [](Job_Blocks& b, Init_Call&) { b.screen_list[1] = b.screen.c_str(); },
                  unidentified},
        Init_Case{"halftone_path_longer_than_its_buffer",
                  [](Job_Blocks& b, Init_Call&) {
                      // Extra separators keep it naming the file, but not within 1023 bytes.
                      b.halftone = b.folder + std::string(1024, '\\') + "K_HLF41X.DLL";
                      b.module.ptr(0, b.halftone.c_str());
                  },
                  unidentified}),
    [](const auto& info) { return std::string(info.param.name); });

// Blocks that the module takes.
class AcceptedStart : public Job_Start, public testing::WithParamInterface<Init_Case> {};

TEST_P(AcceptedStart, InitJobAcceptsAndTheJobRuns) {
    ASSERT_EQ(start(GetParam().spoil), 0);
    EXPECT_NE(handle, untouched);
    EXPECT_EQ(module.destroy_job(handle), 0);
    EXPECT_NO_THROW(korva_stream::decode_stream(output_log().stream()));
}

std::string windows_form(const std::string& path) {
    std::string out = "C:";
    for (char c : path) out += c == '/' ? '\\' : c;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, AcceptedStart,
    testing::Values(
        Init_Case{"folder_with_backslash_as_the_driver_writes", nullptr, 0},
        Init_Case{"drive_letter_and_backslashes_only",
                  [](Job_Blocks& b, Init_Call&) {
                      b.set_paths(windows_form(b.folder), "K_SCR0AB.DLL");
                  },
                  0},
        Init_Case{"forward_slashes",
                  [](Job_Blocks& b, Init_Call&) {
                      b.set_paths(b.folder, "K_SCR0AB.DLL");
                      b.halftone = b.folder + "/K_HLF41X.DLL";
                      b.module.ptr(0, b.halftone.c_str());
                  },
                  0},
        Init_Case{"path_just_within_its_buffer",
                  [](Job_Blocks& b, Init_Call&) {
                      const std::size_t pad = 1023 - b.folder.size() - 12;
                      b.halftone = b.folder + std::string(pad, '\\') + "K_HLF41X.DLL";
                      b.module.ptr(0, b.halftone.c_str());
                  },
                  0},
        Init_Case{"cartridge_option_1", [](Job_Blocks& b, Init_Call&) { b.set_cartridge(1); }, 0},
        Init_Case{"cartridge_option_2", [](Job_Blocks& b, Init_Call&) { b.set_cartridge(2); }, 0},
        Init_Case{"all_at_360_dpi",
                  [](Job_Blocks& b, Init_Call&) {
                      for (std::size_t o : {12u, 16u, 20u, 24u}) b.media.i32(o, 360);
                  },
                  0},
        Init_Case{"grey_page_with_mode_word_3_zero",
                  [](Job_Blocks& b, Init_Call&) { b.media.i32(8, 0); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The module copied into a folder of its own with only some of the helper files beside it.
class HelperFiles : public testing::TestWithParam<const char*> {};

TEST_P(HelperFiles, MissingHelperFileBesideTheModuleRefusesTheJob) {
    output_log() = Output_Log{};
    test_support::Driver_Install folder;
    folder.copy(Job_Blocks::built_drv_folder() + "/K_RJOB12.DLL", "K_RJOB12.DLL");
    for (const char* name : {"K_HLF41X.DLL", "K_UTL02X.DLL", "K_SCR0AB.DLL", "K_SCR1AB.DLL"})
        if (std::string(name) != GetParam()) folder.write_file(name, "");

    Job_Module module(folder.path("K_RJOB12.DLL"));
    ASSERT_TRUE(module.loaded());
    Job_Blocks blocks(folder.dir());
    uint32_t handle = untouched;
    // Cartridge option 1 names K_SCR1AB.DLL; option 0 K_SCR0AB.DLL.
    blocks.set_cartridge(std::string(GetParam()) == "K_SCR1AB.DLL" ? 1 : 0);
    const bool named = std::string(GetParam()) != "none";
    EXPECT_EQ(module.init_job(&handle, blocks), named ? unidentified : 0);

    // The build's own helper files are not this module's.
    Job_Blocks elsewhere;
    EXPECT_EQ(module.init_job(&handle, elsewhere), unidentified);
}

INSTANTIATE_TEST_SUITE_P(Faults, HelperFiles,
                         testing::Values("none", "K_HLF41X.DLL", "K_UTL02X.DLL", "K_SCR0AB.DLL",
                                         "K_SCR1AB.DLL"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name == "none" ? std::string("all_present")
                                                   : "without_" + name.substr(0, 8);
                         });

}  // namespace
