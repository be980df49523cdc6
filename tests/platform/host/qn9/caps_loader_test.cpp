// The standard capabilities loader: the shipped catalog's device description in a definition's
// capabilities, the policies, and the ways it answers false or lets an error through.
#include <qnutil9.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "catalog_files.h"

using namespace qn9_tests;

namespace {

// A definition as the host's factory makes it (capabilities with empty sub-objects), with meta
// capabilities naming a driver file; the loader looks for the catalog beside it.
struct Definition_Fixture {
    // The factory's definition starts with capabilities whose sub-objects are empty. Only the meta
    // capabilities are set here, so every section a test finds filled came from the loader.
    explicit Definition_Fixture(const std::wstring& driver_path) {
        handler = new MX_Error_Handler;
        definition = factory.MQ_Create_Plotter_Definition(handler);
        MX_Meta_Capabilities* meta = new MX_Meta_Capabilities;
        meta->set_driver_path(driver_path.c_str());
        definition->set_meta_capabilities(meta);
    }
    // The capabilities are fetched from the definition on each call rather than held. A loader
    // that installs new sub-objects through the copying setters would leave a held handle pointing
    // at the old ones.
    MX_Smart_Pointer<MX_Plotter_Capabilities> caps() const { return definition->get_plotter_capabilities(); }
    // This goes through caps() each time, for the same reason: it sees whatever media object the
    // definition holds now.
    MX_Smart_Pointer<MX_Media_Capabilities> media() const { return caps()->get_media_capabilities(); }

    // Members are destroyed in reverse order, so the definition and the handler are released
    // before the factory that created the definition.
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Error_Handler> handler;
    MX_Smart_Pointer<MX_Plotter_Definition> definition;
};

// catalog_path turns this .mqx path into the same name with .DRC. That is the shipped catalog that
// shipped_catalog() in catalog_files.h names.
std::wstring shipped_driver_path() {
    return (std::filesystem::path(KORVA_SOURCE_DIR) / "resources" / "korva_TR4410_en_32_9.mqx").wstring();
}

// A driver path whose catalog (same name, .DRC) holds text.
std::wstring driver_with_catalog(const std::string& text) {
    // Only the .DRC catalog is written into the test's folder. The .mqx path returned beside it is
    // never created, so these tests rely on the loader reading only the catalog.
    write_file(text, "driver.DRC");
    return (test_folder() / "driver.mqx").wstring();
}

// Millimetres per dot at 360 dpi: 25.4 / 360, about 0.07056 mm.
constexpr double mm_per_dot_360 = 25.4 / 360;

// Rounds millimetres to the nearest whole dot, halves up. For example, 42 * mm_per_dot_360 gives
// 2.9633 mm, and 2.9633 / 25.4 * 360 + 0.5 = 42.5, which floors to 42. Small float error in a
// bound therefore cannot lose a dot.
int dots(float mm, int dpi) { return static_cast<int>(std::floor(mm / 25.4 * dpi + 0.5)); }

// A minimal device description for the replace and merge test. It has two media descriptions, one
// source and an A4_Sheet with bounds 1..2 by 3..4. It also has an RGB_Color entry of 100 by 50 and
// a Device_ID whose default is 1, so the origin of each value can be told apart.
const char small_description[] =
    "catalog 1\n"
    "Device {\n"
    "  media_descriptions { Millimetres { units = 1 } Inches { units = 0 } }\n"
    "  media_sources { P0 { } }\n"
    "  media_sizes { A4_Sheet { description = \"Millimetres\" x_min = 1.0 x_max = 2.0 y_min = 3.0 y_max = 4.0 } }\n"
    "  resolution_color_memory { RGB_Color { color_system = 1 color_value = 24 resolutions { r { x = 100.0 y = 50.0 } } } }\n"
    "  custom_capabilities { Device_ID { kind = \"long\" minimum = 0 maximum = 1 default = 1 } }\n"
    "}\n";

}  // namespace

