// korva-plot run from a folder without the print-job module beside it (this program is built into
// a folder of its own without a drv folder): the device refuses the picture.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <win32_test.h>

#include <filesystem>

#include "driver_install.h"
#include "plot.h"

namespace {

TEST(PlotWithoutJobModule, IsTheDevicesSevereErrorAfterItsMessageAndLeavesNoPlotFile) {
    test_support::Driver_Install folder;
    folder.write_file("drawing.kpd", "clear\ncolor 255 0 0\npolygon 1 1 5 1 5 5\n");
    korva_plot::Plot_Options options;
    options.driver = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";
    options.drawing = folder.path("drawing.kpd");
    options.paper = "A4_Sheet";
    options.output = folder.path("plot.prn");
    options.area = korva_plot::Area_mm{0, 10, 0, 10};
    try {
        korva_plot::plot(options);
        FAIL() << "plotted";
    } catch (const korva_plot::Plot_Error& error) {
        ASSERT_EQ(error.kind(), korva_plot::Plot_Error::Kind::host) << error.what();
        EXPECT_EQ(error.host().severity, 4);
        EXPECT_EQ(error.host().message_number, 102);
        EXPECT_EQ(error.host().message, "INTERNAL ERROR - Device initialization failure");
        EXPECT_EQ(error.host().text1, "RASTER_Driver::begin_picture");
        EXPECT_EQ(error.host().text2, "");
    }
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"K_RJOB12.DLL has not been installed.");
    EXPECT_EQ(boxes[0].caption, L"Serious Planvex error");
    EXPECT_FALSE(std::filesystem::exists(options.output));
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 0);
}

}  // namespace
