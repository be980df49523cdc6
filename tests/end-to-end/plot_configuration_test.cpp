// korva-plot's configuration file and its two commands: the file read strictly and written
// whole, `configure` opening the custom-properties dialog through the built plug-in with a
// scripted user (Cancel leaves the file, OK saves it), and `plot --config` plotting with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <command_stream.h>
#include <devmodel9.h>
#include <new_file_marks.h>
#include <scripted_user.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "configuration_save.h"
#include "configure_fixture.h"
#include "ordinary_user.h"
#include "paused_child.h"
#include "plot_configuration.h"
#include "../../driver/job_blocks.h"
#include "../../driver/print_modes.h"
#include "../../driver/shared_tables.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::Driver_Install;
using test_support::built_plugin;
using test_support::ConfigureCommand;
using test_support::ConfigureInstalled;
using test_support::entries_of;
using test_support::read_file;
using test_support::Foreign_Lock;

namespace {

// ---- The file ----

struct Parse_Case {
    const char* name;
    const char* text;
    int line;
    const char* message;
};

void PrintTo(const Parse_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationFileError : public testing::TestWithParam<Parse_Case> {};

TEST_P(ConfigurationFileError, NamesTheFileTheLineAndTheFault) {
    try {
        parse_configuration("plot.cfg", GetParam().text);
        FAIL() << "parsed";
    } catch (const Configuration_Error& error) {
        EXPECT_EQ(error.line(), GetParam().line);
        const std::string where = GetParam().line ? "plot.cfg:" + std::to_string(GetParam().line) + ": " : "plot.cfg: ";
        EXPECT_EQ(std::string(error.what()).rfind(where, 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationFileError,
    testing::Values(Parse_Case{"UnknownSetting", "paper A4_Sheet\ncolour red\n", 2, "unknown setting 'colour'"},
                    Parse_Case{"SettingWithoutValue", "# c\n\npaper\n", 3, "'paper' has no value"},
                    Parse_Case{"PaperTwice", "paper A4_Sheet\npaper A3_Sheet\n", 2, "paper is given twice"},
                    Parse_Case{"ValueOfTwoWords", "paper A4 Sheet\n", 1, "more than one word"},
                    Parse_Case{"ResolutionNotOffered", "paper A4_Sheet\ndpi 300\n", 2, "dpi takes 360 or 720"},
                    Parse_Case{"UnknownSource", "paper A4_Sheet\nsource P3\n", 2, "unknown source 'P3'"},
                    Parse_Case{"UnknownMode", "mode cmyk\npaper A4_Sheet\n", 1, "unknown mode 'cmyk'"},
                    Parse_Case{"ItemWithoutValue", "paper A4_Sheet\nitem Device_ID\n", 2, "item takes NAME=VALUE"},
                    Parse_Case{"ItemValueNotANumber", "paper A4_Sheet\nitem Device_ID=one\n", 2,
                               "not a 32-bit whole number: 'one'"},
                    Parse_Case{"ItemValueTooLarge", "paper A4_Sheet\nitem Device_ID=0x100000000\n", 2,
                               "not a 32-bit whole number"},
                    Parse_Case{"ItemTwice", "paper A4_Sheet\nitem Device_ID=1\nitem Device_ID=0\n", 3,
                               "the item Device_ID is given twice"},
                    Parse_Case{"NoPaper", "mode rgb\n", 0, "no paper given"}),
    [](const testing::TestParamInfo<Parse_Case>& info) { return std::string(info.param.name); });

// The limits of every text file of korva-plot: no control byte, no endless line, and a value
// echoed in a message cut to a readable length.
TEST(ConfigurationFile, ControlBytesLongLinesAndLongValuesAreRefusedWithAShortMessage) {
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const std::string long_name(10 << 20, 'x');
    const Case cases[] = {
        {std::string("paper A4_Sheet\0junk\n", 20), 1, "a control byte \\x00 at column 15"},
        {"# c\npaper A4_Sheet\x1b[2J\n", 2, "a control byte \\x1B at column 15"},
        {"paper " + long_name + "\n", 1, "the line is longer than 1,048,576 bytes"},
        {"paper A4_Sheet\nsource " + std::string(1000, 'P') + "\n", 2,
         "unknown source '" + std::string(64, 'P') + "... (1,000 bytes)'"},
    };
    for (const Case& c : cases) {
        try {
            parse_configuration("plot.cfg", c.text);
            ADD_FAILURE() << "parsed: " << c.message;
        } catch (const Configuration_Error& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_LT(std::string(error.what()).size(), 200u);
        }
    }
}

// What a terminal would not show as it is, a message echoes as "\xNN" for each byte, as it names a
// control byte: bytes that are no UTF-8, control characters beyond ASCII and marks that show
// nothing or turn the text around. Characters that show are echoed as they are.
TEST(ConfigurationFile, BytesThatCannotBeShownAreEchoedEscaped) {
    struct Case {
        std::string text;
        std::string message;  // after "plot.cfg:LINE: "
    };
    std::string first_64_shown;
    for (int i = 0; i < 64; ++i) first_64_shown += "\\xFF";
    const Case cases[] = {
        {"source P\xFF\n", "unknown source 'P\\xFF' (P0, P1 or P2)"},
        {"source \xC0\xAF\n", "unknown source '\\xC0\\xAF' (P0, P1 or P2)"},             // overlong
        {"source \xED\xA0\x80\n", "unknown source '\\xED\\xA0\\x80' (P0, P1 or P2)"},     // surrogate
        {"source P\xE2\x82\n", "unknown source 'P\\xE2\\x82' (P0, P1 or P2)"},            // cut
        {"mode rgb\xC2\x85\n", "unknown mode 'rgb\\xC2\\x85' (rgb, indexed, grey or mono)"},  // C1 control
        {"dpi 3\xE2\x80\x8B" "60\n", "dpi takes 360 or 720, not '3\\xE2\\x80\\x8B60'"},      // zero width
        {"dpi 3\xEF\xBB\xBF" "60\n", "dpi takes 360 or 720, not '3\\xEF\\xBB\\xBF60'"},      // mark inside
        {"source P\xE2\x80\xAE" "0\n", "unknown source 'P\\xE2\\x80\\xAE0' (P0, P1 or P2)"},  // direction
        {"dpi 3\v60\n", "dpi takes 360 or 720, not '3\\x0B60'"},
        {"mode gr\xC3\xBC\n", "unknown mode 'gr\xC3\xBC' (rgb, indexed, grey or mono)"},
        {"paper A4_Sheet\n\xEF\xBB\xBFmode rgb\n",
         "unknown setting '\\xEF\\xBB\\xBFmode' (paper, source, mode, dpi or item)"},
        {"source " + std::string(100, '\xFF') + "\n",
         "unknown source '" + first_64_shown + "... (100 bytes)' (P0, P1 or P2)"},
    };
    for (const Case& c : cases) {
        const std::string& expected = c.message;
        const int line = std::count(c.text.begin(), c.text.end(), '\n');
        try {
            parse_configuration("plot.cfg", c.text);
            ADD_FAILURE() << "parsed: " << expected;
        } catch (const Configuration_Error& error) {
            EXPECT_EQ(std::string(error.what()), "plot.cfg:" + std::to_string(line) + ": " + expected);
        }
    }
}

// Editors put a byte-order mark at the start of a UTF-8 file: it is passed over there (columns
// count from after it), and only there.
TEST(ConfigurationFile, ByteOrderMarkAtTheStartIsPassedOver) {
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(parse_configuration("plot.cfg", mark + "paper A4_Sheet\nmode grey\n").paper, "A4_Sheet");
    EXPECT_EQ(parse_configuration("plot.cfg", mark + "# mine\r\npaper A4_Sheet\r\n").paper, "A4_Sheet");
    const std::pair<std::string, std::string> refused[] = {
        {mark, "plot.cfg: no paper given"},
        {mark + "paper A4\x01\n", "plot.cfg:1: a control byte \\x01 at column 9"},
        {mark + mark + "paper A4_Sheet\n", "plot.cfg:1: unknown setting '\\xEF\\xBB\\xBFpaper'"},
    };
    for (const auto& c : refused) {
        try {
            parse_configuration("plot.cfg", c.first);
            ADD_FAILURE() << "parsed: " << c.second;
        } catch (const Configuration_Error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.second, 0), 0u) << error.what();
        }
    }
}

// A folder, a FIFO or a device is refused by name before anything is read: nothing waits for a
// writer, nothing reads without end.
TEST(ConfigurationFile, FolderFifoAndDeviceAreRefusedByName) {
    Driver_Install folder;
    fs::create_directory(folder.path("folder.cfg"));
    ASSERT_EQ(mkfifo(folder.path("fifo.cfg").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folder.path("folder.cfg"), "a folder, not a configuration file"},
        {folder.path("fifo.cfg"), "a FIFO, not a configuration file"},
        {"/dev/zero", "a device, not a configuration file"},
    };
    for (const auto& c : cases) {
        try {
            read_configuration(c.first);
            ADD_FAILURE() << "read " << c.first;
        } catch (const Configuration_Error& error) {
            EXPECT_EQ(std::string(error.what()), c.first + ": " + c.second);
        }
    }
}

TEST(ConfigurationFile, WrittenFileReadsBackTheSameAndLeavesNoTemporaryFile) {
    Driver_Install folder;
    Plot_Configuration written;
    written.paper = "A1_Save_Roll_Paper_Portrait";
    written.source = "P1";
    written.mode = "mono";
    written.dpi = 720;
    written.items = {{"Device_ID", 1}, {"FeedOffset_360", -70}, {"RASTER_RGB_Back_Color", 0xFFFFFF}};
    const std::string file = folder.path("plot.cfg");
    folder.write_file("plot.cfg", "paper A4_Sheet\n");
    save_configuration(file, written, see_configuration(file));

    const Plot_Configuration read = read_configuration(file);
    EXPECT_EQ(read.paper, written.paper);
    EXPECT_EQ(read.source, written.source);
    EXPECT_EQ(read.mode, written.mode);
    EXPECT_EQ(read.dpi, written.dpi);
    ASSERT_EQ(read.items.size(), written.items.size());
    for (std::size_t i = 0; i < read.items.size(); ++i) {
        EXPECT_EQ(read.items[i].name, written.items[i].name);
        EXPECT_EQ(read.items[i].value, written.items[i].value);
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.path("")), fs::directory_iterator()),
              std::vector<fs::path>{fs::path(file)});
}

TEST(ConfigurationFile, CommentsBlankLinesSpacesAndHexValuesAreRead) {
    const Plot_Configuration read = parse_configuration(
        "plot.cfg", "# mine\r\n\r\n  paper   A4_Sheet  \r\n\titem RASTER_RGB_Back_Color = 0xff\r\n# end");
    EXPECT_EQ(read.paper, "A4_Sheet");
    EXPECT_EQ(read.source, "");
    EXPECT_EQ(read.mode, "rgb");
    EXPECT_EQ(read.dpi, 360);
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].value, 0xFF);
}

