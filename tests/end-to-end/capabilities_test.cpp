// The driver's capabilities, configuration and capabilities loader through the loaded plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "installed_driver.h"

using test_support::Driver_Install;

namespace {

constexpr wchar_t caps_constructor[] = L"MX_RASTER_Plotter_Capabilities::MX_RASTER_Plotter_Capabilities";
constexpr wchar_t config_constructor[] = L"MX_RASTER_Plotter_Configuration::MX_RASTER_Plotter_Configuration";

class Plugin : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.plugin->loaded());
        ASSERT_NE(factory, nullptr);
    }

    // Runs a creation that must raise, and answers the error.
    template <class Create>
    MX_Error expect_error(Create create) {
        try {
            auto* object = create();
            delete object;
            ADD_FAILURE() << "the object was built";
        } catch (const MX_Error& error) {
            return error;
        }
        return MX_Error(nullptr, 0, L"", L"", L"");
    }
    MX_Plotter_Capabilities* create_capabilities() { return factory->MQ_Create_Plotter_Capabilities(L"", L"", L""); }
    MX_Plotter_Configuration* create_configuration() { return factory->MQ_Create_Plotter_Configuration(L"", L"", L""); }

    test_support::Installed_Driver driver;
    MX_Std_Plotter_Class_Factory* factory = driver.factory;
    Plugin_Host* plugin = driver.plugin.get();
    Driver_Install& install = *driver.install;
};

struct MissingPart {
    const char* creator;
    const wchar_t* text2;
};

void PrintTo(const MissingPart& c, std::ostream* os) { *os << c.creator; }

class CapabilitiesWithoutPart : public Plugin, public testing::WithParamInterface<MissingPart> {};

TEST_P(CapabilitiesWithoutPart, FailWithTheMissingNameAndDeleteWhatWasCreated) {
    const long objects = devmodel9_test::live_objects();
    devmodel9_test::fail_creator(GetParam().creator);
    MX_Error error = expect_error([&] { return create_capabilities(); });
    devmodel9_test::clear_switches();
    EXPECT_EQ(error.message_number(), 100);
    EXPECT_STREQ(error.text1(), caps_constructor);
    EXPECT_STREQ(error.text2(), GetParam().text2);
    EXPECT_STREQ(error.revision(), L"$Workfile: rasterplcaps $ $Revision: 5 $");
    EXPECT_EQ(error.context_count(), 0);
    EXPECT_EQ(error.message_text(), L"INTERNAL ERROR - Memory allocation");
    EXPECT_EQ(devmodel9_test::live_objects(), objects);
}

INSTANTIATE_TEST_SUITE_P(
    EachPart, CapabilitiesWithoutPart,
    testing::Values(MissingPart{"MQ_Create_Media_Capabilities", L"pMediaCaps"},
                    MissingPart{"MQ_Create_Plotter_IO_Capabilities", L"pIOCaps"},
                    MissingPart{"MQ_Create_Pen_Capabilities", L"pPhysPenCaps"},
                    MissingPart{"MQ_Create_Raster_Capabilities", L"pRasterCaps"},
                    MissingPart{"MQ_Create_Linetype_Capabilities", L"pLinetypeCaps"},
                    MissingPart{"MQ_Create_ResColorMem_Capabilities", L"pRCMCaps"},
                    MissingPart{"MQ_Create_InitTerm_Capabilities", L"pInitTermCaps"},
                    MissingPart{"MQ_Create_Custom_Capabilities", L"pCustomCaps"}),
    [](const testing::TestParamInfo<MissingPart>& info) { return std::string(info.param.creator); });

class ConfigurationWithoutPart : public Plugin, public testing::WithParamInterface<MissingPart> {};

TEST_P(ConfigurationWithoutPart, FailWithTheMissingNameAndDeleteWhatWasCreated) {
    const long objects = devmodel9_test::live_objects();
    devmodel9_test::fail_creator(GetParam().creator);
    MX_Error error = expect_error([&] { return create_configuration(); });
    devmodel9_test::clear_switches();
    EXPECT_EQ(error.message_number(), 100);
    EXPECT_STREQ(error.text1(), config_constructor);
    EXPECT_STREQ(error.text2(), GetParam().text2);
    EXPECT_STREQ(error.revision(), L"$Workfile: rasterplcfg $ $Revision: 5 $");
    EXPECT_EQ(error.context_count(), 0);
    EXPECT_EQ(devmodel9_test::live_objects(), objects);
}