// Only the extension of the last path component is replaced by .DRC. A dot in a folder name
// (dir.v2) is not an extension, so .DRC is appended. Of x.tar.gz only .gz goes. Both backslash and
// slash separators count, as does a drive prefix without a separator.
TEST(QnCapsLoader, CatalogPathReplacesTheDriverExtension) {
    const struct {
        const wchar_t* driver;
        const wchar_t* catalog;
    } cases[] = {
        {L"C:\\drivers\\korva_TR4410_en_32_9.mqx", L"C:\\drivers\\korva_TR4410_en_32_9.DRC"},
        {L"/host/drivers/korva_TR4410_en_32_9.mqx", L"/host/drivers/korva_TR4410_en_32_9.DRC"},
        {L"C:\\dir.v2\\driver", L"C:\\dir.v2\\driver.DRC"},
        {L"C:\\a\\x.tar.gz", L"C:\\a\\x.tar.DRC"},
        {L"C:driver.mqx", L"C:driver.DRC"},
    };
    // The streamed driver path names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(QN_DRC_Caps_Loader::catalog_path(c.driver), c.catalog) << c.driver;
}

TEST(QnCapsLoader, ShippedCatalogFillsMediaResolutionsAndCustomCapabilities) {
    Definition_Fixture fixture(shipped_driver_path());
    QN_DRC_Caps_Loader loader(fixture.handler);
    // ASSERT stops here so the later checks do not run against capabilities that were never
    // filled.
    ASSERT_TRUE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    EXPECT_TRUE(fixture.handler->reports().empty());

    const auto media = fixture.media();
    // 26 roll, 14 save roll and 14 sheet names of both device variants, and one user size.
    EXPECT_EQ(media->media_size_count(), 55);
    // Exactly one media description is loaded, and the loop below requires every size to refer to
    // it by name.
    ASSERT_EQ(media->media_descriptions()->count(), 1);
    const auto description = media->media_descriptions()->at(0);
    EXPECT_EQ(description->description_units(), MX_Units_Millimeters);
    for (int i = 0; i < media->media_size_count(); ++i)
        EXPECT_EQ(media->media_size_at(i)->description_name(), description->name());
    // The user size is not named UserDefined; its name is checked in
    // UserSizeNameStartsWithUserDash.
    EXPECT_TRUE(media->media_size_named(L"UserDefined").is_null());
    EXPECT_EQ(fixture.caps()->get_res_color_mem_capabilities()->entry_count(), 4);
    EXPECT_EQ(fixture.caps()->get_custom_capabilities()->count(), 32);
    // The loader leaves the input/output capabilities to the driver's own loader.
    EXPECT_TRUE(fixture.caps()->get_io_capabilities()->io_option_calls().empty());
}

// Every case expects a 42-dot inset across the paper on both sides and the case's along-the-paper
// inset at both ends. For A4_Sheet, y0 = 120 * 0.07056 = 8.467 mm and y1 = 297 - 8.467 = 288.533.
// Landscape entries swap width and height. The 1e-3 tolerance absorbs float rounding.
TEST(QnCapsLoader, MediaBoundsFollowTheMarginsOfEachSource) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    const auto media = fixture.media();
    // Nominal size in millimetres (landscape exchanged) and the margin along the paper in dots at
    // 360 dpi; across the paper the margin is always 42 dots.
    const struct {
        const wchar_t* name;
        double width, height;
        int along;
    } cases[] = {
        {L"A4_Sheet", 210, 297, 120},
        {L"A4_Roll_Paper_Landscape", 297, 210, 42},
        {L"A0_Save_Roll_Paper", 841, 1189, 0},
        {L"ANSI_B_Sheet", 11 * 25.4, 17 * 25.4, 120},
        {L"ARCH_E_Roll_Paper_Portrait", 36 * 25.4, 48 * 25.4, 42},
        {L"ANSI_E_Roll_Paper_Landscape", 44 * 25.4, 34 * 25.4, 42},
        {L"ARCH_D_Save_Roll_Paper", 24 * 25.4, 36 * 25.4, 0},
    };
    for (const auto& c : cases) {
        // media_size_named answers a null handle when no size has that name. The ASSERT ends the
        // test before that handle is dereferenced.
        const auto size = media->media_size_named(c.name);
        ASSERT_NE(size.get(), nullptr) << c.name;
        EXPECT_EQ(size->description_name(), L"Millimetres");
        float x0, x1, y0, y1;
        size->printable_bounds(x0, x1, y0, y1);
        EXPECT_NEAR(x0, 42 * mm_per_dot_360, 1e-3) << c.name;
        EXPECT_NEAR(x1, c.width - 42 * mm_per_dot_360, 1e-3) << c.name;
        EXPECT_NEAR(y0, c.along * mm_per_dot_360, 1e-3) << c.name;
        EXPECT_NEAR(y1, c.height - c.along * mm_per_dot_360, 1e-3) << c.name;
    }
}

