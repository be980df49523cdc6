// The standard class factory: what each creator gives, the creator and setter test switches, and
// creators under a failing host allocator.
#include "devmodel9_fixture.h"

#include <functional>
#include <string>

namespace {

using DevmodelFactory = Devmodel9Test;

MX_Smart_Pointer<MX_Error_Handler> handler() { return MX_Smart_Pointer<MX_Error_Handler>(new MX_Error_Handler); }

struct Creator {
    const char* name;
    const char* class_name;  // the live-object class of what it makes
    std::function<MX_Object*(const MX_Std_Plotter_Class_Factory&)> make;
};

#define CREATOR(name, class_name) \
    Creator { #name, class_name, [](const MX_Std_Plotter_Class_Factory& f) -> MX_Object* { return f.name(); } }

const std::vector<Creator>& simple_creators() {
    static const std::vector<Creator> creators{
        CREATOR(MQ_Create_Meta_Capabilities, "MX_Meta_Capabilities"),
        CREATOR(MQ_Create_Model, "MX_Model"),
        CREATOR(MQ_Create_Family, "MX_Family"),
        CREATOR(MQ_Create_Shoebox, "MX_Shoebox"),
        CREATOR(MQ_Create_Planvex_Shoebox, "MX_Planvex_Shoebox"),
        CREATOR(MQ_Create_Media_Capabilities, "MX_Media_Capabilities"),
        CREATOR(MQ_Create_Plotter_IO_Capabilities, "MX_Plotter_IO_Capabilities"),
        CREATOR(MQ_Create_Pen_Capabilities, "MX_Pen_Capabilities"),
        CREATOR(MQ_Create_Raster_Capabilities, "MX_Raster_Capabilities"),
        CREATOR(MQ_Create_Linetype_Capabilities, "MX_Linetype_Capabilities"),
        CREATOR(MQ_Create_ResColorMem_Capabilities, "MX_ResColorMem_Capabilities"),
        CREATOR(MQ_Create_InitTerm_Capabilities, "MX_InitTerm_Capabilities"),
        CREATOR(MQ_Create_Custom_Capabilities, "MX_Custom_Capabilities"),
        CREATOR(MQ_Create_Media_Configuration, "MX_Media_Configuration"),
        CREATOR(MQ_Create_Plotter_IO_Configuration, "MX_Plotter_IO_Configuration"),
        CREATOR(MQ_Create_Pen_Configuration, "MX_Pen_Configuration"),
        CREATOR(MQ_Create_ResColorMem_Configuration, "MX_ResColorMem_Configuration"),
        CREATOR(MQ_Create_InitTerm_Configuration, "MX_InitTerm_Configuration"),
        CREATOR(MQ_Create_Custom_Configurations, "MX_Custom_Configurations"),
        Creator{"MQ_Create_Plotter_IO", "MX_Plotter_IO",
                [](const MX_Std_Plotter_Class_Factory& f) -> MX_Object* {
                    return f.MQ_Create_Plotter_IO(handler());
                }},
    };
    return creators;
}

// Creators that build a whole object out of others.
const std::vector<Creator>& compound_creators() {
    static const std::vector<Creator> creators{
        Creator{"MQ_Create_Plotter_Capabilities", "MX_Std_Plotter_Capabilities",
                [](const MX_Std_Plotter_Class_Factory& f) -> MX_Object* {
                    return f.MQ_Create_Plotter_Capabilities(L"", L"", L"");
                }},
        Creator{"MQ_Create_Plotter_Configuration", "MX_Std_Plotter_Configuration",
                [](const MX_Std_Plotter_Class_Factory& f) -> MX_Object* {
                    return f.MQ_Create_Plotter_Configuration(L"", L"", L"");
                }},
        Creator{"MQ_Create_Plotter_Definition", "MX_Std_Plotter_Definition",
                [](const MX_Std_Plotter_Class_Factory& f) -> MX_Object* {
                    return f.MQ_Create_Plotter_Definition(handler());
                }},
    };
    return creators;
}

TEST_F(DevmodelFactory, EveryCreatorGivesANewObjectOfItsClass) {
    MX_Std_Plotter_Class_Factory factory;
    std::vector<Creator> all = simple_creators();
    all.insert(all.end(), compound_creators().begin(), compound_creators().end());
    for (const auto& creator : all) {
        SCOPED_TRACE(creator.name);
        long before = devmodel9_test::live_objects(creator.class_name);
        MX_Object* object = creator.make(factory);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(devmodel9_test::live_objects(creator.class_name), before + 1);
        delete object;
        EXPECT_EQ(devmodel9_test::live_objects(creator.class_name), before);
    }
}

TEST_F(DevmodelFactory, StandardFactoryHasNoCapabilitiesLoader) {
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Error_Handler> errors(new MX_Error_Handler);
    EXPECT_EQ(factory.MQ_Create_Caps_Loader(errors), nullptr);
    EXPECT_EQ(errors->ref_count(), 1);
}

TEST_F(DevmodelFactory, CompoundCreatorsFillEverySubObject) {
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Plotter_Capabilities> caps(factory.MQ_Create_Plotter_Capabilities(L"", L"", L""));
    ASSERT_TRUE(caps);
    EXPECT_TRUE(caps->get_media_capabilities() && caps->get_io_capabilities() &&
                caps->get_phys_pen_capabilities() && caps->get_raster_capabilities() &&
                caps->get_linetype_capabilities() && caps->get_res_color_mem_capabilities() &&
                caps->get_init_term_capabilities() && caps->get_custom_capabilities());
    MX_Smart_Pointer<MX_Plotter_Configuration> cfg(factory.MQ_Create_Plotter_Configuration(L"", L"", L""));
    ASSERT_TRUE(cfg);
    EXPECT_TRUE(cfg->get_validated());
    EXPECT_TRUE(cfg->get_default());

    MX_Smart_Pointer<MX_Error_Handler> errors(new MX_Error_Handler);
    MX_Smart_Pointer<MX_Plotter_Definition> definition(factory.MQ_Create_Plotter_Definition(errors));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->get_error_handler().get(), errors.get());
    EXPECT_TRUE(definition->get_plotter_capabilities());
    EXPECT_TRUE(definition->get_plotter_configuration());
    ASSERT_TRUE(definition->get_shoebox());
    EXPECT_TRUE(definition->get_shoebox()->get_planvex_shoebox());
    EXPECT_TRUE(definition->get_meta_capabilities().is_null());
}

TEST_F(DevmodelFactory, ConfigurationIsValidatedOnlyWithAllSixSubObjectsAndDefaultUntilAChoice) {
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Plotter_Configuration> cfg(factory.MQ_Create_Plotter_Configuration(L"", L"", L""));
    cfg->get_media_configuration()->set_selected_size(L"A4_Sheet", 0, 1, 0, 1);
    EXPECT_FALSE(cfg->get_default());
    cfg->set_phys_pen_configuration(nullptr);
    EXPECT_FALSE(cfg->get_validated());
    EXPECT_FALSE(MX_Std_Plotter_Configuration().get_validated());
}

TEST_F(DevmodelFactory, FailCreatorMakesOnlyTheNamedCreatorAnswerNull) {
    MX_Std_Plotter_Class_Factory factory;
    for (const auto& failing : simple_creators()) {
        SCOPED_TRACE(failing.name);
        devmodel9_test::clear_switches();
        devmodel9_test::fail_creator(failing.name);
        for (const auto& creator : simple_creators()) {
            MX_Object* object = creator.make(factory);
            EXPECT_EQ(object == nullptr, &creator == &failing) << creator.name;
            delete object;
        }
    }
}

TEST_F(DevmodelFactory, FailCreatorAnswersNormallyTheGivenNumberOfTimesFirst) {
    MX_Std_Plotter_Class_Factory factory;
    devmodel9_test::fail_creator("MQ_Create_Raster_Capabilities", 2);
    for (bool expected : {true, true, false, false}) {
        MX_Raster_Capabilities* caps = factory.MQ_Create_Raster_Capabilities();
        EXPECT_EQ(caps != nullptr, expected);
        delete caps;
    }
    devmodel9_test::clear_switches();
    MX_Raster_Capabilities* caps = factory.MQ_Create_Raster_Capabilities();
    EXPECT_NE(caps, nullptr);
    delete caps;
}

TEST_F(DevmodelFactory, FailingSubObjectCreatorMakesTheCompoundCreatorAnswerNullWithoutLeaks) {
    MX_Std_Plotter_Class_Factory factory;
    struct Case {
        const char* failing;
        std::size_t compound;  // index in compound_creators()
    };
    for (const Case& c : {Case{"MQ_Create_Raster_Capabilities", 0}, Case{"MQ_Create_Custom_Capabilities", 0},
                          Case{"MQ_Create_Media_Configuration", 1}, Case{"MQ_Create_Custom_Configurations", 1},
                          Case{"MQ_Create_Pen_Capabilities", 2}, Case{"MQ_Create_InitTerm_Configuration", 2},
                          Case{"MQ_Create_Planvex_Shoebox", 2}, Case{"MQ_Create_Shoebox", 2}}) {
        SCOPED_TRACE(c.failing);
        devmodel9_test::clear_switches();
        devmodel9_test::fail_creator(c.failing);
        long objects = devmodel9_test::live_objects();
        EXPECT_EQ(compound_creators()[c.compound].make(factory), nullptr);
        EXPECT_EQ(devmodel9_test::live_objects(), objects);
    }
}

TEST_F(DevmodelFactory, CreatorsAnswerNullWithoutThrowingWhenTheHostAllocatorFails) {
    MX_Std_Plotter_Class_Factory factory;
    std::vector<Creator> all = simple_creators();
    all.insert(all.end(), compound_creators().begin(), compound_creators().end());
    mx_test::fail_all_allocations(true);
    for (const auto& creator : all) {
        MX_Object* object = reinterpret_cast<MX_Object*>(1);
        EXPECT_NO_THROW(object = creator.make(factory)) << creator.name;
        EXPECT_EQ(object, nullptr) << creator.name;
    }
    mx_test::fail_all_allocations(false);
}

// Whether a compound creator's object is whole (every part present).
bool whole(const char* name, MX_Object* object) {
    std::string n = name;
    if (n == "MQ_Create_Plotter_Capabilities") {
        auto* caps = static_cast<MX_Plotter_Capabilities*>(object);
        return caps->get_media_capabilities() && caps->get_custom_capabilities() &&
               caps->get_media_capabilities()->media_descriptions();
    }
    if (n == "MQ_Create_Plotter_Configuration") {
        auto* cfg = static_cast<MX_Plotter_Configuration*>(object);
        return cfg->get_validated() && cfg->get_media_configuration()->get_roll_settings();
    }
    auto* definition = static_cast<MX_Plotter_Definition*>(object);
    return definition->get_class_factory() && definition->get_plotter_capabilities() &&
           definition->get_plotter_configuration() && definition->get_shoebox() &&
           definition->get_shoebox()->get_planvex_shoebox();
}

TEST_F(DevmodelFactory, CompoundCreatorGivesAWholeObjectOrNullWhicheverAllocationFails) {
    MX_Std_Plotter_Class_Factory factory;
    for (const auto& creator : compound_creators()) {
        SCOPED_TRACE(creator.name);
        bool succeeded = false;
        for (unsigned nth = 1; nth < 200 && !succeeded; ++nth) {
            long objects = devmodel9_test::live_objects();
            mx_test::fail_allocation(nth);
            MX_Object* object = nullptr;
            EXPECT_NO_THROW(object = creator.make(factory)) << "allocation " << nth;
            mx_test::fail_allocation(0);
            if (object) {
                EXPECT_TRUE(whole(creator.name, object)) << "allocation " << nth;
                succeeded = true;
                delete object;
            }
            EXPECT_EQ(devmodel9_test::live_objects(), objects) << "allocation " << nth;
        }
        EXPECT_TRUE(succeeded);
    }
}

TEST_F(DevmodelFactory, CloneGivesAWholeCopyOrNullWhicheverAllocationFails) {
    MX_Std_Plotter_Class_Factory factory;
    MX_Smart_Pointer<MX_Plotter_Capabilities> caps(factory.MQ_Create_Plotter_Capabilities(L"", L"", L""));
    caps->get_media_capabilities()->add_media_description(L"metric", MX_Units_Millimeters);
    caps->get_media_capabilities()->add_media_size(L"A4_Sheet", L"metric", 0, 1, 0, 1);
    caps->get_res_color_mem_capabilities()->add_entry(L"RGB", MX_Color_RGB, 4)->add_resolution(360, 360);
    caps->get_custom_capabilities()->add_capability(L"Device_ID", MX_Custom_Long, 0, 1, 0);
    bool succeeded = false;
    for (unsigned nth = 1; nth < 200 && !succeeded; ++nth) {
        long objects = devmodel9_test::live_objects();
        mx_test::fail_allocation(nth);
        MX_Plotter_Capabilities* copy = caps->clone();
        mx_test::fail_allocation(0);
        if (copy) {
            succeeded = true;
            EXPECT_TRUE(copy->get_media_capabilities()->media_size_named(L"A4_Sheet"));
            EXPECT_TRUE(copy->get_media_capabilities()->media_descriptions()->find_by_name(L"metric"));
            EXPECT_EQ(copy->get_res_color_mem_capabilities()->entry_at(0)->resolution_count(), 1);
            EXPECT_TRUE(copy->get_custom_capabilities()->find_by_name(L"Device_ID"));
            EXPECT_TRUE(copy->get_raster_capabilities());
            delete copy;
        }
        EXPECT_EQ(devmodel9_test::live_objects(), objects) << "allocation " << nth;
    }
    EXPECT_TRUE(succeeded);
}

struct Setter {
    const char* name;
    const wchar_t* where;
    std::function<void(MX_Plotter_Definition&)> call;
};

// Every setter under the throw switch, each called on the parts of a whole definition.
const std::vector<Setter>& setters() {
    static const std::vector<Setter> list{
#define CAPS_SETTER(setter, Type)                                                          \
    Setter{#setter, L"MX_Std_Plotter_Capabilities::" #setter, [](MX_Plotter_Definition& d) { \
               Type object;                                                                \
               d.get_plotter_capabilities()->setter(&object);                              \
           }}
#define CFG_SETTER(setter, Type)                                                            \
    Setter{#setter, L"MX_Std_Plotter_Configuration::" #setter, [](MX_Plotter_Definition& d) { \
               Type object;                                                                 \
               d.get_plotter_configuration()->setter(&object);                              \
           }}
        CAPS_SETTER(set_media_capabilities, MX_Media_Capabilities),
        CAPS_SETTER(set_io_capabilities, MX_Plotter_IO_Capabilities),
        CAPS_SETTER(set_phys_pen_capabilities, MX_Pen_Capabilities),
        CAPS_SETTER(set_raster_capabilities, MX_Raster_Capabilities),
        CAPS_SETTER(set_linetype_capabilities, MX_Linetype_Capabilities),
        CAPS_SETTER(set_res_color_mem_capabilities, MX_ResColorMem_Capabilities),
        CAPS_SETTER(set_init_term_capabilities, MX_InitTerm_Capabilities),
        CAPS_SETTER(set_custom_capabilities, MX_Custom_Capabilities),
        CFG_SETTER(set_media_configuration, MX_Media_Configuration),
        CFG_SETTER(set_io_configuration, MX_Plotter_IO_Configuration),
        CFG_SETTER(set_res_color_mem_configuration, MX_ResColorMem_Configuration),
        CFG_SETTER(set_init_term_configuration, MX_InitTerm_Configuration),
        CFG_SETTER(set_phys_pen_configuration, MX_Pen_Configuration),
        CFG_SETTER(set_custom_configuration, MX_Custom_Configurations),
#undef CAPS_SETTER
#undef CFG_SETTER
        Setter{"set_meta_capabilities", L"MX_Std_Plotter_Definition::set_meta_capabilities",
               [](MX_Plotter_Definition& d) { d.set_meta_capabilities(new MX_Meta_Capabilities); }},
        Setter{"set_plotter_capabilities", L"MX_Std_Plotter_Definition::set_plotter_capabilities",
               [](MX_Plotter_Definition& d) { d.set_plotter_capabilities(new MX_Std_Plotter_Capabilities); }},
        Setter{"set_plotter_configuration", L"MX_Std_Plotter_Definition::set_plotter_configuration",
               [](MX_Plotter_Definition& d) {
                   d.set_plotter_configuration(new MX_Std_Plotter_Configuration);
               }},
        Setter{"set_shoebox", L"MX_Std_Plotter_Definition::set_shoebox",
               [](MX_Plotter_Definition& d) {
                   MX_Shoebox shoebox;
                   d.set_shoebox(&shoebox);
               }},
    };
    return list;
}

