// The driver's plotter definition through the loaded plug-in: meta capabilities from the module,
// its version information and its catalog, the answers to the host, and every failure.
#include <gtest/gtest.h>

#include <win32_test.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "installed_driver.h"

using test_support::Driver_Install;
using test_support::Installed_Driver;
using test_support::widen;

namespace {

constexpr wchar_t init_meta_caps[] = L"MX_RASTER_Plotter_Definition::initMetaCaps";
constexpr wchar_t pldef_revision[] = L"$Workfile: rasterpldef $ $Revision: 24 $";

// A catalog with one model whose texts the tests know.
const char known_catalog[] = R"(catalog 1
DPIA_directory {
    FIRST { descriptor = "Family One|Model One" info = "Family Info|Model Info" }
    SECOND { descriptor = "Family Two|Model Two" info = "x|y" }
}
)";

using test_support::Definition_Ptr;

// Builds a definition and answers the exception it raised (by value), or fails the test.
MX_Error expect_error(Installed_Driver& driver) {
    try {
        Definition_Ptr definition(driver.create_definition());
        ADD_FAILURE() << "the definition was built";
    } catch (const MX_Error& error) {
        return error;
    }
    return MX_Error(nullptr, 0, L"", L"", L"");
}

std::vector<std::string> operations(const std::vector<MX_Call_Record>& log) {
    std::vector<std::string> names;
    for (const auto& record : log) names.push_back(record.operation);
    return names;
}

TEST(Definition, MetaCapabilitiesCarryTheDriverValuesInOrder) {
    Installed_Driver driver;
    driver.install->write_file("korva_TR4410_en_32_9.DRC", known_catalog);
    ASSERT_NE(driver.factory, nullptr);
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    auto meta = definition->get_meta_capabilities();
    ASSERT_TRUE(meta);

    EXPECT_EQ(operations(meta->call_log()),
              (std::vector<std::string>{"set_version", "set_driver_type", "set_driver_path",
                                        "set_manufacturer", "set_family", "set_model"}));
    EXPECT_EQ(meta->version(), L"1.00");
    EXPECT_EQ(meta->driver_type(), 0);
    EXPECT_EQ(meta->driver_path(), widen(driver.plugin_path).c_str());
    EXPECT_EQ(meta->manufacturer(), L" - by KORVA");

    auto family = meta->get_family();
    ASSERT_TRUE(family);
    EXPECT_EQ(operations(family->call_log()),
              (std::vector<std::string>{"set_family_id", "set_name", "set_description"}));
    EXPECT_EQ(family->family_id(), 0);
    EXPECT_EQ(family->name(), L"Family One");
    EXPECT_EQ(family->description(), L"Family Info");

    auto model = meta->get_model();
    ASSERT_TRUE(model);
    EXPECT_EQ(operations(model->call_log()),
              (std::vector<std::string>{"set_model_id", "set_model_version", "set_author", "set_copyright",
                                        "set_comment", "set_web_address", "set_support_contact",
                                        "set_release_date", "set_operating_system", "set_languages",
                                        "set_driver_class", "set_driver_flags", "add_capability_pair",
                                        "add_capability_pair", "add_capability_pair",
                                        "add_capability_pair", "set_name", "set_description"}));
    for (int i = 2; i < 8; ++i) EXPECT_EQ(model->call_log()[i].texts, std::vector<std::wstring>{L""}) << i;
    OSVERSIONINFOW os{};
    os.dwOSVersionInfoSize = sizeof(os);
    ASSERT_TRUE(GetVersionExW(&os));
    std::wstring expected_os = std::to_wstring(os.dwPlatformId) + L"," + std::to_wstring(os.dwMajorVersion) +
                               L"," + std::to_wstring(os.dwMinorVersion);
    EXPECT_EQ(model->operating_system(), expected_os.c_str());
    EXPECT_EQ(model->languages(), L"4B00409");
    EXPECT_EQ(model->driver_class(), 1);
    EXPECT_EQ(model->driver_flags(), 0);
    EXPECT_EQ(model->capability_pairs(), (std::vector<std::pair<int, int>>{{5, 3}, {5, 4}, {5, 7}, {5, 8}}));
    EXPECT_EQ(model->name(), L"Model One");
    EXPECT_EQ(model->description(), L"Model Info");
}

TEST(Definition, ShippedCatalogNamesTheKorvaModel) {
    Installed_Driver driver;
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    auto meta = definition->get_meta_capabilities();
    EXPECT_EQ(meta->get_family()->name(), L"KORVA Large Format");
    EXPECT_EQ(meta->get_model()->name(), L"KORVA TR4410");
}

TEST(Definition, AnswersHelpFileAndCustomDialogAvailability) {
    Installed_Driver driver;
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    MX_String file, topic;
    EXPECT_TRUE(definition->get_driver_hints_helpfile(file, topic));
    EXPECT_EQ(file, L"drv_korva_tr4410_en.chm");
    EXPECT_EQ(topic, L"html/menu01");
    EXPECT_TRUE(definition->Custom_Config_UI_Available());
}

