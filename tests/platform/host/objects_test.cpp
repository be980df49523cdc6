// Sub-objects of the plotter capabilities and configuration: content, lookups, clones and the
// custom data.
#include "devmodel9_fixture.h"

#include <cstdint>

namespace {

using DevmodelObjects = Devmodel9Test;

MX_Smart_Pointer<MX_Media_Capabilities> sample_media() {
    MX_Smart_Pointer<MX_Media_Capabilities> media(new MX_Media_Capabilities);
    media->add_media_description(L"metric", MX_Units_Millimeters);
    media->add_media_description(L"imperial", MX_Units_Inches);
    media->add_media_size(L"A4_Sheet", L"metric", 4.2f, 205.8f, 8.5f, 288.5f);
    media->add_media_size(L"ANSI_B_Sheet", L"imperial", 0.1f, 10.9f, 0.3f, 16.7f);
    media->add_source(L"P0");
    media->add_source(L"P2");
    return media;
}

TEST_F(DevmodelObjects, MediaSizeKeepsItsDescriptionNameAndPrintableBounds) {
    auto media = sample_media();
    auto size = media->media_size_named(L"A4_Sheet");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->description_name(), L"metric");
    float x0, x1, y0, y1;
    size->printable_bounds(x0, x1, y0, y1);
    EXPECT_EQ(x0, 4.2f);
    EXPECT_EQ(x1, 205.8f);
    EXPECT_EQ(y0, 8.5f);
    EXPECT_EQ(y1, 288.5f);
    auto description = media->media_descriptions()->find_by_name(size->description_name());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->description_units(), MX_Units_Millimeters);
}

TEST_F(DevmodelObjects, ListsKeepTheOrderInWhichObjectsWereAdded) {
    auto media = sample_media();
    ASSERT_EQ(media->media_size_count(), 2);
    EXPECT_EQ(media->media_size_at(0)->name(), L"A4_Sheet");
    EXPECT_EQ(media->media_size_at(1)->name(), L"ANSI_B_Sheet");
    ASSERT_EQ(media->source_count(), 2);
    EXPECT_EQ(media->source_at(1)->name(), L"P2");
    EXPECT_EQ(media->media_descriptions()->at(1)->name(), L"imperial");
}

TEST_F(DevmodelObjects, LookupOfAnAbsentNameGivesAnEmptyHandle) {
    auto media = sample_media();
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm(new MX_ResColorMem_Capabilities);
    rcm->add_entry(L"Color RGB", MX_Color_RGB, 4);
    MX_Smart_Pointer<MX_Custom_Capabilities> custom_caps(new MX_Custom_Capabilities);
    custom_caps->add_capability(L"Device_ID", MX_Custom_Long, 0, 1, 0);
    MX_Smart_Pointer<MX_Custom_Configurations> items(new MX_Custom_Configurations);
    MX_Std_Long_Custom_Data data(1);
    items->add_item(L"Device_ID", &data);

    // Names differing only in case, or by a trailing blank, are other names.
    for (const wchar_t* name : {L"a4_sheet", L"A4_Sheet ", L"", L"Nothing"}) {
        SCOPED_TRACE(testing::Message() << "name '" << name << "'");
        EXPECT_TRUE(media->media_size_named(name).is_null());
        EXPECT_TRUE(media->media_descriptions()->find_by_name(name).is_null());
    }
    for (const wchar_t* name : {L"p0", L"P0 ", L"P3"}) EXPECT_TRUE(media->source_named(name).is_null());
    EXPECT_TRUE(rcm->entry_named(L"color rgb").is_null());
    EXPECT_TRUE(custom_caps->find_by_name(L"device_id").is_null());
    EXPECT_TRUE(items->find_by_name(L"PaperKindMode").is_null());
    // The present names are found.
    EXPECT_TRUE(media->source_named(L"P0"));
    EXPECT_TRUE(rcm->entry_named(L"Color RGB"));
    EXPECT_TRUE(custom_caps->find_by_name(L"Device_ID"));
    EXPECT_TRUE(items->find_by_name(L"Device_ID"));
}

TEST_F(DevmodelObjects, IndexOutsideAListGivesAnEmptyHandle) {
    auto media = sample_media();
    for (int i : {-1, 2, 1000}) {
        EXPECT_TRUE(media->media_size_at(i).is_null()) << i;
        EXPECT_TRUE(media->source_at(i).is_null()) << i;
        EXPECT_TRUE(media->media_descriptions()->at(i).is_null()) << i;
    }
}