TEST(ConfigurationFile, MissingFileAndUnwritableFolderAreErrorsNamingTheFile) {
    Driver_Install folder;
    const std::string missing = folder.path("missing.cfg");
    EXPECT_THROW(
        {
            try {
                read_configuration(missing);
            } catch (const Configuration_Error& error) {
                EXPECT_EQ(std::string(error.what()), missing + ": cannot read the configuration file: No such file or directory");
                throw;
            }
        },
        Configuration_Error);
    Plot_Configuration configuration;
    configuration.paper = "A4_Sheet";
    EXPECT_THROW(save_configuration(folder.path("no-folder/plot.cfg"), configuration, Configuration_Seen()),
                 Configuration_Error);
}

// ---- The commands ----

// With a driver folder of its own: no other test replaces its definitions file meanwhile.
TEST_F(ConfigureInstalled, CancelLeavesTheFileAndAnswers3) {
    folder.write_file("plot.cfg", saved_text);
    for (const char* ending : {"cancel", "escape", "close"}) {
        EXPECT_EQ(run_installed({"--do", "check 1001 on", "--do", ending}), exit_cancelled) << ending << err.str();
        EXPECT_EQ(read_file(config), saved_text) << ending;
        EXPECT_NE(out.str().find("nothing saved"), std::string::npos) << out.str();
    }
    // A script that leaves the dialog open: the user leaves it with Escape.
    EXPECT_EQ(run_installed({"--do", "show"}), exit_cancelled);
    EXPECT_NE(out.str().find("> escape (the script's end)"), std::string::npos) << out.str();
    EXPECT_EQ(read_file(config), saved_text);
}

TEST_F(ConfigureCommand, OkSavesTheConfigurationWithTheItemsItHolds) {
    folder.write_file("plot.cfg", saved_text);
    ASSERT_EQ(run({"--dpi", "720", "--do", "ok"}), exit_ok) << err.str();
    EXPECT_NE(out.str().find("saved " + config), std::string::npos) << out.str();
    const Plot_Configuration saved = read_configuration(config);
    EXPECT_EQ(saved.paper, "A4_Sheet");
    EXPECT_EQ(saved.mode, "grey");
    EXPECT_EQ(saved.dpi, 720);
    bool has_device = false;
    for (const Custom_Item& item : saved.items) has_device = has_device || (item.name == "Device_ID" && item.value == 1);
    EXPECT_TRUE(has_device) << read_file(config);
    EXPECT_NE(out.str().find("  item Device_ID=1\n"), std::string::npos) << out.str();
}

TEST_F(ConfigureCommand, NewFileTakesTheCommandLinesSettings) {
    ASSERT_EQ(run({"--paper", "A3_Sheet", "--item", "FeedOffset_360=-5", "--do", "ok"}), exit_ok) << err.str();
    const Plot_Configuration saved = read_configuration(config);
    EXPECT_EQ(saved.paper, "A3_Sheet");
    EXPECT_NE(read_file(config).find("item FeedOffset_360=-5\n"), std::string::npos) << read_file(config);
}

TEST_F(ConfigureCommand, PrintsTheControlsAsShownBeforeTheDialogEnds) {
    folder.write_file("plot.cfg", saved_text);
    ASSERT_EQ(run({"--do", "show", "--do", "check 1001 on", "--do", "cancel"}), exit_cancelled) << err.str();
    // Once for "show", once before the Cancel.
    EXPECT_EQ(count("dialog \"KORVA Custom Properties\"\n"), 2u) << out.str();
    EXPECT_EQ(count("  1001 Button unchecked \"Apply Color Conversion\"\n"), 1u) << out.str();
    EXPECT_EQ(count("  1001 Button checked \"Apply Color Conversion\"\n"), 1u) << out.str();
    EXPECT_EQ(count("  1002 ComboBox "), 2u) << out.str();
    EXPECT_EQ(count("  1 Button \"OK\"\n"), 2u) << out.str();
    EXPECT_LT(out.str().find("> check 1001 on"), out.str().find("1001 Button checked"));
}