TEST(Definition, ShoeboxHoldsAnApplicationShoeboxWithTheRootFolder) {
    Installed_Driver driver;
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    auto shoebox = definition->get_shoebox();
    ASSERT_TRUE(shoebox);
    auto application = shoebox->get_planvex_shoebox();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->get_folder(), L"c:\\");
}

// Module paths around the sizes of the growing buffer (64, 128, 256 characters).
class ModulePathLength : public testing::TestWithParam<std::size_t> {};

TEST_P(ModulePathLength, DefinitionReadsTheWholePath) {
    const std::string base = "korva_TR4410_en_32_9";
    const std::size_t folder_length = GetParam() - (base.size() + 5);  // "/" + name + ".mqx"
    Installed_Driver driver(std::make_unique<Driver_Install>(folder_length), base);
    ASSERT_EQ(driver.plugin_path.size(), GetParam());
    ASSERT_NE(driver.factory, nullptr);
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->get_meta_capabilities()->driver_path(), widen(driver.plugin_path).c_str());
}

INSTANTIATE_TEST_SUITE_P(AroundBufferSizes, ModulePathLength,
                         testing::Values(62u, 63u, 64u, 127u, 128u, 200u, 255u, 256u));

// The longest folder that a loadable plug-in can have: a three-character file name fills 259
// characters of the loader's 260, which leaves 256 for the folder with its separator, one more
// than a fixed-size folder buffer holds. Cut there, the catalog would be a file beside the folder.
TEST(Definition, CatalogOfAPluginInAFolderLongerThanMaxDirIsTheOneBesideIt) {
    Driver_Install install(_MAX_DIR - 1);
    install.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", "k.m");
    install.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9Res.dll", "kRes.dll");
    install.write_file("k.DRC", known_catalog);
    std::ofstream(install.dir() + "k.DRC") << "catalog 1\nDPIA_directory { D { descriptor = \"Decoy|Decoy\" info = \"x|y\" } }\n";
    ASSERT_EQ(install.path("k.m").size(), std::size_t(MAX_PATH - 1));

    test_support::Loaded_Definition loaded(install.wpath("k.m"));
    ASSERT_TRUE(loaded.definition);
    EXPECT_EQ(loaded.definition->get_meta_capabilities()->get_model()->name(), L"Model One");
}

TEST(Definition, MissingCatalogFailsBeforeAnyTreeIsBuilt) {
    Installed_Driver driver;
    std::remove(driver.install->path("korva_TR4410_en_32_9.DRC").c_str());
    MX_Error error = expect_error(driver);
    EXPECT_EQ(error.message_number(), 103);
    EXPECT_STREQ(error.text1(), init_meta_caps);
    EXPECT_STREQ(error.text2(), L"DRC File");
    EXPECT_STREQ(error.revision(), pldef_revision);
    EXPECT_EQ(error.message_text(), L"INTERNAL ERROR - Driver initialization failure");
}

struct CatalogCase {
    const char* name;
    const char* catalog;
    int number;
    const wchar_t* text1;
    const wchar_t* text2;
};

void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.name; }

class BadCatalog : public testing::TestWithParam<CatalogCase> {};