INSTANTIATE_TEST_SUITE_P(
    EachPart, ConfigurationWithoutPart,
    testing::Values(MissingPart{"MQ_Create_Media_Configuration", L"pMediaCfg"},
                    MissingPart{"MQ_Create_Plotter_IO_Configuration", L"pIOCfg"},
                    MissingPart{"MQ_Create_Pen_Configuration", L"pPhysPenCfg"},
                    MissingPart{"MQ_Create_ResColorMem_Configuration", L"pRCMCfg"},
                    MissingPart{"MQ_Create_InitTerm_Configuration", L"pInitTermCfg"},
                    MissingPart{"MQ_Create_Custom_Configurations", L"pCustomCfg"}),
    [](const testing::TestParamInfo<MissingPart>& info) { return std::string(info.param.creator); });

TEST_F(Plugin, OwnFactoryMissingNamesPcf) {
    // The first allocation of the constructor after the object's own storage is its factory.
    mx_test::fail_allocation(2);
    MX_Error caps_error = expect_error([&] { return create_capabilities(); });
    EXPECT_STREQ(caps_error.text1(), caps_constructor);
    EXPECT_STREQ(caps_error.text2(), L"pCF");
    mx_test::fail_allocation(2);
    MX_Error config_error = expect_error([&] { return create_configuration(); });
    EXPECT_STREQ(config_error.text1(), L".\\rasterplcfg");
    EXPECT_STREQ(config_error.text2(), L"pCF");
}

struct SetterCase {
    const char* setter;
    bool configuration;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.setter; }

class SetterThrows : public Plugin, public testing::WithParamInterface<SetterCase> {};

TEST_P(SetterThrows, ExceptionCarriesTheConstructorsNameLast) {
    const long objects = devmodel9_test::live_objects();
    devmodel9_test::throw_from_setter(GetParam().setter);
    MX_Error error = GetParam().configuration ? expect_error([&] { return create_configuration(); })
                                              : expect_error([&] { return create_capabilities(); });
    devmodel9_test::clear_switches();
    ASSERT_GE(error.context_count(), 1);
    EXPECT_STREQ(error.context_name(error.context_count() - 1),
                 GetParam().configuration ? config_constructor : caps_constructor);
    EXPECT_EQ(devmodel9_test::live_objects(), objects);
}

INSTANTIATE_TEST_SUITE_P(Setters, SetterThrows,
                         testing::Values(SetterCase{"set_media_capabilities", false},
                                         SetterCase{"set_custom_capabilities", false},
                                         SetterCase{"set_media_configuration", true},
                                         SetterCase{"set_custom_configuration", true}),
                         [](const testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.setter); });

// Loading the shipped catalog into a definition of the driver.
class Loader : public Plugin {
protected:
    void SetUp() override {
        Plugin::SetUp();
        definition = factory->MQ_Create_Plotter_Definition(handler);
        ASSERT_TRUE(definition);
    }
    MX_Smart_Pointer<MX_Plotter_IO_Capabilities> io_capabilities() {
        return definition->get_plotter_capabilities()->get_io_capabilities();
    }
    MX_Smart_Pointer<MX_Error_Handler> handler{new MX_Error_Handler};
    MX_Smart_Pointer<MX_Plotter_Definition> definition;
};

TEST_F(Loader, FillsTheCapabilitiesAndMakesTheOneInputOutputCall) {
    std::unique_ptr<MX_Caps_Loader> loader(factory->MQ_Create_Caps_Loader(handler));
    ASSERT_TRUE(loader);
    ASSERT_TRUE(loader->Load(definition, MX_Caps_Loader::Load_Replace));

    auto capabilities = definition->get_plotter_capabilities();
    auto media = capabilities->get_media_capabilities();
    EXPECT_TRUE(media->media_size_named(L"A4_Sheet"));
    EXPECT_TRUE(media->media_size_named(L"ARCH_E_Roll_Paper_Portrait"));
    EXPECT_TRUE(media->source_named(L"P2"));
    EXPECT_GE(capabilities->get_res_color_mem_capabilities()->entry_count(), 4);
    EXPECT_TRUE(capabilities->get_custom_capabilities()->find_by_name(L"PaperKindMode"));
    EXPECT_EQ(io_capabilities()->io_option_calls(), (std::vector<std::pair<int, int>>{{5, 4}}));
}

TEST_F(Loader, WithoutHandlerAlsoMakesTheCall) {
    std::unique_ptr<MX_Caps_Loader> loader(plugin->create_loader());
    ASSERT_TRUE(loader);
    ASSERT_TRUE(loader->Load(definition, MX_Caps_Loader::Load_Replace));
    EXPECT_EQ(io_capabilities()->io_option_calls(), (std::vector<std::pair<int, int>>{{5, 4}}));
}

TEST_F(Loader, FailedStandardLoadLeavesInputOutputUntouched) {
    std::remove(install.path("korva_TR4410_en_32_9.DRC").c_str());
    std::unique_ptr<MX_Caps_Loader> loader(factory->MQ_Create_Caps_Loader(handler));
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->Load(definition, MX_Caps_Loader::Load_Replace));
    EXPECT_TRUE(io_capabilities()->io_option_calls().empty());
}

}  // namespace