// This is checked in whole dots, since that is what the device uses. Width: 210 mm is 2976.4 dots,
// which rounds to 2976, and less 2 * 42 leaves 2892. Height: 297 mm is 4209.4 dots, which rounds
// to 4209, and less 2 * 120 leaves 3969.
TEST(QnCapsLoader, A4SheetBoundsGiveTheDevicePrintableAreaInDots) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    float x0, x1, y0, y1;
    fixture.media()->media_size_named(L"A4_Sheet")->printable_bounds(x0, x1, y0, y1);
    // The A4 sheet is 2976 x 4209 dots at 360 dpi with a printable area of 2892 x 3969.
    EXPECT_EQ(dots(x0, 360), 42);
    EXPECT_EQ(dots(x1, 360) - dots(x0, 360), 2892);
    EXPECT_EQ(dots(y0, 360), 120);
    EXPECT_EQ(dots(y1, 360) - dots(y0, 360), 3969);
}

TEST(QnCapsLoader, UserSizeNameStartsWithUserDash) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    int user_sizes = 0;
    const auto media = fixture.media();
    for (int i = 0; i < media->media_size_count(); ++i)
        if (media->media_size_at(i)->name().str().rfind(L"User-", 0) == 0) ++user_sizes;
    EXPECT_EQ(user_sizes, 1);
    const auto user = media->media_size_named(L"User-defined_Size");
    ASSERT_FALSE(user.is_null());
    float x0, x1, y0, y1;
    user->printable_bounds(x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x1 - x0, 600.0f);
    EXPECT_FLOAT_EQ(y1 - y0, 900.0f);
}

// Index access depends on order: the sources must come out as P0, P1, P2.
TEST(QnCapsLoader, SourcesAreRollSaveRollAndSheet) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    const auto media = fixture.media();
    ASSERT_EQ(media->source_count(), 3);
    EXPECT_EQ(media->source_at(0)->name(), L"P0");
    EXPECT_EQ(media->source_at(1)->name(), L"P1");
    EXPECT_EQ(media->source_at(2)->name(), L"P2");
}

// Entries are compared by index, so the catalog's order is part of what is checked. Each entry
// must list 360 dpi before 720 dpi, square in x and y.
TEST(QnCapsLoader, ResolutionEntriesHaveTheirColourSystemsAnd360And720Dpi) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    const auto rcm = fixture.caps()->get_res_color_mem_capabilities();
    const struct {
        const wchar_t* name;
        int color_system;
        bool negative;  // grey, or black only
    } cases[] = {
        {L"RGB_Color", MX_Color_RGB, false},
        {L"Indexed_Color", MX_Color_Indexed, false},
        {L"Grayscale", MX_Color_Indexed, true},
        {L"Monochrome", MX_Color_Bitonal, true},
    };
    ASSERT_EQ(rcm->entry_count(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto entry = rcm->entry_at(i);
        EXPECT_EQ(entry->name(), cases[i].name);
        EXPECT_EQ(entry->entry_color_system(), cases[i].color_system) << cases[i].name;
        // Only the sign of the colour value is checked: it is below zero exactly for Grayscale and
        // Monochrome.
        EXPECT_EQ(entry->entry_color_value() < 0, cases[i].negative) << cases[i].name;
        ASSERT_EQ(entry->resolution_count(), 2) << cases[i].name;
        float x = 0, y = 0;
        // ASSERT ends the case if the resolution cannot be read, so stale x and y are never
        // compared.
        ASSERT_TRUE(entry->entry_resolution(0, x, y));
        EXPECT_EQ(x, 360.0f);
        EXPECT_EQ(y, 360.0f);
        ASSERT_TRUE(entry->entry_resolution(1, x, y));
        EXPECT_EQ(x, 720.0f);
        EXPECT_EQ(y, 720.0f);
    }
}

