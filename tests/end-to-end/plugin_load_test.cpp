// Loading the plug-in as the host does: the resource module beside it, the fixed message when it
// is missing, and the class factory's objects.
#include <gtest/gtest.h>

#include <win32_test.h>

#include <filesystem>
#include <string>

#include "installed_driver.h"

using test_support::Driver_Install;

namespace {

constexpr wchar_t missing_resource_message[] = L"DLL not found: korva_TR4410_en_32_9Res.dll";

TEST(PluginLoad, LoadsWithItsResourceModuleAndShowsNoMessage) {
    Driver_Install install;
    install.install_driver("korva_TR4410_en_32_9");
    Plugin_Host plugin(install.wpath("korva_TR4410_en_32_9.mqx"));
    EXPECT_TRUE(plugin.loaded());
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

struct MissingResourceCase {
    const char* plugin_name;
};

void PrintTo(const MissingResourceCase& c, std::ostream* os) { *os << c.plugin_name; }

class PluginWithoutResourceModule : public testing::TestWithParam<MissingResourceCase> {};

TEST_P(PluginWithoutResourceModule, FailsToLoadWithTheFixedMessage) {
    Driver_Install install;
    std::string base = GetParam().plugin_name;
    install.install_driver(base, /*resource_module=*/false);
    Plugin_Host plugin(install.wpath(base + ".mqx"));
    EXPECT_FALSE(plugin.loaded());
    ASSERT_EQ(win32_test::message_boxes().size(), 1u);
    EXPECT_EQ(win32_test::message_boxes()[0].text, missing_resource_message);
    EXPECT_EQ(win32_test::message_boxes()[0].type, 0u);
}

INSTANTIATE_TEST_SUITE_P(AnyPluginName, PluginWithoutResourceModule,
                         testing::Values(MissingResourceCase{"korva_TR4410_en_32_9"},
                                         MissingResourceCase{"abc"}),
                         [](const testing::TestParamInfo<MissingResourceCase>& info) {
                             return std::string(info.param.plugin_name);
                         });

TEST(PluginLoad, PluginNamedAbcLooksForAbcRes) {
    Driver_Install install;
    install.install_driver("abc");
    Plugin_Host plugin(install.wpath("abc.mqx"));
    EXPECT_TRUE(plugin.loaded());

    // The resource module of another name beside it does not count.
    Driver_Install other;
    other.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", "abc.mqx");
    other.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9Res.dll", "korva_TR4410_en_32_9Res.dll");
    Plugin_Host refused(other.wpath("abc.mqx"));
    EXPECT_FALSE(refused.loaded());
}

// Plug-in paths with dots in several places: the resource module's name is the path cut at its
// last dot, wherever that stands, followed by "Res.dll".
struct DottedPathCase {
    const char* name;
    const char* folder;
    const char* plugin;    // relative to the installation
    const char* resource;  // what the plug-in must find
};
void PrintTo(const DottedPathCase& c, std::ostream* os) { *os << c.name; }

class PluginPathWithDots : public testing::TestWithParam<DottedPathCase> {};

TEST_P(PluginPathWithDots, LoadsTheResourceModuleNamedUpToTheLastDot) {
    const DottedPathCase& c = GetParam();
    Driver_Install install;
    install.make_dir(c.folder);
    install.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx", c.plugin);
    install.copy(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9Res.dll", c.resource);
    Plugin_Host plugin(install.wpath(c.plugin));
    EXPECT_TRUE(plugin.loaded());
    EXPECT_NE(GetModuleHandleW(install.wpath(c.resource).c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PluginPathWithDots,
    testing::Values(
        // A plug-in file without extension in a folder named d.x: the path up to that folder's d.
        DottedPathCase{"FolderWithDotFileWithout", "d.x", "d.x/plugin", "dRes.dll"},
        DottedPathCase{"TwoDotsInTheFileName", "plain", "plain/x.y.mqx", "plain/x.yRes.dll"},
        DottedPathCase{"DotsInFolderAndFileName", "a.b", "a.b/x.y.mqx", "a.b/x.yRes.dll"}),
    [](const testing::TestParamInfo<DottedPathCase>& info) { return std::string(info.param.name); });

class PluginInDeepFolder : public testing::TestWithParam<std::size_t> {};

// The plug-in's path comes in a buffer of 260 characters: a longer one is cut and would name
// another file. A resource module at the place the cut path names must not be taken.
TEST_P(PluginInDeepFolder, IsRefusedWithTheFixedMessage) {
    const std::string base = "korva_TR4410_en_32_9";
    Driver_Install install(GetParam());
    install.install_driver(base);
    const std::string plugin = install.path(base + ".mqx");
    const std::string cut = plugin.substr(0, MAX_PATH - 1);
    ASSERT_EQ(cut.find('.'), std::string::npos);
    const std::string decoy = cut + "Res.dll";
    std::filesystem::copy_file(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9Res.dll", decoy);
    win32_test::clear_message_boxes();

    Plugin_Host host(test_support::widen(plugin));
    EXPECT_FALSE(host.loaded());
    ASSERT_EQ(win32_test::message_boxes().size(), 1u);
    EXPECT_EQ(win32_test::message_boxes()[0].text, missing_resource_message);
    EXPECT_EQ(GetModuleHandleW(test_support::widen(decoy).c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(install.wpath(base + "Res.dll").c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FolderLengths, PluginInDeepFolder, testing::Values(310u, 1100u),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "Folder" + std::to_string(info.param);
                         });

TEST(PluginLoad, ResourceModuleIsFreedWhenThePluginIsUnloaded) {
    Driver_Install install;
    install.install_driver("korva_TR4410_en_32_9");
    std::wstring resource = install.wpath("korva_TR4410_en_32_9Res.dll");
    {
        Plugin_Host plugin(install.wpath("korva_TR4410_en_32_9.mqx"));
        ASSERT_TRUE(plugin.loaded());
        EXPECT_NE(GetModuleHandleW(resource.c_str()), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(resource.c_str()), nullptr);
}

class Factory : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.plugin->loaded());
        ASSERT_NE(factory, nullptr);
    }

    test_support::Installed_Driver driver;
    MX_Std_Plotter_Class_Factory* factory = driver.factory;
    Plugin_Host* plugin = driver.plugin.get();
    MX_Smart_Pointer<MX_Error_Handler>& handler = driver.handler;
};

TEST_F(Factory, GivesDefinitionCapabilitiesConfigurationAndLoader) {
    long handler_references = handler->ref_count();
    MX_Plotter_Definition* definition = factory->MQ_Create_Plotter_Definition(handler);
    MX_Plotter_Capabilities* capabilities = factory->MQ_Create_Plotter_Capabilities(L"", L"", L"");
    MX_Plotter_Configuration* configuration = factory->MQ_Create_Plotter_Configuration(L"", L"", L"");
    MX_Caps_Loader* loader = factory->MQ_Create_Caps_Loader(handler);
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(capabilities, nullptr);
    ASSERT_NE(configuration, nullptr);
    ASSERT_NE(loader, nullptr);

    EXPECT_TRUE(definition->Custom_Config_UI_Available());
    EXPECT_TRUE(definition->get_meta_capabilities());
    EXPECT_TRUE(definition->get_plotter_capabilities());
    EXPECT_TRUE(definition->get_plotter_configuration());
    EXPECT_TRUE(definition->get_shoebox());
    EXPECT_EQ(definition->get_error_handler().get(), handler.get());
    // Every sub-object is present, and empty.
    EXPECT_TRUE(capabilities->get_media_capabilities());
    EXPECT_TRUE(capabilities->get_custom_capabilities());
    EXPECT_EQ(capabilities->get_media_capabilities()->media_size_count(), 0);
    EXPECT_TRUE(configuration->get_validated());

    delete loader;
    delete configuration;
    delete capabilities;
    delete definition;
    EXPECT_EQ(handler->ref_count(), handler_references);
}

TEST_F(Factory, CreationWithoutStorageAnswersNullAndBalancesTheHandler) {
    long handler_references = handler->ref_count();
    mx_test::fail_allocation(1);
    EXPECT_EQ(factory->MQ_Create_Plotter_Definition(handler), nullptr);
    mx_test::fail_allocation(1);
    EXPECT_EQ(factory->MQ_Create_Caps_Loader(handler), nullptr);
    mx_test::fail_allocation(1);
    EXPECT_EQ(factory->MQ_Create_Plotter_Capabilities(L"", L"", L""), nullptr);
    mx_test::fail_allocation(1);
    EXPECT_EQ(factory->MQ_Create_Plotter_Configuration(L"", L"", L""), nullptr);
    EXPECT_EQ(handler->ref_count(), handler_references);
}

TEST_F(Factory, LoaderConstructorsAreExportedWithAndWithoutHandler) {
    long handler_references = handler->ref_count();
    MX_Caps_Loader* plain = plugin->create_loader();
    MX_Caps_Loader* bound = plugin->create_loader(handler);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bound, nullptr);
    delete plain;
    delete bound;
    EXPECT_EQ(handler->ref_count(), handler_references);
}

TEST_F(Factory, TwoCapabilitiesObjectsShareNothing) {
    long factories = devmodel9_test::live_objects("MX_Std_Plotter_Class_Factory");
    MX_Plotter_Capabilities* first = factory->MQ_Create_Plotter_Capabilities(L"", L"", L"");
    MX_Plotter_Capabilities* second = factory->MQ_Create_Plotter_Capabilities(L"", L"", L"");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each built and deleted its own factory.
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Class_Factory"), factories);
    EXPECT_NE(first->get_media_capabilities().get(), second->get_media_capabilities().get());
    delete first;
    delete second;
}

}  // namespace
