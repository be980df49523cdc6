// korva-plot configure as its user reads it: each action under the caption of the dialog it acts
// on, why an action could not be done, the help the driver asked for, a warning for a change that
// the configuration cannot keep, what OK changed, and what a run without OK left.
#include <gtest/gtest.h>

#include <kvreg9.h>

#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "configure_fixture.h"
#include "ordinary_user.h"
#include "script.h"
#include "../../driver/shared_tables.h"

namespace fs = std::filesystem;
using namespace korva_plot;
using test_support::ConfigureCommand;
using test_support::ConfigureInstalled;
using test_support::Driver_Install;
using test_support::read_file;

namespace {

std::string narrow_text(const wchar_t* text) { return test_support::narrow(text); }

// "#0 "1.5", #1 "1.8", #2 "2.2"": the gamma list's entries as a message lists them.
std::string gamma_entries() {
    std::string list;
    for (int i = 0; gamma_modes[i].name[0] != L'\0'; ++i)
        list += (i ? ", #" : "#") + std::to_string(i) + " \"" + narrow_text(gamma_modes[i].name) + "\"";
    return list;
}

std::vector<std::string> script_of(const std::vector<std::string>& actions) {
    std::vector<std::string> args;
    for (const std::string& action : actions) args.insert(args.end(), {"--do", action});
    return args;
}

// ---- Actions the user cannot do ----

struct Refusal_Case {
    const char* name;
    std::vector<std::string> actions;
    std::string message;
};

void PrintTo(const Refusal_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureRefusal : public ConfigureInstalled, public testing::WithParamInterface<Refusal_Case> {};

TEST_P(ConfigureRefusal, SaysWhyAndSavesNothing) {
    folder.write_file("plot.cfg", saved_text);
    EXPECT_EQ(run_installed(script_of(GetParam().actions)), exit_failed) << out.str();
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("(the dialog was left with Escape; nothing saved)"), std::string::npos) << err.str();
    EXPECT_EQ(read_file(config), saved_text);
}

const std::string main_dialog = "in \"KORVA Custom Properties\": ";
const std::string paper_config = "in \"Paper Config\": ";
const std::string over_main =
    "; the actions act on \"Paper Config\", open over \"KORVA Custom Properties\", until ok, cancel, escape or close "
    "ends it";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureRefusal,
    testing::Values(
        // The fifth paper type allows the third cartridge option only.
        Refusal_Case{"DisabledControl", {"choose 1002 #4", "check 1037 on"},
                     "--do 2: the user could not do 'check 1037 on' " + main_dialog +
                         "the option button 1037 \"Photo Black + Light Black\" is disabled"},
        Refusal_Case{"NoSuchControl", {"click 4242"},
                     "--do 1: the user could not do 'click 4242' " + main_dialog + "the dialog has no control 4242"},
        Refusal_Case{"ControlOfTheOtherDialog", {"click 1032", "check 1001 on"},
                     "--do 2: the user could not do 'check 1001 on' " + paper_config + "the dialog has no control 1001" +
                         over_main},
        Refusal_Case{"HelpWhereThereIsNoHelpButton", {"click 1032", "help"},
                     "--do 2: the user could not do 'help' " + paper_config +
                         "the dialog has no Help button (control 1003)" + over_main},
        // 1035 is the paper feed edit of Paper Config, and a group box of the custom properties.
        Refusal_Case{"IdentifierOfTheOtherDialogOfAnotherKind", {"type 1035 -12"},
                     main_dialog + "the group box 1035 \"Mode Settings\" is not an edit ('click 1035' clicks it)"},
        Refusal_Case{"NoSuchEntry", {"choose 1012 2.4"},
                     main_dialog + "the list 1012 has no entry \"2.4\"; its entries: " + gamma_entries()},
        Refusal_Case{"PositionBeyondTheList", {"choose 1002 #" + std::to_string(paper_type_count)},
                     "the list 1002 has " + std::to_string(paper_type_count) + " entries (#0 to #" +
                         std::to_string(paper_type_count - 1) + "), no #" + std::to_string(paper_type_count)},
        Refusal_Case{"CheckOnAList", {"check 1002 on"},
                     "the list 1002 is not a check box or option button ('choose 1002 TEXT' or 'choose 1002 #N' "
                     "picks its entries)"},
        Refusal_Case{"TypeIntoACheckBox", {"type 1001 5"},
                     "the check box 1001 \"Apply Color Conversion\" is not an edit ('check 1001 on|off' sets it)"},
        Refusal_Case{"SliderOnAButton", {"slider 1032 3"},
                     "the button 1032 \"Paper Config...\" is not a slider ('click 1032' clicks it)"},
        Refusal_Case{"UntickAnOptionButton", {"check 1037 off"},
                     "the option button 1037 \"Photo Black + Light Black\" is ticked, and clicking an option button "
                     "does not untick it: tick another option of its group"},
        Refusal_Case{"ChooseOnASlider", {"click 1032", "choose 1040 #1"},
                     paper_config + "the slider 1040 is not a list ('slider 1040 N' moves it)"},
        // A file dialog refuses what its user could not choose either.
        Refusal_Case{"ImportOfAFileThatDoesNotExist", {"file /no-such-folder/korva4410.px_", "click 1033", "ok"},
                     "--do 1: the user could not do 'file /no-such-folder/korva4410.px_' in the open dialog \"Select "
                     "Advanced Definitions File to Import\": there is no file /no-such-folder/korva4410.px_ to open"},
        Refusal_Case{"ExportIntoAFolderThatDoesNotExist",
                     {"ok", "reopen", "file /no-such-folder/korva4410.px_", "click 1034", "ok"},
                     "--do 3: the user could not do 'file /no-such-folder/korva4410.px_' in the save dialog \"Select "
                     "Folder\": there is no folder /no-such-folder to save into"}),
    [](const testing::TestParamInfo<Refusal_Case>& info) { return std::string(info.param.name); });

