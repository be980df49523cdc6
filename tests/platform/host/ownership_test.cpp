// Who owns what: setters of the definition take ownership, setters of the capabilities and
// configuration copy, and references balance.
#include "devmodel9_fixture.h"

namespace {

using DevmodelOwnership = Devmodel9Test;

// Each call makes a fresh handler in its own counted pointer. The temporary handle goes away once
// the definition's constructor returns, so from then on the definition's reference keeps the
// handler alive.
MX_Smart_Pointer<MX_Error_Handler> handler() { return MX_Smart_Pointer<MX_Error_Handler>(new MX_Error_Handler); }

// The set_ methods of the definition store the raw pointers they are given: each getter answers
// the same address, not a copy. The test never deletes meta, caps or cfg because they now belong
// to the definition.
TEST_F(DevmodelOwnership, DefinitionKeepsTheVeryObjectsGivenToItsOwningSetters) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    auto* meta = new MX_Meta_Capabilities;
    auto* caps = new MX_Std_Plotter_Capabilities;
    auto* cfg = new MX_Std_Plotter_Configuration;
    definition->set_meta_capabilities(meta);
    definition->set_plotter_capabilities(caps);
    definition->set_plotter_configuration(cfg);
    EXPECT_EQ(definition->get_meta_capabilities().get(), meta);
    EXPECT_EQ(definition->get_plotter_capabilities().get(), caps);
    EXPECT_EQ(definition->get_plotter_configuration().get(), cfg);
    // The fixture checks that the definition deletes them with itself.
}

// The fixture counts live objects by class name. The count stays at 1 after the second set, so the
// first capabilities was deleted when it was replaced. Setting nullptr deletes the current one
// (count 0) and leaves the getter with a null handle.
TEST_F(DevmodelOwnership, ReplacingAnOwnedObjectDeletesThePreviousOne) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    definition->set_plotter_capabilities(new MX_Std_Plotter_Capabilities);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Capabilities"), 1);
    definition->set_plotter_capabilities(new MX_Std_Plotter_Capabilities);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Capabilities"), 1);
    definition->set_plotter_capabilities(nullptr);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Capabilities"), 0);
    EXPECT_TRUE(definition->get_plotter_capabilities().is_null());
}

// The getter hands out a counted reference. When the definition is destroyed at the end of the
// inner block, the configuration it owned survives, and held is its only reference.
TEST_F(DevmodelOwnership, AnOwnedObjectStaysAliveWhileAGetterHandleHoldsIt) {
    MX_Smart_Pointer<MX_Plotter_Configuration> held;
    {
        MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
        definition->set_plotter_configuration(new MX_Std_Plotter_Configuration);
        held = definition->get_plotter_configuration();
    }
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Definition"), 0);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Configuration"), 1);
    EXPECT_EQ(held->ref_count(), 1);
}

TEST_F(DevmodelOwnership, SetShoeboxKeepsACopyAndLeavesTheCallersObjectToTheCaller) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    MX_Progress progress;
    MX_Shoebox* shoebox = new MX_Shoebox;
    {
        // planvex lives on the stack and dies at the end of this block, before set_shoebox is
        // called. The later checks can only pass if set_planvex_shoebox kept a copy of its own.
        MX_Planvex_Shoebox planvex;
        planvex.set_plot_file_name(L"C:\\plots\\a.plt");
        planvex.set_folder(L"c:\\");
        planvex.set_progress(&progress);
        shoebox->set_planvex_shoebox(&planvex);
    }
    definition->set_shoebox(shoebox);
    // This change is made to the caller's shoebox after set_shoebox. The kept copy must still read
    // the old file name, which shows the definition copied the shoebox.
    shoebox->get_planvex_shoebox()->set_plot_file_name(L"changed");
    delete shoebox;  // still the caller's

    auto kept = definition->get_shoebox();
    ASSERT_TRUE(kept);
    auto planvex = kept->get_planvex_shoebox();
    ASSERT_TRUE(planvex);
    EXPECT_EQ(planvex->get_plot_file_name(), L"C:\\plots\\a.plt");
    EXPECT_EQ(planvex->get_folder(), L"c:\\");
    EXPECT_EQ(planvex->get_progress(), &progress);  // the progress object is shared, not copied
}

// set_media_capabilities copies the media object. The source P2 added after the call is missing
// from the copy (count 1), and the copy still reads P1 after the caller deletes its own object.
TEST_F(DevmodelOwnership, CapabilitiesSettersCopyTheSubObjects) {
    MX_Smart_Pointer<MX_Std_Plotter_Capabilities> caps(new MX_Std_Plotter_Capabilities);
    MX_Media_Capabilities* media = new MX_Media_Capabilities;
    media->add_source(L"P1");
    caps->set_media_capabilities(media);
    media->add_source(L"P2");
    auto kept = caps->get_media_capabilities();
    ASSERT_TRUE(kept);
    EXPECT_NE(kept.get(), media);
    EXPECT_EQ(kept->source_count(), 1);
    delete media;
    EXPECT_EQ(kept->source_at(0)->name(), L"P1");
}

