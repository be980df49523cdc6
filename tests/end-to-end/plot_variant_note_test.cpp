// The note that points a failed plot at Device_ID=1: only for a size of device variant 1 plotted
// with Device_ID 0, when the print-job module could not say why it refused the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver_install.h"
#include "job_module_probe.h"
#include "plot.h"
#include "plot_fault_fixture.h"
#include "variant_note.h"

namespace fs = std::filesystem;
using namespace korva_plot;

namespace {

struct Paper_Case {
    const char* paper;
    const char* source;
    bool variant_1;
};

void PrintTo(const Paper_Case& c, std::ostream* os) { *os << c.paper << " " << c.source; }

class Variant1Paper : public testing::TestWithParam<Paper_Case> {};

TEST_P(Variant1Paper, IsASizeThatOnlyDeviceVariant1Knows) {
    EXPECT_EQ(variant_1_paper(GetParam().paper, GetParam().source), GetParam().variant_1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Variant1Paper,
    testing::Values(Paper_Case{"A0_Sheet", "P2", true}, Paper_Case{"A0_Roll_Paper_Portrait", "P0", true},
                    Paper_Case{"A0_Save_Roll_Paper", "P1", true}, Paper_Case{"ANSI_E_Sheet", "P2", true},
                    Paper_Case{"ANSI_E_Roll_Paper_Landscape", "P0", true},
                    Paper_Case{"ARCH_E_Roll_Paper_Portrait", "P0", true},
                    Paper_Case{"A1_Roll_Paper_Landscape", "P0", true},
                    Paper_Case{"ANSI_D_Roll_Paper_Landscape", "P0", true},
                    Paper_Case{"ARCH_D_Roll_Paper_Landscape", "P0", true},
                    // A name with more text behind a size's name is that size, as the driver reads it.
                    Paper_Case{"A0_Sheet_Glossy", "P2", true}, Paper_Case{"A1_Roll_Paper_Portrait", "P0", false},
                    Paper_Case{"A1_Sheet", "P2", false}, Paper_Case{"A4_Sheet", "P2", false},
                    Paper_Case{"A2_Roll_Paper_Landscape", "P0", false},
                    // Neither variant knows a roll's name from the sheet source.
                    Paper_Case{"A1_Roll_Paper_Landscape", "P2", false}, Paper_Case{"UserDefined", "P0", false},
                    Paper_Case{"User-A0_Sheet", "P2", false}));

// How the plot fails with error 104.
enum class Failure {
    page_too_wide,     // the module refuses a page wider than the paper it is told (A4)
    module_refuses,    // the module answers InitJob "the cause cannot be identified"
    copies_file_lost,  // the copies file is taken away once made
};

struct Note_Case {
    const char* name;
    const char* paper;
    std::vector<Custom_Item> items;
    Failure failure;
    bool note;
};

void PrintTo(const Note_Case& c, std::ostream* os) { *os << c.name; }

class VariantNote : public plot_faults::Fault_Plot, public testing::WithParamInterface<Note_Case> {};

TEST_P(VariantNote, OnlyForAVariant1SizeWithDeviceId0AndAnUnidentifiedCause) {
    const Note_Case& c = GetParam();
    test_support::Job_Module_Probe probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL")));
    ASSERT_TRUE(probe.loaded());
    Plot_Options options = tiny_plot();
    options.paper = c.paper;
    options.items = c.items;
    bool taken = false;
    switch (c.failure) {
    case Failure::page_too_wide:
        options.area = Area_mm{0, 250, 0, 5};
        break;
    case Failure::module_refuses:
        probe.fail("InitJob", -10, 0);
        break;
    case Failure::copies_file_lost:
        options.plot_file = folder.dir() + "/";
        options.copies = 3;
        options.user_cancels = plot_faults::copies_file_taken_away(folder.dir(), taken);
        break;
    }
    const Plot_Error error = failed_plot(options);
    probe.fail("InitJob", 0);
    ASSERT_EQ(error.kind(), Plot_Error::Kind::host) << error.what();
    EXPECT_EQ(error.host().message_number, 104) << error.what();
    const std::string what = error.what();
    if (c.note) {
        EXPECT_EQ(error.host().note, "the plot had Device_ID 0, and " + std::string(c.paper) +
                                         " is a size of device variant 1, which the driver does not know with "
                                         "Device_ID 0 (README.md, section korva-plot, lists them): plot it with "
                                         "--item Device_ID=1");
        EXPECT_NE(what.find("\n  note: " + error.host().note), std::string::npos) << what;
    } else {
        EXPECT_EQ(error.host().note, "");
        EXPECT_EQ(what.find("note:"), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plots, VariantNote,
    testing::Values(
        Note_Case{"Variant1SizeWithoutDeviceId", "A0_Sheet", {}, Failure::page_too_wide, true},
        Note_Case{"Variant1LandscapeRollWithDeviceId0", "A1_Roll_Paper_Landscape", {{"Device_ID", 0}},
                  Failure::module_refuses, true},
        Note_Case{"A4WithDeviceId0", "A4_Sheet", {{"Device_ID", 0}}, Failure::module_refuses, false},
        Note_Case{"Variant1SizeWithDeviceId1", "A0_Sheet", {{"Device_ID", 1}}, Failure::module_refuses, false},
        Note_Case{"CopiesFileOfAnA1PortraitRoll", "A1_Roll_Paper_Portrait", {}, Failure::copies_file_lost, false},
        // The detail names the cause: the paper has nothing to do with it.
        Note_Case{"CopiesFileOfAVariant1Size", "A0_Sheet", {}, Failure::copies_file_lost, false}),
    [](const testing::TestParamInfo<Note_Case>& info) { return std::string(info.param.name); });

// The texts of the error decide as much as the plot: the module's unidentified cause, not an
// output failure or another message.
TEST(VariantNoteTexts, NeedTheModulesUnidentifiedCause) {
    Host_Error error;
    error.message_number = 104;
    error.text2 = "An error has occurred. The cause cannot be identified.";
    EXPECT_NE(variant_note(error, "A0_Sheet", "P2", true), "");
    EXPECT_EQ(variant_note(error, "A0_Sheet", "P2", false), "");
    Host_Error output = error;
    output.output_reason = "cannot write the plot file a.prn: No space left on device";
    EXPECT_EQ(variant_note(output, "A0_Sheet", "P2", true), "");
    Host_Error other = error;
    other.message_number = 105;
    EXPECT_EQ(variant_note(other, "A0_Sheet", "P2", true), "");
    Host_Error spooler = error;
    spooler.text2 = "Spooler Error";
    EXPECT_EQ(variant_note(spooler, "A0_Sheet", "P2", true), "");
}

}  // namespace