// These cases sample the 32 loaded capabilities. They include a negative minimum (FeedOffset_360,
// from -70 to 70) and the only nonzero defaults among them (PaperThick, which defaults to 1).
TEST(QnCapsLoader, CustomCapabilitiesCarryKindRangeAndDefault) {
    Definition_Fixture fixture(shipped_driver_path());
    ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    const auto custom = fixture.caps()->get_custom_capabilities();
    const struct {
        const wchar_t* name;
        MX_Custom_Kind kind;
        LONG minimum, maximum, default_value;
    } cases[] = {
        {L"RASTER_RGB_Back_Color", MX_Custom_Long, 0, 0xFFFFFF, 0},
        {L"RASTER_ChangeColor", MX_Custom_Boolean, 0, 1, 0},
        {L"RASTER_ConvertColor3", MX_Custom_Boolean, 0, 1, 0},
        {L"RASTER_RGB_Swap2_IndexColor", MX_Custom_Long, 0, 0xFFFFFF, 0},
        {L"Device_ID", MX_Custom_Long, 0, 1, 0},
        {L"PaperKindMode", MX_Custom_Long, 0, 11, 0},
        {L"CartrigeOpt", MX_Custom_Long, 0, 2, 0},
        {L"FeedOffset_360", MX_Custom_Long, -70, 70, 0},
        {L"InkDensity_720", MX_Custom_Long, -50, 50, 0},
        {L"PaperThick_360", MX_Custom_Long, 0, 15, 1},
        {L"PaperThick_720", MX_Custom_Long, 0, 15, 1},
        {L"VacuumIndex_720", MX_Custom_Long, 0, 4, 0},
    };
    for (const auto& c : cases) {
        const auto capability = custom->find_by_name(c.name);
        ASSERT_FALSE(capability.is_null()) << c.name;
        EXPECT_EQ(capability->kind(), c.kind) << c.name;
        EXPECT_EQ(capability->minimum(), c.minimum) << c.name;
        EXPECT_EQ(capability->maximum(), c.maximum) << c.name;
        EXPECT_EQ(capability->default_value(), c.default_value) << c.name;
    }
}

// A missing catalog gives false, empty media and exactly one report. The report carries number 103
// and the method name as text1. text2 is checked only as a prefix, because the rest holds a path
// that depends on the build folder.
TEST(QnCapsLoader, NoCatalogAnswersFalseAndReportsIt) {
    Definition_Fixture fixture((test_folder() / "no_such_driver.mqx").wstring());
    QN_DRC_Caps_Loader loader(fixture.handler);
    EXPECT_FALSE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    EXPECT_EQ(fixture.media()->media_size_count(), 0);
    ASSERT_EQ(fixture.handler->reports().size(), 1u);
    const MX_Error_Report& report = fixture.handler->reports()[0];
    EXPECT_EQ(report.message_number, 103);
    EXPECT_EQ(report.text1, L"QN_DRC_Caps_Loader::Load");
    EXPECT_EQ(report.text2.rfind(L"no catalog ", 0), 0u) << report.text2;
}