TEST_F(DevmodelObjects, MediaCapabilitiesCloneIsDeepAndIndependent) {
    auto media = sample_media();
    MX_Smart_Pointer<MX_Media_Capabilities> copy(media->clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->media_size_count(), 2);
    EXPECT_NE(copy->media_size_at(0).get(), media->media_size_at(0).get());
    EXPECT_NE(copy->media_descriptions().get(), media->media_descriptions().get());
    EXPECT_EQ(copy->media_size_named(L"ANSI_B_Sheet")->description_name(), L"imperial");
    EXPECT_EQ(copy->media_descriptions()->find_by_name(L"imperial")->description_units(),
              MX_Units_Inches);

    copy->add_media_size(L"A3_Sheet", L"metric", 0, 1, 0, 1);
    copy->add_media_description(L"other", 7);
    copy->add_source(L"P1");
    EXPECT_EQ(media->media_size_count(), 2);
    EXPECT_EQ(media->media_descriptions()->count(), 2);
    EXPECT_EQ(media->source_count(), 2);
    EXPECT_TRUE(media->media_size_named(L"A3_Sheet").is_null());
}

TEST_F(DevmodelObjects, MediaConfigurationKeepsTheSelectedSizesBoundsAfterTheSizeIsGone) {
    MX_Smart_Pointer<MX_Media_Configuration> cfg(new MX_Media_Configuration);
    {
        auto media = sample_media();
        cfg->select_size(media->media_size_named(L"A4_Sheet").get());
    }
    EXPECT_EQ(cfg->selected_size_name(), L"A4_Sheet");
    float x0, x1, y0, y1;
    cfg->printable_bounds(x0, x1, y0, y1);
    EXPECT_EQ(x0, 4.2f);
    EXPECT_EQ(x1, 205.8f);
    EXPECT_EQ(y0, 8.5f);
    EXPECT_EQ(y1, 288.5f);

    cfg->select_size(nullptr);
    EXPECT_TRUE(cfg->selected_size_name().empty());
    cfg->printable_bounds(x0, x1, y0, y1);
    EXPECT_EQ(x1, 0.0f);
}

TEST_F(DevmodelObjects, MediaConfigurationStartsWithOneCopyAndRollFlagNo) {
    MX_Smart_Pointer<MX_Media_Configuration> cfg(new MX_Media_Configuration);
    EXPECT_EQ(cfg->copies(), 1);
    ASSERT_TRUE(cfg->get_roll_settings());
    EXPECT_EQ(cfg->get_roll_settings()->get_yes_no(), 0);
    EXPECT_TRUE(cfg->source_name().empty());
}

TEST_F(DevmodelObjects, MediaConfigurationCloneIsIndependent) {
    MX_Smart_Pointer<MX_Media_Configuration> cfg(new MX_Media_Configuration);
    cfg->set_selected_size(L"A1_Sheet", 1, 2, 3, 4);
    cfg->set_source_name(L"P2");
    cfg->set_copies(3);
    cfg->get_roll_settings()->set_yes_no(true);

    MX_Smart_Pointer<MX_Media_Configuration> copy(cfg->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->selected_size_name(), L"A1_Sheet");
    EXPECT_EQ(copy->source_name(), L"P2");
    EXPECT_EQ(copy->copies(), 3);
    EXPECT_EQ(copy->get_roll_settings()->get_yes_no(), 1);
    float x0, x1, y0, y1;
    copy->printable_bounds(x0, x1, y0, y1);
    EXPECT_EQ(y1, 4.0f);

    copy->set_selected_size(L"A0_Sheet", 0, 0, 0, 0);
    copy->set_source_name(L"P0");
    copy->set_copies(1);
    copy->get_roll_settings()->set_yes_no(false);
    EXPECT_EQ(cfg->selected_size_name(), L"A1_Sheet");
    EXPECT_EQ(cfg->source_name(), L"P2");
    EXPECT_EQ(cfg->copies(), 3);
    EXPECT_EQ(cfg->get_roll_settings()->get_yes_no(), 1);
}

MX_Smart_Pointer<MX_ResColorMem_Capabilities> sample_rcm() {
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm(new MX_ResColorMem_Capabilities);
    auto rgb = rcm->add_entry(L"Color RGB", MX_Color_RGB, 4);
    rgb->add_resolution(360, 360);
    rgb->add_resolution(720, 720);
    auto mono = rcm->add_entry(L"Monochrome", MX_Color_Bitonal, 2);
    mono->add_resolution(720, 360);
    return rcm;
}

