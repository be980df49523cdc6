// The host program in real deep folders: a copy of this test program, run from a folder of the
// wanted length with the print-job module in the drv folder beside it, plots with that module or
// is refused with an error that names the module folder; it never uses a cut folder.
#include <gtest/gtest.h>

#include <win32_test.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver_install.h"
#include "job_module_probe.h"
#include "plot.h"

namespace fs = std::filesystem;
using test_support::Driver_Install;
using test_support::this_program;

namespace {

// Set by the parent for the copy it runs: the folder with the drawing, where the child writes
// its plot file and its report.
constexpr char work_folder_variable[] = "KORVA_DEEP_HOST_WORK";
constexpr char child_filter[] = "--gtest_filter=DeepHostChild.*";

// ---------------------------------------------------------------------------------------------
// The child: a plot as korva-plot makes it, with its outcome written as "key=value" lines.
// ---------------------------------------------------------------------------------------------

class Child_Plot : public testing::Test {
public:
    explicit Child_Plot(std::string work) : m_work(std::move(work)) {}

    void TestBody() override {
        // Held loaded, so that its call count tells whether the job ran in this very module.
        test_support::Job_Module_Probe probe(test_support::widen((fs::path(this_program()).parent_path() / "drv/K_RJOB12.DLL").string()));
        ASSERT_TRUE(probe.loaded());
        win32_test::clear_message_boxes();
        korva_plot::Plot_Options options;
        options.driver = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";
        options.drawing = m_work + "/drawing.kpd";
        options.paper = "A4_Sheet";
        options.output = m_work + "/plot.prn";
        options.area = korva_plot::Area_mm{0, 10, 0, 10};
        std::ofstream report(m_work + "/report.txt");
        try {
            korva_plot::plot(options);
            report << "outcome=plotted\n";
        } catch (const korva_plot::Plot_Error& error) {
            report << "outcome=" << (error.kind() == korva_plot::Plot_Error::Kind::host ? "host error" : error.what())
                   << "\nseverity=" << error.host().severity << "\nnumber=" << error.host().message_number
                   << "\ntext1=" << error.host().text1 << "\ntext2=" << error.host().text2 << "\n";
        }
        report << "jobs=" << probe.calls("InitJob") << "\nmessage_boxes=" << win32_test::message_boxes().size()
               << "\n";
    }

private:
    std::string m_work;
};

// Registered only in the copy that the parent runs.
const bool child_registered = [] {
    const char* work = std::getenv(work_folder_variable);
    if (!work) return false;
    testing::RegisterTest("DeepHostChild", "PlotsAndReports", nullptr, nullptr, __FILE__, __LINE__,
                          [work]() -> testing::Test* { return new Child_Plot(work); });
    return true;
}();

// ---------------------------------------------------------------------------------------------
// The parent
// ---------------------------------------------------------------------------------------------

std::map<std::string, std::string> read_report(const std::string& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

struct Deep_Host_Case {
    const char* label;
    std::size_t folder_length;  // the host program's folder, without its final separator
    const char* refused_by;     // the operation that refuses the module folder; null: it plots
};

// Names the case in test listings.
void PrintTo(const Deep_Host_Case& c, std::ostream* out) { *out << c.label; }

class DeepHostFolder : public testing::TestWithParam<Deep_Host_Case> {};

TEST_P(DeepHostFolder, PlotsWithTheModuleBesideItOrIsRefusedNamingTheModuleFolder) {
    const Deep_Host_Case& c = GetParam();
    Driver_Install work;
    work.write_file("drawing.kpd", "clear\ncolor 255 0 0\npolygon 1 1 5 1 5 5\n");
    Driver_Install host(c.folder_length);
    const std::string program = host.path("host");
    std::error_code linked;
    fs::create_hard_link(this_program(), program, linked);
    if (linked) fs::copy_file(this_program(), program);
    host.make_dir("drv");
    for (const auto& module : fs::directory_iterator(test_support::built_file("tests/drv")))
        host.copy(module.path().string(), "drv/" + module.path().filename().string());
    ASSERT_EQ(host.dir().size(), c.folder_length);

    test_support::Child_Run run;
    run.program = program;
    run.arguments = {child_filter, "--gtest_brief=1"};
    run.environment = {{work_folder_variable, work.dir()}};
    run.output = work.path("log.txt");
    const int status = test_support::run_child(run);
    ASSERT_EQ(status, 0) << test_support::read_file(work.path("log.txt"));
    auto report = read_report(work.path("report.txt"));
    ASSERT_FALSE(report.empty()) << test_support::read_file(work.path("log.txt"));
    EXPECT_EQ(report["message_boxes"], "0");
    if (!c.refused_by) {
        EXPECT_EQ(report["outcome"], "plotted");
        EXPECT_EQ(report["jobs"], "1") << "the job ran in the module of the program's drv folder";
        EXPECT_GT(fs::file_size(work.path("plot.prn")), 0u);
    } else {
        EXPECT_EQ(report["outcome"], "host error");
        EXPECT_EQ(report["severity"], "4");
        EXPECT_EQ(report["number"], "102");
        EXPECT_EQ(report["text1"], c.refused_by);
        EXPECT_EQ(report["text2"], "job_module_folder");
        EXPECT_EQ(report["jobs"], "0");
        EXPECT_FALSE(fs::exists(work.path("plot.prn")));
    }
}

// The module folder is the program's folder, its separator and "drv\": the folder's length + 5
// characters. It must fit 1024 characters with the zero, and its narrow paths 1024 bytes with a
// module name (1011 bytes for the folder); the program's path must fit 2048 characters.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DeepHostFolder,
    testing::Values(Deep_Host_Case{"LongerThanMaxDir", 310, nullptr},
                    Deep_Host_Case{"LongestForTheModulePaths", 1006, nullptr},
                    Deep_Host_Case{"TooLongForTheModulePaths", 1007, "RASTER_Driver::begin_picture"},
                    Deep_Host_Case{"TooLongForTheModuleFolder", 1100, "RASTER_Driver::set_plotter_definition"},
                    Deep_Host_Case{"ProgramPathTooLong", 2100, "RASTER_Driver::set_plotter_definition"}),
    [](const testing::TestParamInfo<Deep_Host_Case>& info) { return std::string(info.param.label); });

}  // namespace