// Three inputs answer false: a null definition, capabilities removed, and meta capabilities
// removed so there is no driver path. The loader is built without a handler, so no reports are
// checked. The last case must leave media empty.
TEST(QnCapsLoader, NoDefinitionCapabilitiesOrDriverPathAnswersFalse) {
    QN_DRC_Caps_Loader loader;
    EXPECT_FALSE(loader.Load(MX_Smart_Pointer<MX_Plotter_Definition>(), MX_Caps_Loader::Load_Replace));

    Definition_Fixture without_caps(shipped_driver_path());
    without_caps.definition->set_plotter_capabilities(nullptr);
    EXPECT_FALSE(loader.Load(without_caps.definition, MX_Caps_Loader::Load_Replace));

    Definition_Fixture without_meta(shipped_driver_path());
    without_meta.definition->set_meta_capabilities(nullptr);
    EXPECT_FALSE(loader.Load(without_meta.definition, MX_Caps_Loader::Load_Replace));
    EXPECT_EQ(without_meta.media()->media_size_count(), 0);
}

// The catalog parses but has no Device node. The load answers false with a single report that
// names the missing path.
TEST(QnCapsLoader, CatalogWithoutDeviceDescriptionAnswersFalse) {
    Definition_Fixture fixture(driver_with_catalog("catalog 1\nDPIA_directory { M { } }\n"));
    QN_DRC_Caps_Loader loader(fixture.handler);
    EXPECT_FALSE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    ASSERT_EQ(fixture.handler->reports().size(), 1u);
    EXPECT_EQ(fixture.handler->reports()[0].text2, L"no device description \\Device");
}

// Each case must fail as a whole: every section stays empty even where earlier entries were valid.
// Exactly one report names the faulty node's path and the reason. Examples: units = 256 is out of
// range. P1 is a link, not a node. x_min equal to x_max is rejected just as y_min above y_max is.
// A default of 2 lies above a maximum of 1.
TEST(QnCapsLoader, IncompleteEntryAnswersFalseAndChangesNothing) {
    // Each description has valid entries before the faulty one, so a partial fill would show.
    const char media_description[] = "media_descriptions { M { units = 1 } } media_sources { P0 { } }\n";
    const struct {
        std::string description;
        const wchar_t* problem;
    } cases[] = {
        {"media_descriptions { M { units = 1 } N { } }", L"\\Device\\media_descriptions\\N\\units: missing or not an integer"},
        {"media_descriptions { M { units = 256 } }", L"\\Device\\media_descriptions\\M\\units: out of range"},
        {"media_sources { P0 { } P1 -> \"\\\\Device\" }", L"\\Device\\media_sources\\P1: is not a node"},
        {std::string(media_description) +
             "media_sizes { S { description = \"M\" x_min = 0.0 x_max = 1.0 y_min = 0.0 } }",
         L"\\Device\\media_sizes\\S\\y_max: missing or not a number"},
        {std::string(media_description) +
             "media_sizes { S { description = \"M\" x_min = 2.0 x_max = 2.0 y_min = 0.0 y_max = 1.0 } }",
         L"\\Device\\media_sizes\\S: no printable area (x_min must be below x_max, y_min below y_max)"},
        {std::string(media_description) +
             "media_sizes { S { description = \"M\" x_min = 0.0 x_max = 1.0 y_min = 5.0 y_max = -5.0 } }",
         L"\\Device\\media_sizes\\S: no printable area (x_min must be below x_max, y_min below y_max)"},
        {std::string(media_description) +
             "media_sizes { S { description = \"None\" x_min = 0.0 x_max = 1.0 y_min = 0.0 y_max = 1.0 } }",
         L"\\Device\\media_sizes\\S\\description: names no media description"},
        {std::string(media_description) + "resolution_color_memory { E { color_system = 3 color_value = 1 } }",
         L"\\Device\\resolution_color_memory\\E\\color_system: out of range"},
        {std::string(media_description) +
             "resolution_color_memory { E { color_system = 1 color_value = 24 resolutions { r { x = 0.0 y = 1.0 } } } }",
         L"\\Device\\resolution_color_memory\\E\\resolutions\\r: not a positive resolution"},
        {std::string(media_description) +
             "custom_capabilities { C { kind = \"text\" minimum = 0 maximum = 1 default = 0 } }",
         L"\\Device\\custom_capabilities\\C\\kind: neither \"long\" nor \"boolean\""},
        {std::string(media_description) +
             "custom_capabilities { B { kind = \"boolean\" minimum = 0 maximum = 1 default = 0 }\n"
             "                      C { kind = \"long\" minimum = 0 maximum = 1 default = 2 } }",
         L"\\Device\\custom_capabilities\\C\\default: out of range"},
    };
    for (const auto& c : cases) {
        // Each case wraps its text in the catalog header and a Device block. It gets a fresh
        // fixture so reports and capabilities start empty, and write_file truncates driver.DRC so
        // no earlier case's text remains.
        Definition_Fixture fixture(driver_with_catalog("catalog 1\nDevice {\n" + c.description + "\n}\n"));
        QN_DRC_Caps_Loader loader(fixture.handler);
        EXPECT_FALSE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace)) << c.problem;
        const auto media = fixture.media();
        EXPECT_EQ(media->media_descriptions()->count(), 0) << c.problem;
        EXPECT_EQ(media->source_count(), 0) << c.problem;
        EXPECT_EQ(media->media_size_count(), 0) << c.problem;
        EXPECT_EQ(fixture.caps()->get_res_color_mem_capabilities()->entry_count(), 0) << c.problem;
        EXPECT_EQ(fixture.caps()->get_custom_capabilities()->count(), 0) << c.problem;
        ASSERT_EQ(fixture.handler->reports().size(), 1u) << c.problem;
        EXPECT_EQ(fixture.handler->reports()[0].text2, c.problem);
    }
}

