// The rows of the page that korva-plot expects before the job, against the driver's count: for
// every size of the catalog the printable length that the driver's paper tables give the job
// header, and the device's rounding of the printable area.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <paper_tables.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver_install.h"
#include "page_rows.h"
#include "plot.h"

using namespace korva_plot;

namespace {

struct Rounding_Case {
    float y_min, y_max;
    bool millimetres;
    float dpi;
    std::int64_t rows;
};

TEST(PageRows, RoundEachEndToTheNearestDot) {
    for (const Rounding_Case& c : {
             Rounding_Case{2.9633f, 838.0367f, true, 360, 11836},  // the A1 roll
             Rounding_Case{0, 297, true, 720, 8419},                // A4 save roll, one more than twice 4209
             Rounding_Case{0, 1.5f, true, 360, 21},
             Rounding_Case{0, 0, true, 360, 1},                     // no page is less than a row
             Rounding_Case{5, 1, true, 360, 1},                     // nor an inverted one
             Rounding_Case{0, 1e9f, true, 720, (std::int64_t{1} << 26) + 1},
             Rounding_Case{10, 110, false, 0, 101},                 // dots: both ends on the page
         })
        EXPECT_EQ(page_rows(c.y_min, c.y_max, c.millimetres, c.dpi), c.rows) << c.y_min << ".." << c.y_max;
}

std::string narrow_name(const wchar_t* name) {
    std::string text;
    for (; *name; ++name) text += static_cast<char>(*name);
    return text;
}

// Every size of device variant 1, which offers all of them, selected in turn in one definition.
// At 720 dpi the header doubles the length at 360, which can be a dot off the page's rows.
TEST(PageRows, OfEveryCatalogSizeAreThePrintableLengthOfTheJobHeader) {
    Plot_Options options;
    options.driver = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";
    options.paper = "A4_Sheet";
    for (const int dpi : {360, 720}) {
        options.dpi = dpi;
        with_definition(options, [&](MX_Plotter_Definition& definition) {
            MX_Smart_Pointer<MX_Media_Capabilities> sizes =
                definition.get_plotter_capabilities()->get_media_capabilities();
            MX_Smart_Pointer<MX_Media_Configuration> media =
                definition.get_plotter_configuration()->get_media_configuration();
            int checked = 0;
            for (int source = 0; source < 3; ++source) {
                const Paper_Table& table = *paper_table(1, source);
                for (int i = 0; i + 1 < table.count; ++i, ++checked) {  // all but UserDefined
                    const std::string name = narrow_name(table.entries[i].host_name);
                    MX_Smart_Pointer<MX_Media_Size> size = sizes->media_size_named(table.entries[i].host_name);
                    ASSERT_TRUE(size) << name;
                    media->select_size(size.get());
                    const std::int64_t rows = page_rows(definition);
                    const std::int64_t header = std::int64_t(table.entries[i].paper.printable_height) * dpi / 360;
                    if (dpi == 360)
                        EXPECT_EQ(rows, header) << name;
                    else
                        EXPECT_LE(std::abs(rows - header), 1) << name << " at 720 dpi: " << rows << " rows";
                }
            }
            EXPECT_EQ(checked, 27 - 1 + 15 - 1 + 15 - 1);
        });
    }
}

}  // namespace