TEST_F(DevmodelObjects, ResColorMemEntryGivesColourSystemValueAndResolutions) {
    auto rcm = sample_rcm();
    ASSERT_EQ(rcm->entry_count(), 2);
    auto mono = rcm->entry_at(1);
    EXPECT_EQ(mono->name(), L"Monochrome");
    EXPECT_EQ(mono->entry_color_system(), MX_Color_Bitonal);
    EXPECT_EQ(mono->entry_color_value(), 2);
    ASSERT_EQ(mono->resolution_count(), 1);
    float x = 0, y = 0;
    mono->resolution_at(0)->resolution_dpi(x, y);
    EXPECT_EQ(x, 720.0f);
    EXPECT_EQ(y, 360.0f);
    EXPECT_TRUE(mono->entry_resolution(0, x, y));
    EXPECT_EQ(x, 720.0f);
    x = y = -1;
    EXPECT_FALSE(mono->entry_resolution(1, x, y));
    EXPECT_EQ(x, -1.0f);
    EXPECT_TRUE(mono->resolution_at(1).is_null());
}

TEST_F(DevmodelObjects, ResColorMemConfigurationSelectsTheEntryOfGivenCapabilities) {
    auto rcm = sample_rcm();
    MX_Smart_Pointer<MX_ResColorMem_Configuration> cfg(new MX_ResColorMem_Configuration);
    EXPECT_EQ(cfg->selected_entry_index(), 0);
    EXPECT_EQ(cfg->selected_resolution_index(), 0);
    EXPECT_EQ(cfg->selected_entry(rcm)->name(), L"Color RGB");
    cfg->set_selected_entry_index(1);
    EXPECT_EQ(cfg->selected_entry(rcm.get())->name(), L"Monochrome");
    cfg->set_selected_entry_index(2);
    EXPECT_TRUE(cfg->selected_entry(rcm).is_null());
    EXPECT_TRUE(cfg->selected_entry(static_cast<MX_ResColorMem_Capabilities*>(nullptr)).is_null());
}

TEST_F(DevmodelObjects, ResColorMemCloneCopiesEntriesAndResolutionsIndependently) {
    auto rcm = sample_rcm();
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> copy(rcm->clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->entry_count(), 2);
    EXPECT_NE(copy->entry_at(0).get(), rcm->entry_at(0).get());
    EXPECT_EQ(copy->entry_at(0)->resolution_count(), 2);
    copy->entry_at(0)->add_resolution(1440, 1440);
    copy->add_entry(L"Grey", MX_Color_Indexed, -256);
    EXPECT_EQ(rcm->entry_at(0)->resolution_count(), 2);
    EXPECT_EQ(rcm->entry_count(), 2);

    MX_Smart_Pointer<MX_ResColorMem_Configuration> cfg(new MX_ResColorMem_Configuration);
    cfg->set_selected_entry_index(1);
    cfg->set_selected_resolution_index(3);
    MX_Smart_Pointer<MX_ResColorMem_Configuration> cfg_copy(cfg->clone());
    cfg_copy->set_selected_entry_index(0);
    EXPECT_EQ(cfg->selected_entry_index(), 1);
    EXPECT_EQ(cfg_copy->selected_resolution_index(), 3);
}

TEST_F(DevmodelObjects, CustomCapabilityKeepsKindRangeAndDefault) {
    MX_Smart_Pointer<MX_Custom_Capabilities> caps(new MX_Custom_Capabilities);
    caps->add_capability(L"FeedOffset_720", MX_Custom_Long, -70, 70, 0);
    caps->add_capability(L"RASTER_ChangeColor", MX_Custom_Boolean, 0, 1, 0);
    ASSERT_EQ(caps->count(), 2);
    auto feed = caps->find_by_name(L"FeedOffset_720");
    EXPECT_EQ(feed->kind(), MX_Custom_Long);
    EXPECT_EQ(feed->minimum(), -70);
    EXPECT_EQ(feed->maximum(), 70);
    EXPECT_EQ(caps->at(1)->kind(), MX_Custom_Boolean);

    MX_Smart_Pointer<MX_Custom_Capabilities> copy(caps->clone());
    copy->add_capability(L"Device_ID", MX_Custom_Long, 0, 1, 0);
    EXPECT_EQ(caps->count(), 2);
    EXPECT_EQ(copy->find_by_name(L"RASTER_ChangeColor")->kind(), MX_Custom_Boolean);
}

TEST_F(DevmodelObjects, LongCustomDataRoundTripsSigned32BitValues) {
    for (LONG value : {LONG(0), LONG(-1), LONG(0x00FFFFFF), LONG(INT32_MIN), LONG(INT32_MAX)}) {
        SCOPED_TRACE(value);
        MX_Std_Long_Custom_Data data;
        EXPECT_EQ(data.get_value(), 0);
        data.set_value(value);
        EXPECT_EQ(data.get_value(), value);
        EXPECT_EQ(data.kind(), MX_Custom_Long);

        MX_Smart_Pointer<MX_Custom_Configurations> items(new MX_Custom_Configurations);
        ASSERT_TRUE(items->add_item(L"PaperKindMode", &data));
        auto stored = items->find_by_name(L"PaperKindMode")->get_data();
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->kind(), MX_Custom_Long);
        EXPECT_EQ(static_cast<MX_Std_Long_Custom_Data*>(stored.get())->get_value(), value);
    }
}