TEST_F(DevmodelFactory, ThrowFromSetterMakesOnlyTheNamedSetterThrowAnMXError) {
    MX_Std_Plotter_Class_Factory factory;
    for (const auto& throwing : setters()) {
        SCOPED_TRACE(throwing.name);
        devmodel9_test::clear_switches();
        MX_Smart_Pointer<MX_Plotter_Definition> definition(factory.MQ_Create_Plotter_Definition(handler()));
        ASSERT_TRUE(definition);
        devmodel9_test::throw_from_setter(throwing.name);
        for (const auto& setter : setters()) {
            if (&setter == &throwing) continue;
            EXPECT_NO_THROW(setter.call(*definition)) << setter.name;
        }
        try {
            throwing.call(*definition);
            ADD_FAILURE() << "no exception";
        } catch (const MX_Error& error) {
            EXPECT_EQ(error.message_number(), 100);
            EXPECT_STREQ(error.text1(), throwing.where);
            EXPECT_STREQ(error.text2(), L"test switch");
            EXPECT_EQ(error.severity(), 2);
        }
    }
}

TEST_F(DevmodelFactory, ThrowFromSetterWorksNormallyTheGivenNumberOfTimesFirst) {
    MX_Std_Plotter_Configuration cfg;
    MX_Custom_Configurations items;
    devmodel9_test::throw_from_setter("set_custom_configuration", 1);
    EXPECT_NO_THROW(cfg.set_custom_configuration(&items));
    EXPECT_THROW(cfg.set_custom_configuration(&items), MX_Error);
    EXPECT_THROW(cfg.set_custom_configuration(&items), MX_Error);
    EXPECT_TRUE(cfg.get_custom_configuration());  // the first call's copy stays
}