TEST(QnCapsLoader, ParseErrorOfTheCatalogIsThrownThrough) {
    Definition_Fixture fixture(driver_with_catalog("catalog 1\nDevice {\n  media_sizes {\n"));
    QN_DRC_Caps_Loader loader(fixture.handler);
    try {
        loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace);
        FAIL() << "no exception";
    } catch (MX_Exception* thrown) {
        std::unique_ptr<MX_Exception> error(thrown);
        EXPECT_EQ(error->message_number(), 103);
        EXPECT_STREQ(error->text2(), L"line 4: unexpected end of file, expected '}'");
    }
    // Even when Load throws, media stays empty.
    EXPECT_EQ(fixture.media()->media_size_count(), 0);
}

// fail_next_load affects only the next Load: it answers false with no fill and no report. The
// following Load on the same fixture then fills all 55 sizes.
TEST(QnCapsLoader, TestSwitchMakesOnlyTheNextLoadAnswerFalse) {
    Definition_Fixture fixture(shipped_driver_path());
    QN_DRC_Caps_Loader loader(fixture.handler);
    qnutil9_test::fail_next_load();
    EXPECT_FALSE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    EXPECT_EQ(fixture.media()->media_size_count(), 0);
    EXPECT_TRUE(fixture.handler->reports().empty());
    EXPECT_TRUE(loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace));
    EXPECT_EQ(fixture.media()->media_size_count(), 55);
}

