// What korva-plot configure tells of its OK: every change that the save makes in the
// configuration file (settings and items, whoever set them), "no change" only when the file stays
// as it was, a paper that the saved Device_ID cannot plot; and that every warning and note reaches
// the error stream with the program's prefix, whatever becomes of the transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "configure_fixture.h"
#include "variant_note.h"
#include "../../driver/paper_tables.h"
#include "../../driver/shared_tables.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::ConfigureInstalled;
using test_support::Driver_Install;
using test_support::read_file;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines between "the OK saves N changes into FILE:" and "saved FILE", or the one line that
// says why there are none.
std::vector<std::string> change_block(const std::string& transcript) {
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& line : lines_of(transcript)) {
        if (line.rfind("the OK ", 0) == 0) {
            in = true;
            block.push_back(line);
        } else if (in && line.rfind("saved ", 0) == 0) {
            break;
        } else if (in) {
            block.push_back(line);
        }
    }
    return block;
}

// ---- The changes the save makes ----

struct Change_Case {
    const char* name;
    const char* file;  // the file's text before the run; "" for a file made by OK with A3_Sheet, P2
    std::vector<std::string> args;
    std::vector<std::string> block;  // "{config}" stands for the file's path
};

void PrintTo(const Change_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureFileChanges : public ConfigureInstalled, public testing::WithParamInterface<Change_Case> {};

TEST_P(ConfigureFileChanges, OkListsEveryChangeToTheFileAndNoChangeOnlyWhenItStaysTheSame) {
    const Change_Case& c = GetParam();
    if (std::string(c.file).empty()) {
        // Twice: the first OK brings the other resolution's items to the definitions file's presets.
        ASSERT_EQ(run_installed({"--paper", "A3_Sheet", "--source", "P2", "--do", "ok"}), exit_ok) << err.str();
        ASSERT_EQ(run_installed({"--do", "ok"}), exit_ok) << err.str();
    } else if (std::string(c.file) != "none") {
        folder.write_file("plot.cfg", c.file);
    }
    const std::string before = fs::exists(config) ? read_file(config) : "";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--do", "ok"});
    ASSERT_EQ(run_installed(args), exit_ok) << err.str() << out.str();
    std::vector<std::string> expected;
    for (std::string line : c.block) {
        const std::size_t at = line.find("{config}");
        if (at != std::string::npos) line.replace(at, 8, config);
        expected.push_back(line);
    }
    EXPECT_EQ(change_block(out.str()), expected) << out.str();
    const bool unchanged = c.block.size() == 1 && c.block[0].find("no change") != std::string::npos;
    EXPECT_EQ(read_file(config) == before, unchanged) << read_file(config);
}

const std::string a3_sheet = "paper A3_Sheet\nsource P2\nmode rgb\ndpi 360\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureFileChanges,
    testing::Values(
        Change_Case{"Settings",
                    "",
                    {"--paper", "A0_Sheet", "--mode", "mono", "--dpi", "720"},
                    {"the OK saves 3 changes into {config}:", "  paper A0_Sheet (was A3_Sheet)", "  mode mono (was rgb)",
                     "  dpi 720 (was 360)"}},
        Change_Case{"Source",
                    "",
                    {"--source", "P0"},
                    {"the OK saves 1 change into {config}:", "  source P0 (was P2)"}},
        Change_Case{"ItemsGivenOnTheCommandLine",
                    "",
                    {"--item", "Device_ID=1", "--item", "RASTER_RGB_Back_Color=0xFFFFFF"},
                    {"the OK saves 2 changes into {config}:", "  item RASTER_RGB_Back_Color=16777215 (was 0)",
                     "  item Device_ID=1 (was 0)"}},
        Change_Case{"ItemSetInTheDialog",
                    "",
                    {"--do", "check 1001 on"},
                    {"the OK saves 1 change into {config}:", "  item RASTER_ChangeColor=1 (was 0)"}},
        Change_Case{"Nothing", "", {}, {"the OK saved no change: {config} holds these settings and items already"}},
        // The values the file held given again: no change either.
        Change_Case{"SameValuesGivenAgain",
                    "",
                    {"--paper", "A3_Sheet", "--dpi", "360", "--item", "Device_ID=0"},
                    {"the OK saved no change: {config} holds these settings and items already"}},
        Change_Case{"NewFile",
                    "none",
                    {"--paper", "A4_Sheet", "--mode", "grey"},
                    {"the OK creates {config} with paper A4_Sheet, mode grey, dpi 360 and the " +
                     std::to_string(custom_item_names.size()) + " items above"}}),
    [](const testing::TestParamInfo<Change_Case>& info) { return std::string(info.param.name); });