TEST_P(BadCatalog, DefinitionFailsWithTheItemThatIsMissing) {
    Installed_Driver driver;
    driver.install->write_file("korva_TR4410_en_32_9.DRC", GetParam().catalog);
    MX_Error error = expect_error(driver);
    EXPECT_EQ(error.message_number(), GetParam().number);
    EXPECT_STREQ(error.text1(), GetParam().text1);
    EXPECT_STREQ(error.text2(), GetParam().text2);
    EXPECT_EQ(error.severity(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalog,
    testing::Values(
        CatalogCase{"NoNode", "catalog 1\nDPIA_directory { }\n", 103, init_meta_caps, L"node_name"},
        CatalogCase{"FirstNodeIsALink", "catalog 1\nDPIA_directory { L -> \"\\\\X\" A { descriptor = \"a|b\" info = \"c|d\" } }\n",
                    103, init_meta_caps, L"node_name"},
        CatalogCase{"NoDirectory", "catalog 1\nOther { }\n", 100, L".\\rasterpldef", L"pIter"},
        CatalogCase{"DescriptorNotCompound", "catalog 1\nDPIA_directory { A { descriptor = \"ab\" info = \"c|d\" } }\n",
                    103, init_meta_caps, L"descriptor"},
        CatalogCase{"InfoMissing", "catalog 1\nDPIA_directory { A { descriptor = \"a|b\" } }\n", 103,
                    init_meta_caps, L"descriptor"}),
    [](const testing::TestParamInfo<CatalogCase>& info) { return std::string(info.param.name); });

TEST(Definition, UnreadableCatalogPassesTheTreesExceptionOnWithTheOperationName) {
    Installed_Driver driver;
    driver.install->write_file("korva_TR4410_en_32_9.DRC", "catalog 1\nDPIA_directory {\n");
    try {
        Definition_Ptr definition(driver.create_definition());
        FAIL() << "the definition was built";
    } catch (MX_Exception* error) {
        std::unique_ptr<MX_Exception> owned(error);
        ASSERT_GE(error->context_count(), 1);
        EXPECT_STREQ(error->context_name(error->context_count() - 1), init_meta_caps);
    }
}

TEST(Definition, LanguagesListEveryTranslationInItsOrder) {
    Driver_Install install;
    install.install_plugin_file(test_support::built_file("tests/fixtures/korva_two_translations.mqx"), "bilingual");
    test_support::Loaded_Definition loaded(install.wpath("bilingual.mqx"));
    ASSERT_TRUE(loaded.definition);
    EXPECT_EQ(loaded.definition->get_meta_capabilities()->get_model()->languages(), L"4B00409,4B00407");
}

TEST(Definition, VersionInformationWithoutTranslationsFailsWithDriverLocale) {
    Driver_Install install;
    install.install_plugin_file(test_support::built_file("tests/fixtures/korva_no_translations.mqx"), "plain");
    Plugin_Host plugin(install.wpath("plain.mqx"));
    ASSERT_TRUE(plugin.loaded());
    MX_Std_Plotter_Class_Factory* factory = plugin.create_factory();
    ASSERT_NE(factory, nullptr);
    MX_Smart_Pointer<MX_Error_Handler> handler(new MX_Error_Handler);
    try {
        Definition_Ptr definition(factory->MQ_Create_Plotter_Definition(handler));
        ADD_FAILURE() << "the definition was built";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 103);
        EXPECT_STREQ(error.text2(), L"driverlocale");
    }
    delete factory;
}

// Every allocation of the construction, made to fail in turn: the construction answers null (its
// own storage) or raises one of the known errors, and leaves nothing behind.
TEST(Definition, EveryAllocationFailureIsReportedAndLeavesNothingBehind) {
    Installed_Driver driver;
    ASSERT_NE(driver.factory, nullptr);
    { Definition_Ptr warm_up(driver.create_definition()); }  // first-use caches of the stand-ins

    const long objects = devmodel9_test::live_objects();
    const long storage = mx_test::live_allocations();
    const long references = SPMP::outstanding();
    std::set<std::wstring> reported;
    for (unsigned nth = 1; nth < 10000; ++nth) {
        const unsigned long before = mx_test::allocation_count();
        mx_test::fail_allocation(nth);
        try {
            Definition_Ptr definition(driver.create_definition());
            if (!definition) reported.insert(L"(null)");
        } catch (const MX_Exception& error) {
            reported.insert(error.text2());
        }
        mx_test::fail_allocation(0);
        // Done when the construction made fewer allocations than the one chosen to fail.
        const bool every_allocation_tried = mx_test::allocation_count() - before < nth;
        ASSERT_EQ(devmodel9_test::live_objects(), objects) << "allocation " << nth;
        ASSERT_EQ(mx_test::live_allocations(), storage) << "allocation " << nth;
        ASSERT_EQ(SPMP::outstanding(), references) << "allocation " << nth;
        if (every_allocation_tried) break;
    }
    for (const wchar_t* text : {L"(null)", L"m_cf", L"pmeta_pmodel_pfamily", L"buffer", L"driverlocale",
                                L"pIter", L"descriptor", L"plotter_config", L"pCF", L"pMediaCaps",
                                L"pCustomCaps", L"pMediaCfg", L"pCustomCfg"})
        EXPECT_EQ(reported.count(text), 1u) << test_support::narrow(text);
}

TEST(TrueDeviceColors, NullPaletteAnswersFalse) {
    Installed_Driver driver;
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    EXPECT_FALSE(definition->get_true_device_colors(MX_Smart_Pointer<MX_Palette>()));
}

// A definition whose capabilities list the shipped device description, with an entry selected.
class TrueDeviceColorsBySystem : public testing::TestWithParam<int> {};

TEST_P(TrueDeviceColorsBySystem, OnlyBitonalMakesEntryZeroOpaqueBlack) {
    Installed_Driver driver;
    Definition_Ptr definition(driver.create_definition());
    ASSERT_TRUE(definition);
    auto rcm = definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
    rcm->add_entry(L"first", 1, 0);
    rcm->add_entry(L"selected", GetParam(), 0);
    definition->get_plotter_configuration()->get_res_color_mem_configuration()->set_selected_entry_index(1);

    MX_Smart_Pointer<MX_Palette> palette(new MX_Palette);
    palette->entry_for_write(0) = MX_Palette_Color{10, 20, 30, 40};
    MX_Palette shared_copy(*palette);
    bool changed = definition->get_true_device_colors(palette);
    EXPECT_EQ(changed, GetParam() == 2);
    if (GetParam() == 2) {
        EXPECT_EQ(palette->entry(0), (MX_Palette_Color{0, 0, 0, 255}));
        EXPECT_EQ(shared_copy.entry(0), (MX_Palette_Color{10, 20, 30, 40}));  // copied before the change
    } else {
        EXPECT_EQ(palette->entry(0), (MX_Palette_Color{10, 20, 30, 40}));
    }
    EXPECT_EQ(palette->ref_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(ColourSystems, TrueDeviceColorsBySystem, testing::Values(0, 1, 2));

}  // namespace