// Both policies start from the same contents. Under replace, A4_Sheet takes the catalog's bounds
// (x0 1, y1 4) and Extra is dropped. Under merge, Extra stays and the existing A4_Sheet keeps x0 9
// over the catalog's. In both, two descriptions result: Millimetres is not added twice beside
// Inches. Resolution and custom values come from the catalog because before had none.
TEST(QnCapsLoader, ReplaceDropsWhatWasThereAndMergeKeepsIt) {
    for (const auto policy : {MX_Caps_Loader::Load_Replace, MX_Caps_Loader::Load_Merge}) {
        Definition_Fixture fixture(driver_with_catalog(small_description));
        // Capabilities that already hold an A4 sheet of other bounds, an extra size and an entry.
        MX_Media_Capabilities before;
        before.add_media_description(L"Millimetres", 1);
        before.add_media_size(L"A4_Sheet", L"Millimetres", 9, 9, 9, 9);
        before.add_media_size(L"Extra", L"Millimetres", 0, 1, 0, 1);
        // The setter copies before, so this stack object can go at the end of the iteration while
        // the fixture keeps its copy.
        fixture.caps()->set_media_capabilities(&before);

        ASSERT_TRUE(QN_DRC_Caps_Loader().Load(fixture.definition, policy));
        const auto media = fixture.media();
        float x0, x1, y0, y1;
        media->media_size_named(L"A4_Sheet")->printable_bounds(x0, x1, y0, y1);
        if (policy == MX_Caps_Loader::Load_Replace) {
            EXPECT_EQ(media->media_size_count(), 1);
            EXPECT_EQ(x0, 1.0f);
            EXPECT_EQ(y1, 4.0f);
        } else {
            EXPECT_EQ(media->media_size_count(), 2);
            EXPECT_FALSE(media->media_size_named(L"Extra").is_null());
            EXPECT_EQ(x0, 9.0f);
        }
        EXPECT_EQ(media->media_descriptions()->count(), 2);
        EXPECT_FALSE(media->source_named(L"P0").is_null());
        const auto entry = fixture.caps()->get_res_color_mem_capabilities()->entry_named(L"RGB_Color");
        ASSERT_FALSE(entry.is_null());
        float x = 0, y = 0;
        ASSERT_TRUE(entry->entry_resolution(0, x, y));
        EXPECT_EQ(x, 100.0f);
        EXPECT_EQ(y, 50.0f);
        EXPECT_EQ(fixture.caps()->get_custom_capabilities()->find_by_name(L"Device_ID")->default_value(), 1);
    }
}

// Reference and live-object counts must match before and after, so the load, the fixture and the
// loader give back everything they took. The loader is deleted through its MX_Caps_Loader base
// pointer.
TEST(QnCapsLoader, EveryObjectIsReleasedAfterALoad) {
    const long references = SPMP::outstanding();
    const long objects = devmodel9_test::live_objects();
    {
        Definition_Fixture fixture(shipped_driver_path());
        MX_Caps_Loader* loader = new QN_DRC_Caps_Loader(fixture.handler);
        ASSERT_NE(loader, nullptr);
        EXPECT_TRUE(loader->Load(fixture.definition, MX_Caps_Loader::Load_Replace));
        delete loader;
    }
    EXPECT_EQ(SPMP::outstanding(), references);
    EXPECT_EQ(devmodel9_test::live_objects(), objects);
}

// Allocation number nth is made to fail, and nth rises until a load gets through, capped at 5000
// tries. Each failure must either answer false with all sections empty, or throw MX_Exception by
// value with number 100. No try may leak a reference.
TEST(QnCapsLoader, FailingHostAllocationsAnswerFalseOrThrowAndNeverLeaveAPartialFill) {
    const long references = SPMP::outstanding();
    bool loaded = false;
    for (unsigned nth = 1; nth < 5000 && !loaded; ++nth) {
        Definition_Fixture fixture(shipped_driver_path());
        QN_DRC_Caps_Loader loader(fixture.handler);
        mx_test::fail_allocation(nth);
        try {
            loaded = loader.Load(fixture.definition, MX_Caps_Loader::Load_Replace);
        } catch (const MX_Exception& error) {
            // A copying setter of the capabilities could not allocate its copy (host exceptions
            // are thrown by value; only the tree throws pointers).
            mx_test::fail_allocation(0);
            EXPECT_EQ(error.message_number(), 100) << "allocation " << nth;
            continue;
        }
        mx_test::fail_allocation(0);
        if (!loaded) {
            EXPECT_EQ(fixture.media()->media_size_count(), 0) << "allocation " << nth;
            EXPECT_EQ(fixture.caps()->get_res_color_mem_capabilities()->entry_count(), 0) << "allocation " << nth;
            EXPECT_EQ(fixture.caps()->get_custom_capabilities()->count(), 0) << "allocation " << nth;
        }
    }
    // loaded is true only once nth exceeded the load's number of allocations within 5000 tries.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(SPMP::outstanding(), references);
}