// items and one stay on the stack and belong to the caller. The configuration keeps a separate
// copy, and an item added afterwards does not reach that copy.
TEST_F(DevmodelOwnership, ConfigurationSettersCopyTheSubObjects) {
    MX_Smart_Pointer<MX_Std_Plotter_Configuration> cfg(new MX_Std_Plotter_Configuration);
    MX_Custom_Configurations items;
    MX_Std_Long_Custom_Data one(1);
    items.add_item(L"Device_ID", &one);
    cfg->set_custom_configuration(&items);
    items.add_item(L"PaperKindMode", &one);
    ASSERT_TRUE(cfg->get_custom_configuration());
    EXPECT_EQ(cfg->get_custom_configuration()->count(), 1);
    EXPECT_NE(cfg->get_custom_configuration().get(), &items);
}

// rcm is on the stack and is never handed over. Passing nullptr to the same copying setter drops
// the copy, so the getter turns null.
TEST_F(DevmodelOwnership, NullToACopyingSetterClearsTheSubObject) {
    MX_Smart_Pointer<MX_Std_Plotter_Configuration> cfg(new MX_Std_Plotter_Configuration);
    MX_ResColorMem_Configuration rcm;
    cfg->set_res_color_mem_configuration(&rcm);
    ASSERT_TRUE(cfg->get_res_color_mem_configuration());
    cfg->set_res_color_mem_configuration(nullptr);
    EXPECT_TRUE(cfg->get_res_color_mem_configuration().is_null());
}

// SPMP::outstanding is expected to rise by one for each live getter handle. The definition alone
// holds the capabilities at count 1; each getter raises it (2, then 3). Leaving the block brings
// outstanding back to with_definition, and reset brings it back to start.
TEST_F(DevmodelOwnership, GettersHandOutCountedReferencesThatBalance) {
    long start = SPMP::outstanding();
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    definition->set_plotter_capabilities(new MX_Std_Plotter_Capabilities);
    long with_definition = SPMP::outstanding();
    {
        auto caps = definition->get_plotter_capabilities();
        EXPECT_EQ(caps->ref_count(), 2);
        auto again = definition->get_plotter_capabilities();
        EXPECT_EQ(caps->ref_count(), 3);
        EXPECT_EQ(SPMP::outstanding(), with_definition + 2);
    }
    EXPECT_EQ(SPMP::outstanding(), with_definition);
    definition.reset();
    EXPECT_EQ(SPMP::outstanding(), start);
}

// The definition keeps one reference to the handler it is given: the count is 2 while the
// definition lives and 1 after. It also makes a class factory of its own, which goes away with it
// (live count 0).
TEST_F(DevmodelOwnership, DefinitionHoldsItsErrorHandlerAndAFactoryOfItsOwn) {
    MX_Smart_Pointer<MX_Error_Handler> errors(new MX_Error_Handler);
    {
        MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(errors));
        EXPECT_EQ(definition->get_error_handler().get(), errors.get());
        EXPECT_EQ(errors->ref_count(), 2);
        EXPECT_TRUE(definition->get_class_factory());
    }
    EXPECT_EQ(errors->ref_count(), 1);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Class_Factory"), 0);
}

// A definition derived as the driver's is: it replaces the base's factory by one of its own.
class Replacing_Definition : public MX_Std_Plotter_Definition {
public:
    // The base constructor has already made its own factory when this body assigns m_cf. The test
    // below expects one live factory afterwards, so the base's factory must not survive the
    // replacement.
    explicit Replacing_Definition(MX_Smart_Pointer<MX_Error_Handler> h) : MX_Std_Plotter_Definition(h) {
        m_cf = new MX_Std_Plotter_Class_Factory;
    }
};

// A live count of 1 means only the replacing factory remains. The base's factory was not left
// behind.
TEST_F(DevmodelOwnership, DerivedDefinitionCanReplaceTheFactoryWithoutLeakingTheBasesOne) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new Replacing_Definition(handler()));
    EXPECT_EQ(devmodel9_test::live_objects("MX_Std_Plotter_Class_Factory"), 1);
    EXPECT_TRUE(definition->get_class_factory());
}

// The defaults of the standard definition: every user interface query answers false, and
// get_driver_hints_helpfile leaves its out parameters as they were (file stays "f"). The optional
// sub-objects, meta capabilities included, start as null handles.
TEST_F(DevmodelOwnership, StandardDefinitionAnswersNoToEveryUserInterfaceQuestion) {
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_Std_Plotter_Definition(handler()));
    MX_String file(L"f"), topic(L"t");
    EXPECT_FALSE(definition->Custom_Config_UI_Available());
    EXPECT_FALSE(definition->CustomConfigure(nullptr));
    EXPECT_FALSE(definition->DevmodeConfigure(nullptr));
    EXPECT_FALSE(definition->Longplot_UI_Available());
    EXPECT_FALSE(definition->LongplotUI(nullptr));
    EXPECT_FALSE(definition->get_driver_hints_helpfile(file, topic));
    EXPECT_EQ(file, L"f");
    MX_Smart_Pointer<MX_Palette> palette(new MX_Palette);
    EXPECT_FALSE(definition->get_true_device_colors(palette));
    EXPECT_TRUE(definition->get_bidi_capabilities().is_null());
    EXPECT_TRUE(definition->get_bidi_configuration().is_null());
    EXPECT_TRUE(definition->get_plotter_validator().is_null());
    EXPECT_TRUE(definition->get_meta_capabilities().is_null());
    EXPECT_TRUE(definition->get_shoebox().is_null());
}

}  // namespace