// A file of the user's own with one item and no source: the settings first, then every other
// item as new in the file; the source stays as it was.
TEST_F(ConfigureInstalled, ItemsTheFileDidNotHoldAreListedAsNew) {
    folder.write_file("plot.cfg", "paper A4_Sheet\nmode grey\ndpi 720\nitem Device_ID=1\n");
    ASSERT_EQ(run_installed({"--mode", "rgb", "--do", "ok"}), exit_ok) << err.str();
    const std::vector<std::string> block = change_block(out.str());
    ASSERT_GE(block.size(), 2u) << out.str();
    EXPECT_EQ(block[0], "the OK saves " + std::to_string(custom_item_names.size()) + " changes into " + config + ":");
    EXPECT_EQ(block[1], "  mode rgb (was grey)");
    std::set<std::string> listed;
    for (std::size_t i = 2; i < block.size(); ++i) {
        ASSERT_NE(block[i].find(" (new in the file)"), std::string::npos) << block[i];
        listed.insert(block[i].substr(7, block[i].find('=') - 7));
    }
    EXPECT_EQ(listed.size(), custom_item_names.size() - 1) << out.str();
    EXPECT_FALSE(listed.count("Device_ID")) << out.str();
}

// The same settings and items in a file of other words (a comment, hex, no dpi line): the file
// changes, so the OK does not say "no change".
TEST_F(ConfigureInstalled, FileOfTheSameValuesInOtherWordsIsNotUnchanged) {
    ASSERT_EQ(run_installed({"--paper", "A3_Sheet", "--source", "P2", "--do", "ok"}), exit_ok) << err.str();
    ASSERT_EQ(run_installed({"--do", "ok"}), exit_ok) << err.str();
    std::string text = read_file(config);
    text.replace(text.find("dpi 360\n"), 8, "# my sheets\n");
    folder.write_file("plot.cfg", text);
    ASSERT_EQ(run_installed({"--do", "ok"}), exit_ok) << err.str();
    EXPECT_EQ(change_block(out.str()),
              std::vector<std::string>{"the OK changes no setting or item of " + config +
                                       "; it writes the file anew in korva-plot's form, without its comments"})
        << out.str();
    // Without a comment of the user's (korva-plot's own first line aside), none is said to go.
    for (const char* other_words : {"RASTER_RGB_Back_Color=0x0\n", "RASTER_RGB_Back_Color=0\r\n"}) {
        text = read_file(config);
        text.replace(text.find("RASTER_RGB_Back_Color=0\n"), 24, other_words);
        folder.write_file("plot.cfg", text);
        ASSERT_EQ(run_installed({"--do", "ok"}), exit_ok) << err.str();
        EXPECT_EQ(change_block(out.str()), std::vector<std::string>{"the OK changes no setting or item of " + config +
                                                                    "; it writes the file anew in korva-plot's form"})
            << text;
    }
}

// ---- A paper that the saved Device_ID cannot plot ----

