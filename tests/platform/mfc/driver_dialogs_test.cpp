// The driver module's dialogs and colour names, built into this program as the plug-in has them:
// both dialogs run from the module's resources with every control of their templates.
#include <afxwin.h>
#include <scripted_user.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driver_module_dialogs.h"
#include "driver_module_strings.h"

namespace {

using scripted_user::dialog;

struct dialog_case {
    const char* name;
    UINT id;
    const DIALOG_TEMPLATE* data;
};

void PrintTo(const dialog_case& c, std::ostream* os) { *os << c.name; }

class DriverDialog : public testing::TestWithParam<dialog_case> {};

TEST_P(DriverDialog, RunsWithEveryControlOfItsTemplate) {
    const DIALOG_TEMPLATE& data = *GetParam().data;
    scripted_user::queue_dialog([&data](dialog& user) {
        EXPECT_EQ(user.caption(), data.caption);
        std::vector<int> ids;
        for (size_t i = 0; i < data.item_count; ++i) ids.push_back(data.items[i].id);
        EXPECT_EQ(user.control_ids(), ids);  // template (tab) order
        for (size_t i = 0; i < data.item_count; ++i) {
            const DIALOG_ITEM& item = data.items[i];
            if (item.id == IDC_STATIC) continue;
            SCOPED_TRACE(item.id);
            EXPECT_EQ(CString(user.class_name(item.id).c_str()).CompareNoCase(item.class_name), 0);
            EXPECT_EQ(user.style(item.id), item.style);
            EXPECT_EQ(user.text(item.id),
                      item.text && user.class_name(item.id) != L"ComboBox" ? item.text : L"");
            RECT place{item.x, item.y, item.cx, item.cy};
            MapDialogRect(user.window(), &place);
            const RECT r = user.rect(item.id);
            EXPECT_EQ(r.left, place.left);
            EXPECT_EQ(r.top, place.top);
            EXPECT_EQ(r.right - r.left, place.right);
            EXPECT_EQ(r.bottom - r.top, place.bottom);
        }
        user.cancel();
    });
    CDialog run(GetParam().id);
    EXPECT_EQ(run.DoModal(), IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, DriverDialog,
    testing::Values(dialog_case{"CustomProperties", IDD_CUSTOM_PROPERTIES, &custom_properties_dialog},
                    dialog_case{"PaperConfig", IDD_PAPER_CONFIG, &paper_config_dialog}),
    [](const testing::TestParamInfo<dialog_case>& info) { return std::string(info.param.name); });

TEST_P(DriverDialog, IdentifiersStandOnceAndControlsLieInsideTheDialog) {
    const DIALOG_TEMPLATE& data = *GetParam().data;
    std::set<int> seen;
    for (size_t i = 0; i < data.item_count; ++i) {
        const DIALOG_ITEM& item = data.items[i];
        if (item.id != IDC_STATIC) {
            EXPECT_TRUE(seen.insert(item.id).second) << item.id;
        }
        EXPECT_LE(item.x + item.cx, data.cx) << item.id;
        // A drop-down list's height is its open list's: only its field must fit.
        if (std::wstring(item.class_name) != L"ComboBox") {
            EXPECT_LE(item.y + item.cy, data.cy) << item.id;
        }
    }
}

TEST(CustomPropertiesDialog, CartridgeOptionsAreOneRadioGroup) {
    scripted_user::queue_dialog([](dialog& user) {
        user.click(IDC_CARTRIDGE_OPTION0);
        user.click(IDC_BIDIRECTIONAL);
        user.click(IDC_CARTRIDGE_OPTION2);
        EXPECT_FALSE(user.checked(IDC_CARTRIDGE_OPTION0));
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION2));
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));  // in the group's range, but a check box
        EXPECT_TRUE(user.text(IDC_CARTRIDGE_OPTION0).find(L'\n') != std::wstring::npos);
        user.ok();
    });
    CDialog run(IDD_CUSTOM_PROPERTIES);
    EXPECT_EQ(run.DoModal(), IDOK);
}

TEST(PaperConfigDialog, OnlyTheDryingSliderHasNoAutomaticTicks) {
    scripted_user::queue_dialog([](dialog& user) {
        for (int slider : {IDC_DETAIL_DENSITY_SLIDER, IDC_DETAIL_FEED_SLIDER, IDC_DETAIL_SUCTION_SLIDER}) {
            SendDlgItemMessageW(user.window(), slider, TBM_SETTICFREQ, 50, 0);
            EXPECT_EQ(user.slider_tick_count(slider), 3) << slider;  // 0, 50, 100
        }
        SendDlgItemMessageW(user.window(), IDC_DETAIL_DRYING_SLIDER, TBM_SETTICFREQ, 50, 0);
        EXPECT_EQ(user.slider_tick_count(IDC_DETAIL_DRYING_SLIDER), 2);  // its ends only
    });
    CDialog run(IDD_PAPER_CONFIG);
    run.DoModal();
}

TEST(DriverStrings, ColourNamesLoadFromTheModule) {
    for (const Resource_Text& entry : driver_module_texts) {
        CString name;
        ASSERT_TRUE(name.LoadString(entry.id)) << entry.id;
        EXPECT_EQ(name, entry.text);
    }
}

}  // namespace
