// Meta capabilities, model and family: values kept, call logs in call order, copies.
#include "devmodel9_fixture.h"

namespace {

using DevmodelMeta = Devmodel9Test;

std::vector<std::string> operations(const std::vector<MX_Call_Record>& log) {
    std::vector<std::string> names;
    for (const auto& call : log) names.push_back(call.operation);
    return names;
}

// The calls a driver makes while it describes itself, in its order.
void describe(MX_Meta_Capabilities& meta, MX_Model& model, MX_Family& family) {
    meta.set_version(L"1.00");
    meta.set_driver_type(0);
    meta.set_driver_path(L"C:\\drivers\\korva.mqx");
    meta.set_manufacturer(L" - by KORVA");
    family.set_family_id(0);
    model.set_model_id(0);
    model.set_model_version(0);
    model.set_author(L"");
    model.set_copyright(L"");
    model.set_comment(L"");
    model.set_web_address(L"");
    model.set_support_contact(L"");
    model.set_release_date(L"");
    model.set_operating_system(L"2,5,1");
    model.set_languages(L"4B00409");
    model.set_driver_class(1);
    model.set_driver_flags(0);
    for (int level : {3, 4, 7, 8}) model.add_capability_pair(5, level);
    family.set_name(L"KORVA Large Format");
    model.set_name(L"KORVA TR4410");
    family.set_description(L"family info");
    model.set_description(L"model info");
    meta.set_family(&family);
    meta.set_model(&model);
}

TEST_F(DevmodelMeta, SettersAreLoggedInCallOrderWithTheirArguments) {
    MX_Meta_Capabilities meta;
    MX_Model model;
    MX_Family family;
    describe(meta, model, family);

    EXPECT_EQ(operations(meta.call_log()),
              (std::vector<std::string>{"set_version", "set_driver_type", "set_driver_path",
                                        "set_manufacturer", "set_family", "set_model"}));
    EXPECT_EQ(meta.call_log()[0].texts, std::vector<std::wstring>{L"1.00"});
    EXPECT_EQ(meta.call_log()[1].numbers, std::vector<long>{0});
    EXPECT_EQ(meta.call_log()[3].texts, std::vector<std::wstring>{L" - by KORVA"});

    EXPECT_EQ(operations(family.call_log()),
              (std::vector<std::string>{"set_family_id", "set_name", "set_description"}));
    EXPECT_EQ(family.call_log()[1].texts, std::vector<std::wstring>{L"KORVA Large Format"});

    const auto& log = model.call_log();
    EXPECT_EQ(operations(log),
              (std::vector<std::string>{"set_model_id", "set_model_version", "set_author",
                                        "set_copyright", "set_comment", "set_web_address",
                                        "set_support_contact", "set_release_date",
                                        "set_operating_system", "set_languages", "set_driver_class",
                                        "set_driver_flags", "add_capability_pair",
                                        "add_capability_pair", "add_capability_pair",
                                        "add_capability_pair", "set_name", "set_description"}));
    for (int i = 2; i < 8; ++i) EXPECT_EQ(log[i].texts, std::vector<std::wstring>{L""}) << i;
    EXPECT_EQ(log[8].texts, std::vector<std::wstring>{L"2,5,1"});
    EXPECT_EQ(log[10].numbers, std::vector<long>{1});
    EXPECT_EQ(log[14].numbers, (std::vector<long>{5, 7}));
}

TEST_F(DevmodelMeta, SettersKeepTheirValues) {
    MX_Meta_Capabilities meta;
    MX_Model model;
    MX_Family family;
    describe(meta, model, family);
    EXPECT_EQ(meta.version(), L"1.00");
    EXPECT_EQ(meta.driver_path(), L"C:\\drivers\\korva.mqx");
    EXPECT_EQ(meta.manufacturer(), L" - by KORVA");
    EXPECT_EQ(model.operating_system(), L"2,5,1");
    EXPECT_EQ(model.languages(), L"4B00409");
    EXPECT_EQ(model.driver_class(), 1);
    EXPECT_EQ(model.capability_pairs(),
              (std::vector<std::pair<int, int>>{{5, 3}, {5, 4}, {5, 7}, {5, 8}}));
    EXPECT_EQ(model.name(), L"KORVA TR4410");
    EXPECT_EQ(model.description(), L"model info");
    EXPECT_EQ(family.name(), L"KORVA Large Format");
    EXPECT_EQ(family.description(), L"family info");
}

TEST_F(DevmodelMeta, FamilyAndModelAreCopiedWithTheirLogs) {
    MX_Meta_Capabilities meta;
    MX_Model model;
    MX_Family family;
    describe(meta, model, family);
    model.set_name(L"changed afterwards");

    auto kept_model = meta.get_model();
    auto kept_family = meta.get_family();
    ASSERT_TRUE(kept_model);
    ASSERT_TRUE(kept_family);
    EXPECT_NE(kept_model.get(), &model);
    EXPECT_EQ(kept_model->name(), L"KORVA TR4410");
    EXPECT_EQ(kept_model->call_log().size(), 18u);
    EXPECT_EQ(kept_family->call_log().size(), 3u);

    meta.set_model(nullptr);
    EXPECT_TRUE(meta.get_model().is_null());
}

TEST_F(DevmodelMeta, MetaCapabilitiesCloneCopiesFamilyAndModelIndependently) {
    MX_Meta_Capabilities meta;
    MX_Model model;
    MX_Family family;
    describe(meta, model, family);
    MX_Smart_Pointer<MX_Meta_Capabilities> copy(meta.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->version(), L"1.00");
    EXPECT_EQ(copy->call_log().size(), meta.call_log().size());
    ASSERT_TRUE(copy->get_model());
    EXPECT_NE(copy->get_model().get(), meta.get_model().get());
    copy->get_model()->set_name(L"other");
    copy->set_version(L"2.00");
    EXPECT_EQ(meta.get_model()->name(), L"KORVA TR4410");
    EXPECT_EQ(meta.version(), L"1.00");
}

TEST_F(DevmodelMeta, SetFamilyThrowsWhenTheCopyCannotBeAllocated) {
    MX_Meta_Capabilities meta;
    MX_Family family;
    mx_test::fail_allocation(1);
    EXPECT_THROW(meta.set_family(&family), MX_Error);
    mx_test::fail_allocation(0);
    EXPECT_TRUE(meta.get_family().is_null());
}

}  // namespace