TEST_F(ConfigureCommand, ScriptFileIsPlayedInOrderWithTheDoActions) {
    folder.write_file("plot.cfg", saved_text);
    folder.write_file("script.txt", "# the user\n\ncheck 1001 on\n  check 1001 off\n");
    ASSERT_EQ(run({"--script", folder.path("script.txt"), "--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_LT(out.str().find("> check 1001 on"), out.str().find("> check 1001 off"));
    EXPECT_LT(out.str().find("> check 1001 off"), out.str().find("> cancel"));
    EXPECT_EQ(count("  1001 Button unchecked"), 1u) << out.str();
}

// Editors put a byte-order mark at the start of a UTF-8 file: a script passes over it there, as
// the configuration file and the drawing do.
TEST_F(ConfigureCommand, ByteOrderMarkAtTheStartOfAScriptIsPassedOver) {
    folder.write_file("plot.cfg", saved_text);
    for (const char* text : {"\xEF\xBB\xBFshow\ncancel\n", "\xEF\xBB\xBF# the user\r\nshow\r\ncancel\r\n"}) {
        folder.write_file("script.txt", text);
        ASSERT_EQ(run({"--script", folder.path("script.txt")}), exit_cancelled) << err.str();
        EXPECT_NE(out.str().find("KORVA Custom Properties> show\n"), std::string::npos) << out.str();
        EXPECT_EQ(count("dialog \"KORVA Custom Properties\"\n"), 2u) << out.str();
        EXPECT_EQ(read_file(config), saved_text);
    }
}

// What a terminal would not show as it is (not UTF-8, control characters, direction and
// invisible marks) is echoed as \xNN: in the echo of the action, and in the messages and warnings
// that quote the script's text, as the configuration file's messages do.
TEST_F(ConfigureCommand, BytesThatCannotBeShownAreEchoedEscaped) {
    struct Case {
        std::string typed;  // after "choose 1002 " or "type 1035 "
        std::string shown;  // as the echo and the messages show it
    };
    const Case cases[] = {
        {"A\xE2\x80\xAE" "B", "A\\xE2\\x80\\xAEB"},  // turns the text around
        {"A\xC2\x85" "B", "A\\xC2\\x85B"},              // C1 control
        {"A\xFF" "B", "A\\xFFB"},                          // not UTF-8
        {"A\xE2\x80\x8B" "B", "A\\xE2\\x80\\x8BB"},  // shows nothing
        {"gr\xC3\xBCn", "gr\xC3\xBCn"},                   // shows as it is
    };
    folder.write_file("plot.cfg", saved_text);
    for (const Case& c : cases) {
        // A list without that entry: the action fails, its message quotes the text.
        EXPECT_EQ(run({"--do", "choose 1002 " + c.typed}), exit_failed) << err.str();
        EXPECT_NE(out.str().find("KORVA Custom Properties> choose 1002 " + c.shown + "\n"), std::string::npos)
            << out.str();
        EXPECT_NE(err.str().find("--do 1: the user could not do 'choose 1002 " + c.shown + "' in "), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(" has no entry \"" + c.shown + "\""), std::string::npos) << err.str();
        // A value edit that takes no such text: the warning quotes what was typed.
        EXPECT_EQ(run({"--do", "click 1032", "--do", "type 1035 " + c.typed, "--do", "cancel", "--do", "cancel"}),
                  exit_cancelled)
            << err.str();
        EXPECT_NE(out.str().find("Paper Config> type 1035 " + c.shown + "\n"), std::string::npos) << out.str();
        const std::string said = out.str() + err.str();
        EXPECT_NE(said.find(" after typing \"" + c.shown + "\""), std::string::npos) << said;
        EXPECT_EQ(read_file(config), saved_text);
    }
}

TEST_F(ConfigureCommand, ActionTheUserCannotDoFailsWithStatus1AndSavesNothing) {
    folder.write_file("plot.cfg", saved_text);
    EXPECT_EQ(run({"--do", "click 4242", "--do", "ok"}), exit_failed);
    EXPECT_NE(err.str().find("--do 1: the user could not do 'click 4242'"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("> ok"), std::string::npos) << out.str();
    EXPECT_EQ(read_file(config), saved_text);
}

struct Script_Error_Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    int status = exit_usage;  // a fault of the script file is the file's: exit_failed, without the usage hint
};

void PrintTo(const Script_Error_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureUsage : public ConfigureCommand, public testing::WithParamInterface<Script_Error_Case> {};

TEST_P(ConfigureUsage, IsRefusedBeforeTheDialogOpens) {
    folder.write_file("plot.cfg", saved_text);
    folder.write_file("bad.txt", "click 1001\n\nclick\n");
    folder.write_file("ctrl.txt", "show\nok\x07\n");
    folder.write_file("mark.txt", "\xEF\xBB\xBFshow\n\xEF\xBB\xBFok\n");
    fs::create_directory(folder.path("scripts"));
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "BAD")
            arg = folder.path("bad.txt");
        else if (arg == "CTRL")
            arg = folder.path("ctrl.txt");
        else if (arg == "MARK")
            arg = folder.path("mark.txt");
        else if (arg == "FOLDER")
            arg = folder.path("scripts");
    EXPECT_EQ(run(args), GetParam().status);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("--help tells the usage") != std::string::npos, GetParam().status == exit_usage)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(read_file(config), saved_text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureUsage,
    testing::Values(
        Script_Error_Case{"UnknownAction", {"--do", "press 1"}, "--do 1: unknown action 'press'"},
        Script_Error_Case{"IdentifierNotANumber", {"--do", "ok", "--do", "click OK"}, "--do 2: 'click' takes a control"},
        Script_Error_Case{"CheckWithoutState", {"--do", "check 1001"}, "not of the form 'check ID on|off'"},
        Script_Error_Case{"ChoosePositionNotANumber", {"--do", "choose 1002 #x"}, "'choose ID #POSITION'"},
        Script_Error_Case{"PlainActionWithMore", {"--do", "ok now"}, "'ok' takes nothing more"},
        Script_Error_Case{"AnswerNotKnown", {"--do", "answer maybe"}, "'answer ok|cancel|yes|no'"},
        Script_Error_Case{"FileWithoutPath", {"--do", "file "}, "'file PATH'"},
        Script_Error_Case{"ColourBeyondThePalette", {"--do", "color 256"}, "'color INDEX (0 to 255)'"},
        Script_Error_Case{"ColourNotANumber", {"--do", "color red"}, "'color INDEX (0 to 255)'"},
        Script_Error_Case{"ScriptLineNamed", {"--script", "BAD"}, "bad.txt:3: 'click' is not of the form 'click ID'",
                          exit_failed},
        Script_Error_Case{"ScriptThatIsAFolder", {"--script", "FOLDER"}, "scripts: a folder, not a script file", exit_failed},
        Script_Error_Case{"ScriptWithAControlByte", {"--script", "CTRL"}, "ctrl.txt:2: a control byte \\x07 at column 3",
                          exit_failed},
        Script_Error_Case{"ByteOrderMarkAfterTheStart", {"--script", "MARK"},
                          "mark.txt:2: unknown action '\\xEF\\xBB\\xBFok'", exit_failed},
        Script_Error_Case{"ByteOrderMarkInADo", {"--do", "\xEF\xBB\xBFshow"},
                          "--do 1: unknown action '\\xEF\\xBB\\xBFshow'"},
        Script_Error_Case{"LongWordIsCut", {"--do", std::string(1000, 'p')},
                          "--do 1: unknown action '" + std::string(64, 'p') + "... (1,000 bytes)' ("},
        Script_Error_Case{"ScriptThatIsMissing", {"--script", "nowhere.txt"}, "nowhere.txt", exit_failed},
        Script_Error_Case{"DrawingGiven", {"drawing.kpd"}, "configure takes no drawing"},
        Script_Error_Case{"PlotOption", {"--output", "x.prn"}, "unknown option '--output' for configure"}),
    [](const testing::TestParamInfo<Script_Error_Case>& info) { return std::string(info.param.name); });

TEST_F(ConfigureCommand, AnswersNoWindowTookAreNotLeftForALaterRun) {
    folder.write_file("plot.cfg", saved_text);
    ASSERT_EQ(run({"--do", "file " + folder.path("x.px_"), "--do", "file-cancel", "--do", "answer yes", "--do",
                   "cancel"}),
              exit_cancelled)
        << err.str();
    EXPECT_NE(out.str().find("> file " + folder.path("x.px_") + "\n"), std::string::npos) << out.str();
    EXPECT_EQ(scripted_user::take_if([](const scripted_user::script&) { return true; }), nullptr);
}

TEST_F(ConfigureCommand, NewFileWithoutPaperIsAUsageError) {
    EXPECT_EQ(run({"--do", "ok"}), exit_usage);
    EXPECT_NE(err.str().find("--paper NAME is needed"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(ConfigureCommand, BadFileIsAnErrorNamingItsLine) {
    folder.write_file("plot.cfg", "paper A4_Sheet\ndpi 300\n");
    EXPECT_EQ(run({"--do", "ok"}), exit_failed);
    EXPECT_NE(err.str().find(config + ":2: dpi takes 360 or 720"), std::string::npos) << err.str();
}

// Plot and configure read the file alike: a paper that the catalog does not offer is named by the
// file's line (the command line's own --paper by nothing), and echoed with what cannot be shown
// escaped; a link loop is refused with the system's reason before anything is loaded.
class ConfigurationOfBothCommands : public ConfigureCommand {
protected:
    int run_plot(std::vector<std::string> args) {
        out.str("");
        err.str("");
        folder.write_file("drawing.kpd", "clear\ncolor 0 0 0\nline 1 1 8 8 0.5\n");
        args.insert(args.begin(), {"plot", "--driver", built_plugin, "--config", config, "--output",
                                   folder.path("a.prn")});
        args.push_back(folder.path("drawing.kpd"));
        return run_command_line(args, out, err);
    }
};

// A fault of the configuration file is named by the file's line and is no wrong usage: exit status
// 1 without the usage hint, for every kind of fault, in a plot and in configure. The same value
// given on the command line is wrong usage: exit status 2 with the hint.
TEST_F(ConfigurationOfBothCommands, FaultOfTheFileIsAFailureAndOfTheCommandLineWrongUsage) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        int line;             // the file's line named; 0: the fault is the command line's
        std::string message;  // the start of the message after "korva-plot: " and the place
        bool configure_opens = false;  // configure opens the dialog on it, for the user to mend
    };
    const Case cases[] = {
        {"# mine\npaper A9_Sheet\n", {}, 2, "unknown paper 'A9_Sheet'; the catalog offers: "},
        {"paper A4_Sheet\xFF\nmode grey\n", {}, 1, "unknown paper 'A4_Sheet\\xFF'; the catalog offers: "},
        {"\xEF\xBB\xBFpaper A9_Sheet\n", {}, 1, "unknown paper 'A9_Sheet'; the catalog offers: "},
        {"paper A4_Sheet\n", {"--paper", "A9_Sheet"}, 0, "unknown paper 'A9_Sheet'; the catalog offers: "},
        {"paper A4_Sheet\nitem Colour=1\n", {}, 2, "unknown custom item 'Colour'; the catalog lists: "},
        {"paper A4_Sheet\n", {"--item", "Colour=1"}, 0, "unknown custom item 'Colour'; the catalog lists: "},
        {"paper A4_Sheet\nitem FeedOffset_360=500\n", {}, 2,
         "the custom item FeedOffset_360 takes values from -70 to 70, not 500", true},
        {"paper A4_Sheet\n", {"--item", "FeedOffset_360=500"}, 0,
         "the custom item FeedOffset_360 takes values from -70 to 70, not 500"},
        {"paper A4_Sheet\nmode cmyk\n", {}, 2, "unknown mode 'cmyk' (rgb, indexed, grey or mono)"},
        {"paper A4_Sheet\n", {"--mode", "cmyk"}, 0, "unknown mode 'cmyk' (rgb, indexed, grey or mono)"},
        {"paper A4_Sheet\nsource P3\n", {}, 2, "unknown source 'P3' (P0, P1 or P2)"},
        {"paper A4_Sheet\n", {"--source", "P3"}, 0, "unknown source 'P3' (P0, P1 or P2)"},
        {"paper A4_Sheet\ndpi 300\n", {}, 2, "dpi takes 360 or 720, not '300'"},
        {"paper A4_Sheet\n", {"--dpi", "300"}, 0, "--dpi takes 360 or 720, not 300"},
        {"paper A4_Sheet\nmode grey\nmode grey\n", {}, 3, "mode is given twice"},
        {"paper A4_Sheet\ncolour red\n", {}, 2, "unknown setting 'colour'"},
    };
    const std::string usage_hint = "(korva-plot --help tells the usage)\n";
    for (const Case& c : cases) {
        folder.write_file("plot.cfg", c.text);
        std::vector<std::string> configure_args = c.args;
        configure_args.insert(configure_args.end(), {"--do", "cancel"});
        for (const bool plotting : {true, false}) {
            if (!plotting && c.configure_opens) {
                EXPECT_EQ(run(configure_args), exit_cancelled) << err.str();
                continue;
            }
            const int status = plotting ? run_plot(c.args) : run(configure_args);
            const std::string said = err.str();
            const std::string where = c.line ? config + ":" + std::to_string(c.line) + ": " : "";
            EXPECT_EQ(said.rfind("korva-plot: " + where + c.message, 0), 0u) << plotting << said;
            EXPECT_EQ(said.find('\n'), said.size() - (c.line ? 1 : 1 + usage_hint.size())) << plotting << said;
            if (c.line) {
                EXPECT_EQ(status, exit_failed) << plotting << said;
            } else {
                EXPECT_EQ(status, exit_usage) << plotting << said;
                EXPECT_EQ(said.substr(said.size() - usage_hint.size()), usage_hint) << plotting << said;
            }
            EXPECT_EQ(out.str(), "") << plotting;
            EXPECT_EQ(read_file(config), c.text);
        }
    }
    EXPECT_FALSE(fs::exists(folder.path("a.prn")));
}

TEST_F(ConfigurationOfBothCommands, ByteOrderMarkAtTheStartIsPassedOver) {
    folder.write_file("plot.cfg", "\xEF\xBB\xBF# mine\npaper A4_Sheet\nmode grey\n");
    const Plot_Options options = parse_command_line(
        {"plot", "--config", config, "--output", folder.path("a.prn"), folder.path("drawing.kpd")});
    EXPECT_EQ(options.paper, "A4_Sheet");
    EXPECT_EQ(options.mode, "grey");
    ASSERT_EQ(run({"--do", "ok"}), exit_ok) << err.str();
    // Saved as korva-plot writes it: without the mark.
    EXPECT_EQ(read_file(config).rfind("# korva-plot plotter configuration", 0), 0u) << read_file(config);
    EXPECT_EQ(read_configuration(config).mode, "grey");
}

TEST_F(ConfigurationOfBothCommands, LinkLoopIsRefusedWithTheSystemsReasonBeforeTheDialogOpens) {
    fs::create_symlink("plot.cfg", config);
    const std::string message =
        "korva-plot: " + config + ": cannot read the configuration file: " + std::strerror(ELOOP) + "\n";
    EXPECT_EQ(run_plot({}), exit_failed);
    EXPECT_EQ(err.str(), message);
    EXPECT_EQ(run({"--paper", "A4_Sheet", "--do", "ok"}), exit_failed);
    EXPECT_EQ(err.str(), message);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_EQ(entries_of(folder.dir()), (std::vector<std::string>{"drawing.kpd", "plot.cfg"}));
}

// OK must be able to save the file: where it cannot be created or replaced, configure says so with
// the system's reason before the dialog opens, and leaves everything as it was.
struct Unsaveable_Case {
    const char* name;
    std::function<std::string(Driver_Install&)> make;  // makes the case; answers the file to name
    std::string reason;           // DIR stands for the test's folder
    bool needs_an_ordinary_user;  // root may write where the permissions say no
};

void PrintTo(const Unsaveable_Case& c, std::ostream* os) { *os << c.name; }

class ConfigurationThatCannotBeSaved : public ConfigureCommand, public testing::WithParamInterface<Unsaveable_Case> {};

TEST_P(ConfigurationThatCannotBeSaved, IsRefusedBeforeTheDialogOpens) {
    const Unsaveable_Case& c = GetParam();
    if (c.needs_an_ordinary_user && test_support::ran_as_ordinary_user()) return;
    const std::string file = c.make(folder);
    const std::vector<std::string> entries = entries_of(folder.dir());
    std::string reason = c.reason;
    if (reason.find("DIR") != std::string::npos) reason.replace(reason.find("DIR"), 3, folder.dir());
    out.str("");
    err.str("");
    EXPECT_EQ(run_command_line({"configure", "--driver", built_plugin, "--config", file, "--paper", "A4_Sheet",
                                "--do", "check 1001 on", "--do", "ok"},
                               out, err),
              exit_failed);
    EXPECT_EQ(err.str(), "korva-plot: cannot write the configuration file " + file + ": " + reason + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(entries_of(folder.dir()), entries);
    chmod(folder.path("read-only").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationThatCannotBeSaved,
    testing::Values(
        Unsaveable_Case{"MissingFolder", [](Driver_Install& f) { return f.path("nodir/plot.cfg"); },
                        "cannot create a file in DIR/nodir: No such file or directory", false},
        Unsaveable_Case{"LinkToAFileInAMissingFolder",
                        [](Driver_Install& f) {
                            fs::create_symlink("gone/real.cfg", f.path("plot.cfg"));
                            return f.path("plot.cfg");
                        },
                        "cannot create a file in DIR/gone: No such file or directory", false},
        Unsaveable_Case{"FileWhereAFolderShouldBe",
                        [](Driver_Install& f) {
                            f.write_file("plain", "");
                            return f.path("plain/plot.cfg");
                        },
                        std::strerror(ENOTDIR), false},
        Unsaveable_Case{"FolderThatMayNotBeWritten",
                        [](Driver_Install& f) {
                            f.make_dir("read-only");
                            f.write_file("read-only/plot.cfg", "paper A4_Sheet\n");
                            chmod(f.path("read-only").c_str(), 0555);
                            return f.path("read-only/plot.cfg");
                        },
                        "cannot create a file in DIR/read-only: Permission denied", true},
        Unsaveable_Case{"ReadOnlyFile",
                        [](Driver_Install& f) {
                            f.write_file("plot.cfg", "paper A4_Sheet\n");
                            chmod(f.path("plot.cfg").c_str(), 0444);
                            return f.path("plot.cfg");
                        },
                        "Permission denied", true}),
    [](const testing::TestParamInfo<Unsaveable_Case>& info) { return std::string(info.param.name); });

// The substitution lists chosen in the dialog reach the saved file as the lists' item values; the
// row's flags come from the command line here.
TEST_F(ConfigureCommand, SubstitutionColoursChosenInTheDialogAreSaved) {
    const Basic_Color& red = basic_colors[1];
    const Basic_Color& blue = basic_colors[5];
    ASSERT_EQ(run({"--paper", "A4_Sheet", "--mode", "indexed", "--item", "RASTER_ChangeColor=1", "--item",
                   "RASTER_ConvertColor1=1", "--item", "RASTER_RGB_Compare1_IndexColor=0", "--item",
                   "RASTER_RGB_Swap1_IndexColor=0", "--do", "choose 1004 Red", "--do", "choose 1008 Blue", "--do",
                   "ok"}),
              exit_ok)
        << err.str() << out.str();
    const Plot_Configuration saved = read_configuration(config);
    EXPECT_EQ(saved.mode, "indexed");
    const auto value_of = [&](const wchar_t* wide) -> std::optional<long> {
        const std::string name(wide, wide + std::wcslen(wide));
        for (const Custom_Item& item : saved.items)
            if (item.name == name) return item.value;
        return std::nullopt;
    };
    EXPECT_EQ(value_of(item_change_color), 1) << read_file(config);
    EXPECT_EQ(value_of(item_convert_color[0]), 1) << read_file(config);
    EXPECT_EQ(value_of(item_compare_color[0]), static_cast<long>(*red.item_value)) << read_file(config);
    EXPECT_EQ(value_of(item_swap_color[0]), static_cast<long>(*blue.item_value)) << read_file(config);
}

TEST_F(ConfigureCommand, ScriptEndingInPaperConfigLeavesBothDialogsWithEscape) {
    folder.write_file("plot.cfg", saved_text);
    EXPECT_EQ(run({"--do", "click 1032", "--do", "type 1035 9"}), exit_cancelled) << err.str();
    EXPECT_EQ(count("> escape (the script's end)\n"), 2u) << out.str();
    // Labels that share an identifier each show their own text.
    EXPECT_NE(out.str().find("  -1 Static \"(0.1mm)\"\n"), std::string::npos) << out.str();
    EXPECT_EQ(read_file(config), saved_text);
}

// ---- The colour picker, Export and Import through the script ----

TEST_F(ConfigureInstalled, ColourPickedForOtherColorsIsSaved) {
    const std::vector<std::string> row = {"--paper", "A4_Sheet", "--item", "RASTER_ChangeColor=1", "--item",
                                          "RASTER_ConvertColor1=1", "--item", "RASTER_RGB_Compare1_IndexColor=0",
                                          "--item", "RASTER_RGB_Swap1_IndexColor=255"};
    std::vector<std::string> args = row;
    args.insert(args.end(), {"--do", "color 200", "--do", "choose 1008 Other Colors", "--do", "ok"});
    ASSERT_EQ(run_installed(args), exit_ok) << err.str() << out.str();
    EXPECT_EQ(saved_item("RASTER_RGB_Swap1_IndexColor"), static_cast<long>(index_colors[200])) << read_file(config);
    EXPECT_NE(out.str().find("  1008 ComboBox entries 9 selected 8 \"Other Colors\""), std::string::npos) << out.str();

    // Cancelled in the picker: the row's colour (Red, from the file now) stays.
    fs::remove(config);
    args = row;
    args.insert(args.end(), {"--do", "color-cancel", "--do", "choose 1008 Other Colors", "--do", "ok"});
    ASSERT_EQ(run_installed(args), exit_ok) << err.str() << out.str();
    EXPECT_EQ(saved_item("RASTER_RGB_Swap1_IndexColor"), 255) << read_file(config);
    EXPECT_NE(out.str().find("  1008 ComboBox entries 9 selected 1 \"Red\""), std::string::npos) << out.str();
}

TEST_F(ConfigureInstalled, ExportNeedsAnOkThenCopiesTheDefinitionsIntoTheFolderChosen) {
    Driver_Install backup;
    const std::string chosen = "file " + backup.path("korva4410.px_");
    // In the first opening Export only says why not.
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", chosen, "--do", "click 1034", "--do", "cancel"}),
              exit_cancelled)
        << err.str() << out.str();
    EXPECT_FALSE(fs::exists(backup.path("korva4410.px_")));
    // After an OK and a reopen it copies.
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "ok", "--do", "reopen", "--do", chosen, "--do",
                             "click 1034", "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_LT(out.str().find("> ok\n"), out.str().find("> reopen\n")) << out.str();
    ASSERT_TRUE(fs::exists(backup.path("korva4410.px_")));
    EXPECT_TRUE(read_file(backup.path("korva4410.px_")) == read_file(driver.path("korva4410.px_")));
}

// The name under which the dialog writes a new definitions file, for a process of that number.
std::string new_definitions_name(pid_t process, int serial) {
    return ".korva4410.px_." + std::to_string(process) + "-" + std::to_string(serial) + ".new";
}

// A dialog killed while it wrote the definitions file (at an OK or an Import) left its new file
// beside the driver: the next configure removes it before the dialog opens; a file that a writer
// still marks, whatever number its name carries, stays.
TEST_F(ConfigureInstalled, LeftoversOfTheDefinitionsFileGoBeforeTheDialogOpens) {
    // Created as the dialog creates it, by a process that then ended without removing it.
    const pid_t writer = fork();
    if (writer == 0) {
        HANDLE file = CreateFileW(driver.wpath(new_definitions_name(getpid(), 0)).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        _exit(file == INVALID_HANDLE_VALUE ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string left = driver.path(new_definitions_name(writer, 0));
    ASSERT_TRUE(fs::exists(left));
    const std::string marked = driver.path(new_definitions_name(test_support::gone_process(), 1));
    const int held = win32_platform::create_in_use(marked, O_WRONLY | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0) << std::strerror(errno);

    EXPECT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(marked));
    close(held);
}

// An Export killed while it copied left its new file in the folder chosen: the next Export there
// removes it before the copy; a file that a writer still marks stays.
TEST_F(ConfigureInstalled, LeftoversOfAnExportGoWithTheNextExportToItsFolder) {
    Driver_Install backup;
    const std::string left = backup.path(new_definitions_name(test_support::gone_process(), 0));
    backup.write_file(fs::path(left).filename().string(), "a part of an export");
    const std::string marked = backup.path(new_definitions_name(test_support::gone_process(), 1));
    const int held = win32_platform::create_in_use(marked, O_WRONLY | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0) << std::strerror(errno);

    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "ok", "--do", "reopen", "--do",
                             "file " + backup.path("typed-name.px_"), "--do", "click 1034", "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(marked));
    EXPECT_TRUE(read_file(backup.path("korva4410.px_")) == read_file(driver.path("korva4410.px_")));
    close(held);
}

TEST_F(ConfigureInstalled, ImportedPresetsReachTheItemsWithOk) {
    Driver_Install source;
    source.write_file("korva4410.px_", definitions_with("feedoffset", "-33"));
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--item", "FeedOffset_360=5", "--do",
                             "file " + source.path("korva4410.px_"), "--do", "click 1033", "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_EQ(saved_item("FeedOffset_360"), -33) << read_file(config);
    EXPECT_TRUE(scripted_user::problems().empty());
}

// Another program's lock on the definitions file neither holds the dialog up nor makes it take
// the file for a missing one and write the defaults over the presets. Each run is korva-plot's
// own process: one that waits on the lock is ended.
TEST_F(ConfigureInstalled, LockOfAnotherProgramOnTheDefinitionsFileKeepsThePresets) {
    // A preset of the block the dialog opens on, and one of a block that its OK leaves alone.
    std::string presets = definitions_with("feedoffset", "-33");
    presets.replace(presets.rfind("<feedoffset>0</feedoffset>"), 26, "<feedoffset>-44</feedoffset>");
    driver.write_file("korva4410.px_", presets);
    Driver_Install logs;
    const std::string log = logs.path("configure.log");
    const auto run_program = [&](const std::string& action, int expected) {
        test_support::Child_Run run;
        run.program = test_support::built_file("host/korva-plot");
        run.arguments = {"configure", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config", config,
                         "--paper",   "A4_Sheet", "--do", action};
        run.output = log;
        run.within = std::chrono::seconds(60);
        const int status = test_support::run_child(run);
        if (status == test_support::ran_out_of_time)
            ADD_FAILURE() << "configure --do " << action << " still waited after a minute:\n" << read_file(log);
        else
            EXPECT_EQ(status, expected) << read_file(log);
        return status == expected;
    };
    for (Foreign_Lock lock : {Foreign_Lock::flock_shared, Foreign_Lock::flock_exclusive, Foreign_Lock::record_read}) {
        SCOPED_TRACE("lock " + std::to_string(int(lock)));
        test_support::Lock_Held_Elsewhere held(driver.path("korva4410.px_"), lock);
        ASSERT_TRUE(held.held());
        ASSERT_TRUE(run_program("cancel", exit_cancelled));
        EXPECT_EQ(read_file(driver.path("korva4410.px_")), presets);
        ASSERT_TRUE(run_program("ok", exit_ok));
        EXPECT_NE(read_file(driver.path("korva4410.px_")).find("<feedoffset>-44</feedoffset>"), std::string::npos)
            << int(lock);
        driver.write_file("korva4410.px_", presets);
    }
}

// The line of the configuration file that sets the item, from 1; 0 when none does.
int line_of_item(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
        if (line.rfind("item " + name + "=", 0) == 0) return number;
    return 0;
}

// Imported values outside the items' ranges are stored as the dialog took them; the plot
// refuses them by the catalog's ranges, naming the file, the line and the item, before the driver
// reads any table, while configure opens on them so that the dialog can mend them.
TEST_F(ConfigureInstalled, ImportedGammaOutsideTheListIsStoredAndThePlotRefusesIt) {
    Driver_Install source;
    source.write_file("korva4410.px_", definitions_with("gamma", "7"));
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--item", "GammaMode_360=1", "--do",
                             "file " + source.path("korva4410.px_"), "--do", "click 1033", "--do", "show", "--do",
                             "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_EQ(saved_item("GammaMode_360"), 7) << read_file(config);
    EXPECT_NE(out.str().find("  1012 ComboBox entries 3 selected none"), std::string::npos) << out.str();

    folder.write_file("drawing.kpd", "clear\ncolor 0 0 0\nline 1 1 20 15 0.5\n");
    EXPECT_EQ(run_command_line({"plot", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config", config,
                                "--output", folder.path("out.prn"), folder.path("drawing.kpd")},
                               out, err),
              exit_failed);
    const int line = line_of_item(read_file(config), "GammaMode_360");
    ASSERT_GT(line, 0) << read_file(config);
    EXPECT_NE(err.str().find(config + ":" + std::to_string(line) +
                             ": the custom item GammaMode_360 takes values from 0 to 2, not 7"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(folder.path("out.prn")));

    // The dialog opens on the file and shows the value by its own rules; Cancel leaves the file.
    const std::string saved = read_file(config);
    EXPECT_EQ(run_installed({"--do", "show", "--do", "cancel"}), exit_cancelled) << err.str() << out.str();
    EXPECT_NE(out.str().find("  1012 ComboBox entries 3 selected none"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  item GammaMode_360=7\n"), std::string::npos) << out.str();
    EXPECT_EQ(read_file(config), saved);
    // An item of the command line stays within the range.
    EXPECT_EQ(run_installed({"--item", "FeedOffset_360=500", "--do", "cancel"}), exit_usage);
    EXPECT_NE(err.str().find("FeedOffset_360 takes values from -70 to 70, not 500"), std::string::npos) << err.str();
}

// An Import replaces the driver's definitions file at once: a Cancel after it does not say
// "nothing saved", but where the replaced file is; a Cancel without it still does.
TEST_F(ConfigureInstalled, CancelAfterAnImportSaysTheDefinitionsFileWasReplaced) {
    folder.write_file("plot.cfg", saved_text);
    ASSERT_EQ(run_installed({"--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_NE(out.str().find("nothing saved: " + config + " is unchanged\n"), std::string::npos) << out.str();

    Driver_Install source;
    source.write_file("korva4410.px_", definitions_with("gamma", "2"));
    for (const std::string ending : {"cancel", "click 9999"}) {
        const int status = run_installed(
            {"--do", "file " + source.path("korva4410.px_"), "--do", "click 1033", "--do", ending});
        const std::string said = out.str() + err.str();
        EXPECT_EQ(said.find("nothing saved"), std::string::npos) << said;
        EXPECT_NE(said.find(config + " is unchanged"), std::string::npos) << said;
        EXPECT_NE(said.find("the driver's definitions file " + driver.path("korva4410.px_") +
                            " was replaced while the dialog was open"),
                  std::string::npos)
            << said;
        EXPECT_EQ(status, ending == "cancel" ? exit_cancelled : exit_failed) << said;
        EXPECT_EQ(read_file(config), saved_text);
        // The next run has the imported file as it found it.
        source.write_file("korva4410.px_", definitions_with("gamma", ending == "cancel" ? "0" : "2"));
    }
}

// The same for an item of a file written by hand: the file's line is named.
TEST_F(ConfigureInstalled, FeedOffsetBeyondItsRangeIsNamedByItsLineAndConfigureOpensOnIt) {
    folder.write_file("plot.cfg", "paper A4_Sheet\n# set by hand\nitem FeedOffset_360=500\n");
    folder.write_file("drawing.kpd", "clear\n");
    EXPECT_EQ(run_command_line({"plot", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config", config,
                                "--output", folder.path("out.prn"), folder.path("drawing.kpd")},
                               out, err),
              exit_failed);
    EXPECT_NE(err.str().find(config + ":3: the custom item FeedOffset_360 takes values from -70 to 70, not 500"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(run_installed({"--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_NE(out.str().find("  item FeedOffset_360=500\n"), std::string::npos) << out.str();
}

// What the user changes in the dialog (paper type, cartridge option, gamma, Paper Config and a
// substitution colour from the picker) is saved and printed: the next plot with the configuration
// carries it in the job's blocks and its page. No item is given by hand: the configuration holds
// every item of the catalog, as a host's does.
TEST_F(ConfigureInstalled, DialogChangesReachTheNextPlotsJobBlocksAndPage) {
    constexpr int picked = 12;  // a picker colour that no palette entry holds
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--mode", "indexed", "--item", "RASTER_RGB_Back_Color=16777215",
                             "--do", "choose 1002 #3", "--do", "check 1038 on", "--do", "choose 1012 #2",
                             "--do", "click 1032", "--do", "type 1035 -12", "--do", "slider 1040 3",
                             "--do", "choose 1032 #1", "--do", "type 1036 25", "--do", "ok",
                             "--do", "check 1001 on", "--do", "check 1021 on", "--do", "choose 1004 Red",
                             "--do", "color " + std::to_string(picked), "--do", "choose 1008 Other Colors",
                             "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("dialog \"Paper Config\""), std::string::npos) << out.str();

    folder.write_file("drawing.kpd", "clear\ncolor 255 0 0\npolygon 1 1 9 1 9 9 1 9\n");
    Plot_Options options = parse_command_line({"plot", "--driver", driver.path("korva_TR4410_en_32_9.mqx"), "--config",
                                               config, "--output", folder.path("a.prn"), folder.path("drawing.kpd")});
    options.area = Area_mm{0, 10, 0, 10};
    plot(options);
    const korva_stream::Decoded_Job job = korva_stream::decode_stream_file(options.output);
    const korva_stream::Job_Values& values = job.values;
    EXPECT_EQ(values.page.gamma, gamma_modes[2].value);
    const Print_Mode& mode = color_print_modes[print_mode_index(360, 3, 1)];
    for (int i = 0; i < 15; ++i) EXPECT_EQ(values.mode.record[i], mode.words[i + 1]) << "word " << i + 1;
    EXPECT_EQ(values.media.media_code, mode.words[0]);
    EXPECT_EQ(values.settings.feed_offset, -12);
    EXPECT_EQ(values.settings.suction, suction_codes[3]);
    EXPECT_EQ(values.settings.cut_method, cut_methods[1].value);
    EXPECT_EQ(values.settings.density_factor, (25 + 100) * 1024 / 100);

    // The red square prints in the picked colour; the paper around it stays white.
    const korva_stream::Picture& page = job.picture;
    ASSERT_GT(page.width, 0u);
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &page.rgb[(static_cast<std::size_t>(y) * page.width + x) * 3];
        return static_cast<long>(p[0] | p[1] << 8 | p[2] << 16);
    };
    EXPECT_EQ(pixel(page.width / 2, page.height / 2), static_cast<long>(index_colors[picked]));
    EXPECT_EQ(pixel(2, 2), 0xFFFFFFL);
}

TEST_F(ConfigureCommand, ActionAfterTheDialogEndedWithoutReopenFailsAndSavesNothing) {
    folder.write_file("plot.cfg", saved_text);
    EXPECT_EQ(run({"--do", "ok", "--do", "check 1001 on"}), exit_failed);
    EXPECT_NE(err.str().find("--do 2: the dialog has ended before 'check 1001 on' (reopen opens it again)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(read_file(config), saved_text);
}

// ---- Plotting with a configuration ----

TEST(PlotWithConfiguration, OptionsComeFromTheFileAndTheCommandLineWins) {
    Driver_Install folder;
    folder.write_file("plot.cfg", "paper A1_Roll_Paper_Portrait\nsource P2\nmode grey\ndpi 720\n"
                                  "item Device_ID=1\nitem FeedOffset_360=3\n");
    const std::string config = folder.path("plot.cfg");
    for (const char* command : {"plot", ""}) {
        std::vector<std::string> args = {"--config", config, "--output", "a.prn", "drawing.kpd"};
        if (*command) args.insert(args.begin(), command);
        const Plot_Options options = parse_command_line(args);
        EXPECT_EQ(options.paper, "A1_Roll_Paper_Portrait");
        EXPECT_EQ(options.source, "P2");
        EXPECT_EQ(options.mode, "grey");
        EXPECT_EQ(options.dpi, 720);
        ASSERT_EQ(options.items.size(), 2u);
        EXPECT_EQ(options.items[0].value, 1);
    }
    const Plot_Options options = parse_command_line({"plot", "--config", config, "--paper", "A4_Sheet", "--dpi", "360",
                                                     "--item", "Device_ID=0", "--item", "PaperKindMode=2",
                                                     "--output", "a.prn", "drawing.kpd"});
    EXPECT_EQ(options.paper, "A4_Sheet");
    EXPECT_EQ(options.source, "P2");
    EXPECT_EQ(options.dpi, 360);
    ASSERT_EQ(options.items.size(), 3u);
    EXPECT_EQ(options.items[0].name, "Device_ID");
    EXPECT_EQ(options.items[0].value, 0);
    EXPECT_EQ(options.items[2].name, "PaperKindMode");
}

TEST(PlotWithConfiguration, ItemsOfTheFileReachTheDevice) {
    Driver_Install folder;
    folder.write_file("drawing.kpd", "clear\ncolor 0 0 0\nline 1 1 20 15 0.5\n");
    // ARCH E roll paper is known to device variant 1 only; variant 0 keeps the first paper.
    folder.write_file("plot.cfg", "paper ARCH_E_Roll_Paper_Portrait\nitem Device_ID=1\n");
    std::vector<std::string> args = {"plot",     "--driver", built_plugin,           "--config",
                                     folder.path("plot.cfg"), "--output", folder.path("a.prn"), folder.path("drawing.kpd")};
    Plot_Options options = parse_command_line(args);
    options.area = Area_mm{0, 30, 0, 20};
    plot(options);
    EXPECT_EQ(korva_stream::decode_stream_file(options.output).values.media.paper_width, 12960);

    folder.write_file("plot.cfg", "paper ARCH_E_Roll_Paper_Portrait\n");
    options = parse_command_line(args);
    options.area = Area_mm{0, 30, 0, 20};
    plot(options);
    EXPECT_EQ(korva_stream::decode_stream_file(options.output).values.media.paper_width, 2976);
}

// ---- The configuration a host builds ----

// Every custom capability of the catalog is an item of the configuration, in the catalog's order:
// at the catalog's default, unless the configuration file gives its value, and --item's over the
// file's. Plot and configure build the same.
TEST(HostConfiguration, HoldsEveryCatalogItemAtItsDefaultThenTheFilesThenTheCommandLines) {
    Driver_Install folder;
    folder.write_file("plot.cfg", "paper A4_Sheet\nitem Device_ID=1\nitem FeedOffset_360=3\nitem InkDensity_360=7\n");
    const Plot_Options options =
        parse_command_line({"plot", "--driver", built_plugin, "--config", folder.path("plot.cfg"), "--item",
                            "FeedOffset_360=-4", "--item", "RASTER_ChangeColor=1", "--output", "a.prn", "drawing.kpd"});
    const std::map<std::string, long> given = {
        {"Device_ID", 1}, {"FeedOffset_360", -4}, {"InkDensity_360", 7}, {"RASTER_ChangeColor", 1}};
    with_definition(options, [&](MX_Plotter_Definition& definition) {
        MX_Smart_Pointer<MX_Custom_Capabilities> known = definition.get_plotter_capabilities()->get_custom_capabilities();
        MX_Smart_Pointer<MX_Custom_Configurations> items =
            definition.get_plotter_configuration()->get_custom_configuration();
        ASSERT_TRUE(known && items);
        ASSERT_EQ(known->count(), static_cast<int>(custom_item_names.size()));
        ASSERT_EQ(items->count(), known->count());
        for (int i = 0; i < known->count(); ++i) {
            MX_Smart_Pointer<MX_Custom_Capability> capability = known->at(i);
            MX_Smart_Pointer<MX_Custom_Config_Item> item = items->at(i);
            const std::string name = test_support::narrow(capability->name().str());
            ASSERT_EQ(test_support::narrow(item->name().str()), name);
            MX_Smart_Pointer<MX_Custom_Data> data = item->get_data();
            ASSERT_TRUE(data) << name;
            ASSERT_EQ(data->kind(), capability->kind()) << name;
            const long value = data->kind() == MX_Custom_Boolean
                                   ? static_cast<MX_Std_Boolean_Custom_Data&>(*data).get_value()
                                   : static_cast<MX_Std_Long_Custom_Data&>(*data).get_value();
            const auto set = given.find(name);
            EXPECT_EQ(value, set != given.end() ? set->second : capability->default_value()) << name;
        }
    });
}

// The device takes 0 for an absent paper-thickness item, the catalog's default is 1: a plot given
// no item carries the default, as a host's configuration gives it.
TEST(HostConfiguration, PlotGivenNoItemCarriesTheCatalogsDefaults) {
    Driver_Install folder;
    folder.write_file("drawing.kpd", "clear\ncolor 0 0 0\nline 1 1 8 8 0.5\n");
    for (const int dpi : {360, 720}) {
        Plot_Options options;
        options.driver = built_plugin;
        options.drawing = folder.path("drawing.kpd");
        options.paper = "A4_Sheet";
        options.dpi = dpi;
        options.output = folder.path("a.prn");
        options.area = Area_mm{0, 10, 0, 10};
        plot(options);
        EXPECT_EQ(korva_stream::decode_stream_file(options.output).values.settings.paper_thick, 1) << dpi;
    }
}

// The first thing a new user tries: what the dialog changes is saved without any item given.
TEST_F(ConfigureInstalled, NewConfigurationHoldsEveryItemAndOkSavesWhatTheUserChose) {
    ASSERT_EQ(run_installed({"--paper", "A1_Roll_Paper_Portrait", "--do", "check 1001 on", "--do", "choose 1002 #3",
                             "--do", "ok"}),
              exit_ok)
        << err.str();
    EXPECT_NE(out.str().find("OK; the configuration holds " + std::to_string(custom_item_names.size()) +
                             " custom items\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("  item RASTER_ChangeColor=1 (was 0)\n"), std::string::npos) << out.str();
    EXPECT_EQ(read_configuration(config).items.size(), custom_item_names.size());
    EXPECT_EQ(saved_item("RASTER_ChangeColor"), 1) << read_file(config);
    EXPECT_EQ(saved_item("PaperKindMode"), 3) << read_file(config);
}

}  // namespace