TEST_F(DevmodelObjects, BooleanCustomDataRoundTrips) {
    for (bool value : {true, false}) {
        MX_Std_Boolean_Custom_Data data(!value);
        data.set_value(value);
        EXPECT_EQ(data.get_value(), value);
        EXPECT_EQ(data.kind(), MX_Custom_Boolean);
        MX_Smart_Pointer<MX_Custom_Data> copy(data.clone());
        ASSERT_EQ(copy->kind(), MX_Custom_Boolean);
        EXPECT_EQ(dynamic_cast<MX_Std_Boolean_Custom_Data*>(copy.get())->get_value(), value);
    }
}

TEST_F(DevmodelObjects, ItemSetDataKeepsACopyOfItsOwn) {
    MX_Smart_Pointer<MX_Custom_Config_Item> item(new MX_Custom_Config_Item(L"InkDensity_360"));
    EXPECT_TRUE(item->get_data().is_null());
    MX_Std_Long_Custom_Data data(-20);
    item->set_data(&data);
    data.set_value(45);  // the caller's object: the item must not see this
    auto stored = item->get_data();
    ASSERT_TRUE(stored);
    EXPECT_NE(stored.get(), &data);
    EXPECT_EQ(static_cast<MX_Std_Long_Custom_Data*>(stored.get())->get_value(), -20);

    // Replacing the data leaves the handle taken before with the old value.
    data.set_value(7);
    item->set_data(&data);
    EXPECT_EQ(static_cast<MX_Std_Long_Custom_Data*>(stored.get())->get_value(), -20);
    EXPECT_EQ(static_cast<MX_Std_Long_Custom_Data*>(item->get_data().get())->get_value(), 7);

    item->set_data(nullptr);
    EXPECT_TRUE(item->get_data().is_null());
}

TEST_F(DevmodelObjects, AddingAnItemOfAnExistingNameReplacesItsData) {
    MX_Smart_Pointer<MX_Custom_Configurations> items(new MX_Custom_Configurations);
    MX_Std_Boolean_Custom_Data on(true);
    MX_Std_Long_Custom_Data five(5);
    ASSERT_TRUE(items->add_item(L"RASTER_ChangeColor", &on));
    ASSERT_TRUE(items->add_item(L"PaperKindMode", nullptr));
    EXPECT_TRUE(items->find_by_name(L"PaperKindMode")->get_data().is_null());
    ASSERT_TRUE(items->add_item(L"PaperKindMode", &five));
    EXPECT_EQ(items->count(), 2);
    EXPECT_EQ(items->at(1)->name(), L"PaperKindMode");
    EXPECT_EQ(items->find_by_name(L"PaperKindMode")->get_data()->kind(), MX_Custom_Long);
}

TEST_F(DevmodelObjects, CustomConfigurationsCloneIsIndependent) {
    MX_Smart_Pointer<MX_Custom_Configurations> items(new MX_Custom_Configurations);
    MX_Std_Long_Custom_Data color(0x0000FF);
    items->add_item(L"RASTER_RGB_Back_Color", &color);

    MX_Smart_Pointer<MX_Custom_Configurations> copy(items->clone());
    ASSERT_TRUE(copy);
    auto copied_item = copy->find_by_name(L"RASTER_RGB_Back_Color");
    ASSERT_TRUE(copied_item);
    EXPECT_NE(copied_item.get(), items->find_by_name(L"RASTER_RGB_Back_Color").get());
    MX_Std_Long_Custom_Data other(0xFF0000);
    copied_item->set_data(&other);
    copy->add_item(L"Device_ID", &other);

    auto original = items->find_by_name(L"RASTER_RGB_Back_Color")->get_data();
    EXPECT_EQ(static_cast<MX_Std_Long_Custom_Data*>(original.get())->get_value(), 0x0000FF);
    EXPECT_TRUE(items->find_by_name(L"Device_ID").is_null());
}

TEST_F(DevmodelObjects, IOCapabilitiesRecordEveryOptionCallInOrder) {
    MX_Smart_Pointer<MX_Plotter_IO_Capabilities> io(new MX_Plotter_IO_Capabilities);
    io->set_io_option(5, 4);
    io->set_io_option(1, 2);
    io->set_io_option(5, 4);
    std::vector<std::pair<int, int>> expected{{5, 4}, {1, 2}, {5, 4}};
    EXPECT_EQ(io->io_option_calls(), expected);
    MX_Smart_Pointer<MX_Plotter_IO_Capabilities> copy(io->clone());
    copy->set_io_option(9, 9);
    EXPECT_EQ(io->io_option_calls(), expected);
}

}  // namespace
