// Every paper of the paper tables, with the printable area that the shipped catalog gives its
// size, for each device variant, source and resolution: the page set-up and the paper geometry
// that the job's media block carries pass the print-job module's own checks of the media block
// and of the page's last band (the module's check code is linked in, so no page is drawn).
#include <gtest/gtest.h>

#include <windows.h>
#include <qnutil9.h>

#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/printjob/module/job_checks.h"
#include "device_fixture.h"
#include "job_blocks.h"
#include "paper_tables.h"
#include "shared_tables.h"

using namespace test_support;

namespace {

const wchar_t* const source_names[3] = {L"P0", L"P1", L"P2"};
const char* const source_labels[3] = {"Roll", "SaveRoll", "Sheet"};
// The catalog's user size; any name that begins with "User-" is the tables' "UserDefined".
constexpr wchar_t catalog_user_size[] = L"User-defined_Size";

// A host definition whose capabilities the shipped catalog (beside the program) fills.
Host_Definition catalog_definition() {
    Host_Definition host;
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    host.definition->get_meta_capabilities()->set_driver_path(program);
    if (!QN_DRC_Caps_Loader(host.handler).Load(host.definition, MX_Caps_Loader::Load_Replace))
        ADD_FAILURE() << "the catalog beside the program does not load";
    return host;
}

struct Catalog_Paper {
    int device_id, source, position, dpi;
};

std::string ascii(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

void PrintTo(const Catalog_Paper& c, std::ostream* out) {
    *out << "Variant" << c.device_id << source_labels[c.source] << '_'
         << ascii(paper_table(c.device_id, c.source)->entries[c.position].host_name) << '_' << c.dpi;
}

std::vector<Catalog_Paper> every_paper() {
    std::vector<Catalog_Paper> papers;
    for (int device_id = 0; device_id < device_variants; ++device_id)
        for (int source = 0; source < 3; ++source)
            for (int position = 0; position < paper_table(device_id, source)->count; ++position)
                for (int dpi : {360, 720}) papers.push_back({device_id, source, position, dpi});
    return papers;
}

class CatalogPaper : public testing::TestWithParam<Catalog_Paper> {};

TEST_P(CatalogPaper, PageFitsThePaperThatTheJobNames) {
    const Catalog_Paper& c = GetParam();
    const wchar_t* host_name = paper_table(c.device_id, c.source)->entries[c.position].host_name;
    const bool user_size = std::wcscmp(host_name, user_defined_paper) == 0;

    Host_Definition host = catalog_definition();
    host.media(user_size ? catalog_user_size : host_name, source_names[c.source])
        .select(entry_rgb, c.dpi == 720 ? at_720 : at_360)
        .long_item(item_device_id, c.device_id);
    auto device = device_for(host);
    device->establish_configuration();
    ASSERT_EQ(device->resolution, c.dpi);
    device->read_paper_source();
    device->read_paper_size();
    device->read_color_mode();
    ASSERT_EQ(device->paper_index, c.position) << "the catalog's size is not the table's paper";

    Job_Media_Block media{};
    Job_Settings_Block settings{};
    Job_Mode_Block mode{};
    device->build_media_block(media);
    device->build_print_settings_block(settings);
    device->build_mode_block(mode);
    media.settings_block = &settings;
    media.mode_block = &mode;
    // The module's view of the same bytes.
    korva_job::Job_Media_Block module_media;
    static_assert(sizeof module_media == sizeof media, "one layout");
    std::memcpy(&module_media, &media, sizeof media);
    EXPECT_EQ(korva_job::check_media(&module_media), korva_job::ok)
        << "paper " << media.paper_width << " x " << media.paper_height << ", printable " << media.printable_width
        << " x " << media.printable_height;

    // The page's last band, as the job sends it: two rows, or one when the row count is odd.
    const std::int32_t rows = device->raster_height % 2 == 0 ? 2 : 1;
    const std::int32_t top = device->raster_height - rows;
    std::vector<std::uint8_t> pixels(std::size_t(device->band_width) * 4 * std::size_t(rows));
    const korva_job::Band_Size size{0, 0, device->band_width, rows};
    const korva_job::Band_Data data{device->band_width * 4, pixels.data()};
    const korva_job::Band_Rect rectangle{0, top, device->band_width, top + rows};
    const korva_job::Zero_Record zero{};
    const korva_job::Band_Position page{media.paper_width, media.paper_height, media.y_resolution,
                                        device->band_width, top};
    EXPECT_EQ(korva_job::check_band(&size, &data, 0, &rectangle, &zero, page), korva_job::ok)
        << "page " << device->band_width << " x " << device->raster_height << " on paper " << media.paper_width
        << " x " << media.paper_height;
}

INSTANTIATE_TEST_SUITE_P(EveryTablePaperAndResolution, CatalogPaper, testing::ValuesIn(every_paper()),
                         [](const testing::TestParamInfo<Catalog_Paper>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// The other way round: the catalog offers no size that the tables of the larger variant lack.
TEST(CatalogPapers, EverySizeOfTheCatalogIsAPaperOfVariant1) {
    Host_Definition host = catalog_definition();
    auto sizes = host.definition->get_plotter_capabilities()->get_media_capabilities();
    ASSERT_GT(sizes->media_size_count(), 0);
    for (int i = 0; i < sizes->media_size_count(); ++i) {
        const std::wstring name = sizes->media_size_at(i)->name().c_str();
        bool found = name.compare(0, 5, L"User-") == 0;
        for (int source = 0; source < 3 && !found; ++source) {
            const Paper_Table* table = paper_table(1, source);
            for (int position = 0; position < table->count && !found; ++position)
                found = name == table->entries[position].host_name;
        }
        EXPECT_TRUE(found) << ascii(name.c_str());
    }
}

}  // namespace