// korva-plot's sizes are the driver's: on each source, the names its variant-1 table recognises
// and its variant-0 table does not.
TEST(DeviceVariant, SizesAreThoseOnlyTheDriversVariant1TablesHold) {
    const struct {
        int index;
        const char* name;
    } sources[] = {{paper_roll, "P0"}, {paper_save_roll, "P1"}, {paper_sheet, "P2"}};
    std::set<std::string> only_1;
    for (const auto& source : sources) {
        std::set<std::string> names[device_variants];
        for (int variant = 0; variant < device_variants; ++variant) {
            const Paper_Table& table = paper_tables[variant][source.index];
            for (int i = 0; i < table.count; ++i) names[variant].insert(test_support::narrow(table.entries[i].host_name));
        }
        for (const std::string& name : names[1]) {
            EXPECT_EQ(variant_1_paper(name, source.name), !names[0].count(name)) << name << " from " << source.name;
            if (!names[0].count(name)) only_1.insert(name);
        }
    }
    EXPECT_EQ(only_1.size(), 13u);
    EXPECT_FALSE(variant_1_paper("A4_Sheet", "P2"));
    EXPECT_FALSE(variant_1_paper("", "P0"));
}

struct Variant_Case {
    const char* paper;
    const char* device_id;
    bool warned;
};

void PrintTo(const Variant_Case& c, std::ostream* os) { *os << c.paper << " Device_ID=" << c.device_id; }

class ConfigureDeviceVariant : public ConfigureInstalled, public testing::WithParamInterface<Variant_Case> {};