TEST_F(DevmodelFactory, OwningSetterThatThrowsDeletesTheObjectItWasGiven) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    devmodel9_test::throw_from_setter("set_plotter_configuration");
    EXPECT_THROW(definition->set_plotter_configuration(new MX_Std_Plotter_Configuration), MX_Error);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Configuration"), 0);
    EXPECT_TRUE(definition->get_plotter_configuration().is_null());
}

TEST_F(DevmodelFactory, CopyingSetterThrowsAndKeepsTheOldObjectWhenTheCopyCannotBeAllocated) {
    MX_Std_Plotter_Capabilities caps;
    MX_Media_Capabilities first, second;
    first.add_source(L"P0");
    caps.set_media_capabilities(&first);
    mx_test::fail_allocation(1);
    try {
        caps.set_media_capabilities(&second);
        ADD_FAILURE() << "no exception";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 100);
        EXPECT_STREQ(error.text1(), L"MX_Std_Plotter_Capabilities::set_media_capabilities");
        EXPECT_STREQ(error.text2(), L"copy");
    }
    mx_test::fail_allocation(0);
    EXPECT_EQ(caps.get_media_capabilities()->source_count(), 1);
}

TEST_F(DevmodelFactory, CloneOfADerivedCapabilitiesObjectIsAStandardOne) {
    class Driver_Capabilities : public MX_Std_Plotter_Capabilities {};
    MX_Smart_Pointer<MX_Plotter_Capabilities> caps(new Driver_Capabilities);
    MX_Smart_Pointer<MX_Plotter_Capabilities> copy(caps->clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(typeid(*copy.get()) == typeid(MX_Std_Plotter_Capabilities));
}

}  // namespace