// ---- The transcript ----

// Paper Config uses identifiers of the custom properties for other controls: each action is
// echoed under the caption of the dialog it acts on.
TEST_F(ConfigureInstalled, TranscriptNamesTheDialogEachActionActsOn) {
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "click 1032", "--do", "type 1035 -12", "--do", "ok",
                             "--do", "check 1001 on", "--do", "cancel"}),
              exit_cancelled)
        << err.str();
    std::size_t at = 0;
    for (const char* line : {"KORVA Custom Properties> click 1032\n", "Paper Config> type 1035 -12\n",
                             "Paper Config> ok\n", "KORVA Custom Properties> check 1001 on\n",
                             "KORVA Custom Properties> cancel\n"}) {
        at = out.str().find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << out.str();
    }
}

// The help the driver asked the host for, as the host's help launcher recorded it.
TEST_F(ConfigureInstalled, HelpAndF1SayWhatHelpTheDriverAskedFor) {
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "f1", "--do", "help", "--do", "click 1032", "--do", "f1",
                             "--do", "cancel", "--do", "cancel"}),
              exit_cancelled)
        << err.str();
    ASSERT_EQ(kvreg9_test::help_request_count(), 1);
    const kvreg9_test::Help_Request asked = kvreg9_test::last_help_request();
    ASSERT_FALSE(asked.file.empty());
    const std::string transcript = out.str();
    EXPECT_NE(transcript.find("KORVA Custom Properties> f1\n  the driver asked for no help\n"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("KORVA Custom Properties> help\n  the driver asked for help: the file " +
                              test_support::narrow(asked.file) + ", topic " + test_support::narrow(asked.topic) +
                              "\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("Paper Config> f1\n  the driver asked for no help\n"), std::string::npos) << transcript;
}

// ---- Changes the configuration cannot keep, and what OK changed ----

// The plug-in with a catalog that lists no custom capability of one name, so that the
// configuration holds no item of it.
class ConfigureWithoutItem : public ConfigureInstalled {
protected:
    void remove_capability(const std::string& name) {
        std::string catalog = read_file(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.DRC");
        const std::size_t at = catalog.find("        " + name + " {");
        ASSERT_NE(at, std::string::npos) << name;
        catalog.erase(at, catalog.find('\n', at) + 1 - at);
        driver.write_file("korva_TR4410_en_32_9.DRC", catalog);
    }
};

struct Unheld_Case {
    const char* item;
    const char* dpi;
    std::vector<std::string> actions;  // then OK
    const char* warning;
};

void PrintTo(const Unheld_Case& c, std::ostream* os) { *os << c.item; }

class ConfigureUnheldItem : public ConfigureWithoutItem, public testing::WithParamInterface<Unheld_Case> {};

TEST_P(ConfigureUnheldItem, ChangeIsWarnedNamingTheControlAndTheItem) {
    const Unheld_Case& c = GetParam();
    std::vector<std::string> args = {"--paper", "A4_Sheet", "--dpi", c.dpi};
    const std::vector<std::string> script = script_of(c.actions);
    args.insert(args.end(), script.begin(), script.end());
    args.insert(args.end(), {"--do", "ok"});
    // With the whole catalog the configuration holds the item: no warning.
    ASSERT_EQ(run_installed(args), exit_ok) << err.str();
    EXPECT_EQ(out.str().find("warning:"), std::string::npos) << out.str();

    fs::remove(config);
    remove_capability(c.item);
    ASSERT_EQ(run_installed(args), exit_ok) << err.str();
    EXPECT_NE(out.str().find(std::string("warning: ") + c.warning + " sets the item " + c.item +
                             ", which the configuration does not hold"),
              std::string::npos)
        << out.str();
    EXPECT_FALSE(saved_item(c.item)) << read_file(config);
    EXPECT_EQ(read_configuration(config).items.size(), custom_item_names.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureUnheldItem,
    testing::Values(Unheld_Case{"RASTER_ChangeColor", "360", {"check 1001 on"}, "the check box 1001 \"Apply Color Conversion\""},
                    Unheld_Case{"PaperKindMode", "360", {"choose 1002 #3"}, "the list 1002"},
                    Unheld_Case{"CartrigeOpt", "360", {"check 1038 on"},
                                "the option button 1038 \"Matte Black + Light Black\""},
                    Unheld_Case{"FeedOffset_720", "720", {"click 1032", "type 1035 -12", "ok"}, "the edit 1035"},
                    Unheld_Case{"VacuumIndex_360", "360", {"click 1032", "slider 1040 3", "ok"}, "the slider 1040"},
                    Unheld_Case{"CutAdjustMode_720", "720", {"click 1032", "click 1031", "ok"},
                                "the button 1031 \"Reset To Defaults\""}),
    [](const testing::TestParamInfo<Unheld_Case>& info) { return std::string(info.param.item); });

TEST_F(ConfigureInstalled, OkSaysWhatItChangedOrThatItChangedNothing) {
    const std::string no_change = "the OK saved no change: " + config + " holds these settings and items already\n";
    // The first OK brings the other resolution's items to their presets.
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "ok"}), exit_ok) << err.str();
    ASSERT_EQ(run_installed({"--do", "ok"}), exit_ok) << err.str();
    EXPECT_NE(out.str().find(no_change), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("(was "), std::string::npos) << out.str();

    ASSERT_EQ(run_installed({"--do", "check 1001 on", "--do", "ok"}), exit_ok) << err.str();
    EXPECT_NE(out.str().find("  item RASTER_ChangeColor=1 (was 0)\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(no_change), std::string::npos) << out.str();
    // Undone before OK: nothing changed.
    ASSERT_EQ(run_installed({"--do", "check 1001 off", "--do", "check 1001 on", "--do", "ok"}), exit_ok) << err.str();
    EXPECT_NE(out.str().find(no_change), std::string::npos) << out.str();
}

// ---- Items OK took from the driver's definitions file ----

// The default definitions with the eight values of one block replaced: the block of cartridge
// option `block` of paper `paper` at `dpi`.
std::string definitions_with_block(std::string text, const std::string& paper, const std::string& dpi, int block,
                                   const std::string& values) {
    const std::string name = "blackink" + std::to_string(block);
    const std::size_t at = text.find("<" + name + ">", text.find("<" + dpi + ">", text.find("<" + paper + ">")));
    const std::size_t open = text.find('>', at) + 1, close = text.find("</" + name + ">", open);
    return text.replace(open, close - open, values);
}

std::string block_values(int gamma, int bothway, int inkdensity, int feedoffset) {
    return "<gamma>" + std::to_string(gamma) + "</gamma><bothway>" + std::to_string(bothway) +
           "</bothway><inkdensity>" + std::to_string(inkdensity) + "</inkdensity><delaytime>0</delaytime><feedoffset>" +
           std::to_string(feedoffset) + "</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode><paperthick>1"
           "</paperthick>";
}

struct Origin_Case {
    const char* name;
    const char* dpi;
    std::vector<std::string> actions;
    std::vector<std::string> from_file;  // "NAME=VALUE (was OLD)" lines marked as the file's
    std::vector<std::string> by_user;    // and lines the script's actions set, not marked
};

void PrintTo(const Origin_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureItemOrigin : public ConfigureInstalled, public testing::WithParamInterface<Origin_Case> {};

// A new configuration holds every item at the catalog's default (0, the paper thickness 1); the
// driver's file has presets of its own for bond (paper 0, option 0) and Polymer (paper 4, whose
// only option is 2), which the dialog loads where the user set no value.
TEST_P(ConfigureItemOrigin, TranscriptMarksWhatOkTookFromTheDefinitionsFileAndNotWhatTheUserSet) {
    const Origin_Case& c = GetParam();
    std::string definitions = read_file(KORVA_SOURCE_DIR "/tests/ui/golden/default_definitions.txt");
    definitions = definitions_with_block(definitions, "bond", "dpi720", 0, block_values(2, 0, 0, -23));
    definitions = definitions_with_block(definitions, "Polymer", "dpi360", 2, block_values(0, 0, 0, 9));
    definitions = definitions_with_block(definitions, "Polymer", "dpi720", 2, block_values(1, 0, 11, 0));
    driver.write_file("korva4410.px_", definitions);

    std::vector<std::string> args = {"--paper", "A4_Sheet", "--dpi", c.dpi};
    const std::vector<std::string> script = script_of(c.actions);
    args.insert(args.end(), script.begin(), script.end());
    ASSERT_EQ(run_installed(args), exit_ok) << err.str();
    const std::string mark = " (from korva4410.px_)";
    for (const std::string& line : c.from_file)
        EXPECT_NE(out.str().find("  item " + line + mark + "\n"), std::string::npos) << line << " in:\n" << out.str();
    for (const std::string& line : c.by_user)
        EXPECT_NE(out.str().find("  item " + line + "\n"), std::string::npos) << line << " in:\n" << out.str();
    EXPECT_EQ(count(mark), c.from_file.size()) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureItemOrigin,
    testing::Values(
        // OK sets the other resolution's items from the file.
        Origin_Case{"OtherResolutionAtOk", "360", {"click 1032", "type 1035 -12", "ok", "ok"},
                    {"GammaMode_720=2 (was 0)", "FeedOffset_720=-23 (was 0)"}, {"FeedOffset_360=-12 (was 0)"}},
        // A paper type loads its presets at the dialog's resolution, and its cartridge rule
        // changes the option: neither is the user's, but only the presets come from the file.
        // Gamma, chosen after, is the user's.
        Origin_Case{"PresetsOfAnotherPaperType", "720", {"choose 1002 #4", "choose 1012 #2", "ok"},
                    {"InkDensity_720=11 (was 0)", "FeedOffset_360=9 (was 0)"},
                    {"PaperKindMode=4 (was 0)", "CartrigeOpt=2 (was 0)", "GammaMode_720=2 (was 0)"}},
        // Gamma chosen first and then loaded from the file with the paper type stays the user's.
        Origin_Case{"UserActionBeforeTheFilesValue", "720", {"choose 1012 #2", "choose 1002 #4", "ok"},
                    {"InkDensity_720=11 (was 0)", "FeedOffset_360=9 (was 0)"}, {"GammaMode_720=1 (was 0)"}}),
    [](const testing::TestParamInfo<Origin_Case>& info) { return std::string(info.param.name); });

// The user's only change is to a control whose item the configuration does not hold: OK says it
// saved no change.
TEST_F(ConfigureWithoutItem, OkAfterAChangeItCannotKeepSaysItChangedNothing) {
    const std::string no_change = "the OK saved no change: " + config + " holds these settings and items already\n";
    remove_capability("RASTER_ChangeColor");
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "ok"}), exit_ok) << err.str();
    ASSERT_EQ(run_installed({"--do", "check 1001 on", "--do", "ok"}), exit_ok) << err.str();
    EXPECT_NE(out.str().find("warning: the check box 1001"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(no_change), std::string::npos) << out.str();
}

// ---- What a control kept of the script's action ----

struct Kept_Case {
    const char* name;
    const char* action;   // in Paper Config, before its OK and the custom properties' OK
    std::string warning;  // after the action; empty: none
    const char* item;
    long saved;
    std::string saved_warning;  // after the items; empty: none
};

void PrintTo(const Kept_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureKeptValue : public ConfigureInstalled, public testing::WithParamInterface<Kept_Case> {};

const std::string feed_edit = "Paper Config: the edit 1035 (Paper Feed Adjustment)";

// The feed adjustment starts at -17: an edit left without a number keeps it.
TEST_P(ConfigureKeptValue, WarningSaysWhatTheControlHoldsAndTheRunSucceeds) {
    const Kept_Case& c = GetParam();
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--item", "FeedOffset_360=-17", "--do", "click 1032", "--do",
                             c.action, "--do", "ok", "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    const std::string transcript = out.str();
    const std::string echo = "Paper Config> " + std::string(c.action) + "\n";
    const std::size_t acted = transcript.find(echo);
    ASSERT_NE(acted, std::string::npos) << transcript;
    // The warning follows the action at once, and nothing else warns.
    const std::string after = transcript.substr(acted + echo.size());
    std::size_t warnings = 0;
    for (std::size_t at = transcript.find("warning: "); at != std::string::npos; at = transcript.find("warning: ", at + 1))
        ++warnings;
    if (c.warning.empty())
        EXPECT_NE(after.rfind("dialog \"Paper Config\"", 0), std::string::npos) << transcript;
    else
        EXPECT_EQ(after.substr(0, c.warning.size() + 10), "warning: " + c.warning + "\n") << transcript;
    const std::string saved_line = "\nwarning: " + c.saved_warning + "\n";
    if (!c.saved_warning.empty()) {
        EXPECT_NE(transcript.find(saved_line, transcript.find("; the configuration holds ")), std::string::npos)
            << transcript;
    }
    EXPECT_EQ(warnings, std::size_t(!c.warning.empty()) + std::size_t(!c.saved_warning.empty())) << transcript;
    // The same warnings on stderr, with the prefix.
    std::string on_stderr;
    for (const std::string* warning : {&c.warning, &c.saved_warning})
        if (!warning->empty()) on_stderr += "korva-plot: warning: " + *warning + "\n";
    EXPECT_EQ(err.str(), on_stderr);
    EXPECT_EQ(saved_item(c.item), c.saved) << read_file(config);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureKeptValue,
    testing::Values(
        Kept_Case{"TextWithinItsLimitAndRange", "type 1035 -12", "", "FeedOffset_360", -12, ""},
        Kept_Case{"TextLongerThanTheEditTakes", "type 1035 -100",
                  feed_edit + " holds \"-10\" after typing \"-100\": it takes 3 characters", "FeedOffset_360", -10, ""},
        Kept_Case{"NumberAboveTheRange", "type 1033 99",
                  "Paper Config: the edit 1033 (Paper Thickness) holds \"15\" after typing \"99\": the dialog changed it "
                  "(PaperThick_360 takes values from 0 to 15)",
                  "PaperThick_360", 15, ""},
        Kept_Case{"LongerAndAboveTheRange", "type 1036 12345",
                  "Paper Config: the edit 1036 (Color Density) holds \"50\" after typing \"12345\": it takes 3 "
                  "characters, and the dialog changed \"123\" to \"50\" (InkDensity_360 takes values from -50 to 50)",
                  "InkDensity_360", 50, ""},
        Kept_Case{"NumberFollowedByALetter", "type 1035 12a",
                  feed_edit + " holds \"12\" after typing \"12a\": the dialog cut it", "FeedOffset_360", 12, ""},
        Kept_Case{"NoNumber", "type 1035 abc", feed_edit + " holds \"\" after typing \"abc\": the dialog emptied it",
                  "FeedOffset_360", -17, feed_edit + " held \"\" after typing \"abc\"; OK saved FeedOffset_360=-17"},
        Kept_Case{"LoneSign", "type 1035 -", "", "FeedOffset_360", -17,
                  feed_edit + " held \"-\" after typing \"-\"; OK saved FeedOffset_360=-17"},
        // The number typed in another form: the edit shows it as the dialog writes numbers.
        Kept_Case{"PlusSign", "type 1035 +5", "", "FeedOffset_360", 5, ""},
        Kept_Case{"LeadingZero", "type 1035 07", "", "FeedOffset_360", 7, ""},
        Kept_Case{"MinusZero", "type 1035 -0", "", "FeedOffset_360", 0, ""},
        Kept_Case{"PlusSignWhereNoSignIsTaken", "type 1033 +3", "", "PaperThick_360", 3, ""},
        // The thickness edit takes no sign: the range is named, since -1 is outside it.
        Kept_Case{"SignWhereNoneIsTaken", "type 1033 -1",
                  "Paper Config: the edit 1033 (Paper Thickness) holds \"1\" after typing \"-1\": the dialog dropped "
                  "the sign (PaperThick_360 takes values from 0 to 15)",
                  "PaperThick_360", 1, ""},
        Kept_Case{"SignWhereNoneIsTakenAndAboveTheRange", "type 1033 -20",
                  "Paper Config: the edit 1033 (Paper Thickness) holds \"15\" after typing \"-20\": the dialog dropped "
                  "the sign and changed \"20\" to \"15\" (PaperThick_360 takes values from 0 to 15)",
                  "PaperThick_360", 15, ""},
        // The dialog rewrites the edit while it is typed into: its limit does not cut "0099".
        Kept_Case{"LeadingZerosAboveTheRange", "type 1035 0099",
                  feed_edit + " holds \"70\" after typing \"0099\": the dialog changed it (FeedOffset_360 takes values "
                              "from -70 to 70)",
                  "FeedOffset_360", 70, ""},
        Kept_Case{"SliderWithinItsRange", "slider 1040 3", "", "VacuumIndex_360", 3, ""},
        Kept_Case{"SliderBeyondItsRange", "slider 1040 9",
                  "Paper Config: the slider 1040 (Paper Suction) is at 4 after sliding to 9: it goes from 0 to 4",
                  "VacuumIndex_360", 4, ""},
        Kept_Case{"SliderBelowItsRange", "slider 1039 -200",
                  "Paper Config: the slider 1039 (Paper Feed Adjustment) is at -70 after sliding to -200: it goes from "
                  "-70 to 70",
                  "FeedOffset_360", -70, ""}),
    [](const testing::TestParamInfo<Kept_Case>& info) { return std::string(info.param.name); });

// What OK saves differs from what the control held when the user cancels Paper Config after the
// action; a later action on the same value replaces the earlier one's report.
TEST_F(ConfigureInstalled, ValueThatOkDidNotSaveAsHeldIsNamedAndALaterActionReplacesIt) {
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--item", "FeedOffset_360=-17", "--do", "click 1032", "--do",
                             "type 1035 -100", "--do", "cancel", "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("warning: " + feed_edit + " held \"-10\" after typing \"-100\"; OK saved FeedOffset_360=-17\n"),
              std::string::npos)
        << out.str();

    ASSERT_EQ(run_installed({"--do", "click 1032", "--do", "type 1035 abc", "--do", "slider 1039 5", "--do", "ok",
                             "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_EQ(out.str().find("OK saved"), std::string::npos) << out.str();
    EXPECT_EQ(saved_item("FeedOffset_360"), 5);
}

// ---- What Import and Export did ----

TEST_F(ConfigureInstalled, ImportAndExportSayWhatTheyInstalledAndWrote) {
    Driver_Install source, backup;
    source.write_file("korva4410.px_", definitions_with("feedoffset", "-33"));
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "file " + source.path("korva4410.px_"), "--do",
                             "click 1033", "--do", "ok"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1033\n  imported the definitions of " + source.path("korva4410.px_") +
                             " into " + driver.path("korva4410.px_") + "\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("warning:"), std::string::npos) << out.str();

    // Export keeps the driver file's name in the folder chosen.
    ASSERT_EQ(run_installed({"--do", "ok", "--do", "reopen", "--do", "file " + backup.path("typed.px_"), "--do",
                             "click 1034", "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1034\n  exported the definitions to " + backup.path("korva4410.px_") + "\n"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(read_file(backup.path("korva4410.px_")) == read_file(driver.path("korva4410.px_")));

    // Over an existing copy only with a yes to the save dialog's question.
    const std::string again = "file " + backup.path("korva4410.px_");
    ASSERT_EQ(run_installed({"--do", "ok", "--do", "reopen", "--do", again, "--do", "click 1034", "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1034\nwarning: Export wrote nothing: the save dialog asked whether to replace " +
                             backup.path("korva4410.px_") + " and got no yes ('answer yes' before the click gives it)\n"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(run_installed({"--do", "ok", "--do", "reopen", "--do", "answer yes", "--do", again, "--do", "click 1034",
                             "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("> click 1034\n  exported the definitions to " + backup.path("korva4410.px_") + "\n"),
              std::string::npos)
        << out.str();

    // A refusal of the dialog's own says why in its message box: nothing more.
    source.write_file("other.px_", definitions_with("feedoffset", "-33"));
    ASSERT_EQ(run_installed({"--do", "file " + source.path("other.px_"), "--do", "click 1033", "--do", "cancel"}),
              exit_cancelled);
    EXPECT_EQ(out.str().find("imported"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("warning:"), std::string::npos) << out.str();
}

// The dialog writes the definitions file without a word when it cannot: korva-plot says that OK
// stored no presets, that Import installed nothing and that Export wrote nothing, and where.
struct Unwritable_Case {
    const char* name;
    const char* reason;  // after the file's name; "{dir}" is the driver's folder
};

void PrintTo(const Unwritable_Case& c, std::ostream* os) { *os << c.name; }

class ConfigureUnwritableDefinitions : public ConfigureInstalled,
                                        public testing::WithParamInterface<Unwritable_Case> {
protected:
    void TearDown() override {
        fs::permissions(driver.dir(), fs::perms::owner_all, fs::perm_options::add);
        ConfigureInstalled::TearDown();
    }
};

TEST_P(ConfigureUnwritableDefinitions, OkImportAndExportSaySoAndWhere) {
    const std::string name = GetParam().name;
    // Root writes into a read-only folder.
    if (name == "ReadOnlyDriverFolder" && test_support::ran_as_ordinary_user()) return;
    // The first opening writes the presets; then the file cannot be replaced.
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "ok"}), exit_ok) << err.str();
    const std::string definitions = driver.path("korva4410.px_");
    const std::string presets = read_file(definitions);
    if (name == "ReadOnlyFile") {
        fs::permissions(definitions, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    } else if (name == "FolderInItsPlace") {
        fs::remove(definitions);
        fs::create_directory(definitions);
    } else {
        fs::permissions(driver.dir(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    std::string reason = GetParam().reason;
    if (reason.find("{dir}") != std::string::npos) reason.replace(reason.find("{dir}"), 5, driver.dir());

    Driver_Install source, backup;
    source.write_file("korva4410.px_", definitions_with("feedoffset", "-33"));
    backup.write_file("korva4410.px_", "an older export");
    fs::permissions(backup.path("korva4410.px_"), fs::perms::owner_read);
    ASSERT_EQ(run_installed({"--do", "file " + source.path("korva4410.px_"), "--do", "click 1033", "--do", "ok",
                             "--do", "reopen", "--do", "answer yes", "--do", "file " + backup.path("korva4410.px_"),
                             "--do", "click 1034", "--do", "cancel"}),
              exit_ok)
        << err.str() << out.str();
    const std::string transcript = out.str();
    EXPECT_NE(transcript.find("> click 1033\nwarning: Import did not install " + source.path("korva4410.px_") + ": " +
                              definitions + " could not be written " + reason +
                              ", and the dialog does not say so; it shows the imported values, the file keeps its "
                              "presets\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("> ok\nwarning: the presets were not stored: the driver's definitions file " +
                              definitions + " could not be written " + reason +
                              ", and the dialog's OK does not say so\n"),
              std::string::npos)
        << transcript;
    // The dialog shows the imported values and OK saves them, whatever the file holds.
    EXPECT_EQ(saved_item("FeedOffset_360"), -33) << read_file(config);
    if (name != "FolderInItsPlace") {
        EXPECT_TRUE(read_file(definitions) == presets);
    }
    EXPECT_NE(transcript.find("> click 1034\nwarning: Export wrote nothing: " + backup.path("korva4410.px_") +
                              " could not be written (it is read-only), and the dialog does not say so\n"),
              std::string::npos)
        << transcript;
    EXPECT_EQ(read_file(backup.path("korva4410.px_")), "an older export");
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigureUnwritableDefinitions,
                         testing::Values(Unwritable_Case{"ReadOnlyFile", "(it is read-only)"},
                                         Unwritable_Case{"FolderInItsPlace", "(Is a directory)"},
                                         Unwritable_Case{"ReadOnlyDriverFolder",
                                                         "(cannot create a file in {dir}: Permission denied)"}),
                         [](const testing::TestParamInfo<Unwritable_Case>& info) { return std::string(info.param.name); });

// ---- Without OK ----

// With a driver folder of its own: no other test replaces its definitions file meanwhile.
TEST_F(ConfigureInstalled, RunWithoutOkSaysWhetherTheFileIsUnchangedOrWasNeverMade) {
    ASSERT_EQ(run_installed({"--paper", "A4_Sheet", "--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_NE(out.str().find("nothing saved: " + config + " does not exist and was not created\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("unchanged"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(config));

    folder.write_file("plot.cfg", saved_text);
    ASSERT_EQ(run_installed({"--do", "cancel"}), exit_cancelled) << err.str();
    EXPECT_NE(out.str().find("nothing saved: " + config + " is unchanged\n"), std::string::npos) << out.str();
}

// ---- The usage ----

TEST(ConfigureUsageText, ListsEveryScriptActionWithWhatItDoes) {
    std::ostringstream out, err;
    ASSERT_EQ(run_command_line({"--help"}, out, err), exit_ok);
    for (std::size_t i = 0; i < script_action_count; ++i) {
        const std::string form = std::string("\n  ") + script_actions[i].form + " ";
        const std::size_t at = out.str().find(form);
        ASSERT_NE(at, std::string::npos) << form << " in:\n" << out.str();
        // The meaning follows, wrapped: its first words on the form's line.
        const std::string meaning = script_actions[i].meaning;
        const std::string first_words = meaning.substr(0, meaning.find(' ', meaning.find(' ') + 1));
        EXPECT_NE(out.str().find(first_words, at), std::string::npos) << first_words;
    }
}

}  // namespace