TEST_P(ConfigureDeviceVariant, OkWarnsThatAPlotWillFailWhenThePaperNeedsVariant1) {
    const Variant_Case& c = GetParam();
    const std::string item = std::string("Device_ID=") + c.device_id;
    ASSERT_EQ(run_installed({"--paper", c.paper, "--item", item, "--do", "ok"}), exit_ok) << err.str();
    const std::string warning = std::string("warning: ") + c.paper + " is a size of device variant 1, and " + config +
                                " holds Device_ID 0: a plot with it will fail";
    EXPECT_EQ(err.str().find("korva-plot: " + warning) != std::string::npos, c.warned) << err.str();
    EXPECT_EQ(out.str().find("\n" + warning) != std::string::npos, c.warned) << out.str();
    if (c.warned) {
        EXPECT_NE(err.str().find("give it Device_ID 1 (configure or plot with --item Device_ID=1)"), std::string::npos);
    }
    // Without OK nothing is saved, and nothing is said of a plot.
    ASSERT_EQ(run_installed({"--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_EQ(err.str().find("device variant"), std::string::npos) << err.str();
}

// The file's name in the warning is written as the messages write bytes that would not show.
TEST_F(ConfigureInstalled, WarningWritesTheFilesNameAsMessagesDo) {
    const std::string turned = folder.path("p\xE2\x80\xAEq.cfg");
    ASSERT_EQ(run_command_line({"configure", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config", turned,
                                "--paper", "A0_Sheet", "--do", "ok"},
                               out, err),
              exit_ok)
        << err.str();
    const std::string warning = "warning: A0_Sheet is a size of device variant 1, and " +
                                folder.path("p\\xE2\\x80\\xAEq.cfg") + " holds Device_ID 0";
    EXPECT_EQ(err.str().rfind("korva-plot: " + warning, 0), 0u) << err.str();
    EXPECT_NE(out.str().find("\n" + warning), std::string::npos) << out.str();
    // So is the transcript's account of the save.
    const std::string shown_name = folder.path("p\\xE2\\x80\\xAEq.cfg");
    EXPECT_NE(out.str().find("\nthe OK creates " + shown_name + " with paper A0_Sheet"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nsaved " + shown_name + "\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\xE2\x80\xAE"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigureDeviceVariant,
                         testing::Values(Variant_Case{"A0_Sheet", "0", true}, Variant_Case{"A0_Sheet", "1", false},
                                         Variant_Case{"ANSI_E_Save_Roll_Paper", "0", true},
                                         Variant_Case{"ARCH_E_Roll_Paper_Portrait", "0", true},
                                         Variant_Case{"A1_Roll_Paper_Landscape", "0", true},
                                         Variant_Case{"A1_Roll_Paper_Landscape", "1", false},
                                         Variant_Case{"A1_Roll_Paper_Portrait", "0", false},
                                         Variant_Case{"ARCH_D_Roll_Paper_Portrait", "0", false}),
                         [](const testing::TestParamInfo<Variant_Case>& info) {
                             return std::string(info.param.paper) + "_" + info.param.device_id;
                         });

// ---- Warnings and notes on the error stream ----

struct Stream_Case {
    const char* name;
    const char* paper;
    std::vector<std::string> actions;  // "{source}" and "{backup}" stand for the test's folders
    int status;
    const char* says;  // a part of the warning or note
};

void PrintTo(const Stream_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureWarningStream : public ConfigureInstalled, public testing::WithParamInterface<Stream_Case> {};

// Each warning and note of the transcript stands on stderr too, with the prefix, in the same
// order, and nothing else does; the exit status is the run's own.
TEST_P(ConfigureWarningStream, EveryWarningAndNoteGoesToStderrWithThePrefix) {
    const Stream_Case& c = GetParam();
    Driver_Install source, backup;
    source.write_file("korva4410.px_", definitions_with("feedoffset", "-33"));
    backup.write_file("korva4410.px_", "an older export");
    ASSERT_EQ(run_installed({"--paper", c.paper, "--do", "ok"}), exit_ok) << err.str();
    if (std::string(c.name) == "PresetsNotStored")
        fs::permissions(driver.path("korva4410.px_"), fs::perms::owner_read | fs::perms::group_read);
    std::vector<std::string> args;
    for (std::string action : c.actions) {
        for (const auto& folder : {std::make_pair("{source}", &source), std::make_pair("{backup}", &backup)}) {
            const std::size_t at = action.find(folder.first);
            if (at != std::string::npos) action.replace(at, std::string(folder.first).size(), folder.second->dir());
        }
        args.insert(args.end(), {"--do", action});
    }
    ASSERT_EQ(run_installed(args), c.status) << err.str() << out.str();
    std::vector<std::string> told, shown;
    for (const std::string& line : lines_of(out.str()))
        if (line.rfind("warning: ", 0) == 0 || line.rfind("note: ", 0) == 0) told.push_back("korva-plot: " + line);
    shown = lines_of(err.str());
    ASSERT_FALSE(told.empty()) << out.str();
    EXPECT_EQ(shown, told);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureWarningStream,
    testing::Values(
        Stream_Case{"KeptValue", "A4_Sheet", {"click 1032", "type 1035 -100", "ok", "ok"}, exit_ok,
                    "korva-plot: warning: Paper Config: the edit 1035 (Paper Feed Adjustment) holds \"-10\""},
        Stream_Case{"ValueOkSavedOtherwise", "A4_Sheet", {"click 1032", "type 1035 abc", "cancel", "ok"}, exit_ok,
                    "korva-plot: warning: Paper Config: the edit 1035 (Paper Feed Adjustment) held \"\" after typing "
                    "\"abc\"; OK saved FeedOffset_360="},
        Stream_Case{"ExportWroteNothing", "A4_Sheet",
                    {"ok", "reopen", "file {backup}/korva4410.px_", "click 1034", "cancel"},
                    exit_ok,
                    "korva-plot: warning: Export wrote nothing: the save dialog asked whether to replace"},
        Stream_Case{"PresetsNotStored", "A4_Sheet", {"ok"}, exit_ok, "korva-plot: warning: the presets were not stored"},
        Stream_Case{"DefinitionsReplaced", "A4_Sheet", {"file {source}/korva4410.px_", "click 1033", "cancel"}, exit_cancelled,
                    "korva-plot: note: the driver's definitions file "},
        Stream_Case{"PaperOfVariant1", "A0_Sheet", {"ok"}, exit_ok, "korva-plot: warning: A0_Sheet is a size of device variant 1"}),
    [](const testing::TestParamInfo<Stream_Case>& info) { return std::string(info.param.name); });

}  // namespace
