// The custom-properties dialog opened through the loaded plug-in's CustomConfigure as the host
// opens it: under the host's window, in the plug-in's own module state, true only for OK, with
// the host's window and module state handed back on every way out.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <kvreg9.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "advanced_values.h"
#include "driver_module_ids.h"
#include "installed_driver.h"

using scripted_user::dialog;
using test_support::Driver_Install;

namespace {

using test_support::Definition_Ptr;

// Makes a visible, unowned top-level popup of the system Static class; the checks later expect it
// to be the only top-level window left, and each caller destroys it itself.
HWND create_host_window() {
    return CreateWindowExW(0, L"Static", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
}

// Something the dialog's code could raise while it runs.
struct Dialog_Failure {};

// The members host and host_state are set in the constructor, so the window exists and the host's
// module state is recorded before SetUp runs. Each test then calls CustomConfigure on the
// definition SetUp created.
class CustomConfigure : public testing::Test {
protected:
    // Fails fast if the plug-in did not load or gave no definition; reset takes the raw pointer
    // into definition's ownership.
    void SetUp() override {
        ASSERT_TRUE(driver.plugin->loaded());
        definition.reset(driver.create_definition());
        ASSERT_TRUE(definition);
    }
    // Runs even after a failed expectation, so a test never leaks the host window into the next
    // one.
    void TearDown() override { DestroyWindow(host); }

    // Checks, inside the modal run, that the plug-in's state is current and the host's window
    // wrapped as the dialog's owner.
    void expect_inside_plugin(const dialog& user) const {
        // host_state was read before any call into the plug-in, so a different state here shows
        // CustomConfigure switched states before the modal run.
        EXPECT_NE(AfxGetModuleState(), host_state);
        // Both handles naming the plug-in's module means the dialog template and its strings are
        // found in the plug-in, not the host.
        EXPECT_EQ(AfxGetInstanceHandle(), driver.plugin->module());
        EXPECT_EQ(AfxGetResourceHandle(), driver.plugin->module());
        EXPECT_EQ(GetWindow(user.window(), GW_OWNER), host);
        // While the dialog runs, the host window is wrapped by a permanent CWnd;
        // expect_handed_back checks that this wrapper is gone afterwards.
        EXPECT_NE(CWnd::FromHandlePermanent(host), nullptr);
    }
    // The host's state, and its window alive and no longer wrapped.
    void expect_handed_back() const {
        EXPECT_EQ(AfxGetModuleState(), host_state);
        EXPECT_TRUE(IsWindow(host));
        EXPECT_EQ(CWnd::FromHandlePermanent(host), nullptr);
        // Exactly one top-level window, the host, shows the dialog was destroyed and nothing else
        // was left open.
        EXPECT_EQ(win32_test::top_level_windows(), std::vector<HWND>{host});
    }

    test_support::Installed_Driver driver;
    Definition_Ptr definition;
    HWND host = create_host_window();
    // Declared after host, so it is read after the window is created, still in the host's own
    // state.
    AFX_MODULE_STATE* host_state = AfxGetModuleState();
};

// gesture reports whether the scripted action could be performed; configured is what
// CustomConfigure must return after it.
struct Ending_Case {
    const char* name;
    bool (*gesture)(dialog&);
    bool configured;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const Ending_Case& c, std::ostream* os) { *os << c.name; }

class CustomConfigureEnding : public CustomConfigure, public testing::WithParamInterface<Ending_Case> {};

TEST_P(CustomConfigureEnding, AnswersTrueOnlyForOkAndHandsTheHostItsStateBack) {
    // Taken before the call, so the comparison below shows CustomConfigure leaves the count where
    // it found it.
    const long references = definition->ref_count();
    // The callback runs once the modal dialog is up; it captures this to reach the fixture's
    // checks and GetParam.
    scripted_user::queue_dialog([this](dialog& user) {
        EXPECT_EQ(user.caption(), L"KORVA Custom Properties");
        expect_inside_plugin(user);
        EXPECT_TRUE(GetParam().gesture(user));
    });
    // Blocks until the dialog ends; only the Ok case expects true.
    EXPECT_EQ(definition->CustomConfigure(host), GetParam().configured);
    expect_handed_back();
    // The definition the host holds uncounted is still the host's.
    EXPECT_EQ(definition->ref_count(), references);
    EXPECT_TRUE(definition->get_plotter_configuration());
}

// The generator names each instance after its case, e.g.
// Gestures/CustomConfigureEnding.AnswersTrueOnlyForOkAndHandsTheHostItsStateBack/Escape.
INSTANTIATE_TEST_SUITE_P(
    Gestures, CustomConfigureEnding,
    testing::Values(Ending_Case{"Ok", [](dialog& u) { return u.ok(); }, true},
                    Ending_Case{"CancelButton", [](dialog& u) { return u.cancel(); }, false},
                    Ending_Case{"Escape", [](dialog& u) { return u.press_escape(); }, false},
                    Ending_Case{"CloseBox", [](dialog& u) { return u.close_box(); }, false}),
    [](const testing::TestParamInfo<Ending_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomConfigure, ACountedDefinitionKeepsItsCount) {
    // The smart pointer takes the definition, so its count starts at one; after a cancelled dialog
    // it must still be exactly one.
    MX_Smart_Pointer<MX_Plotter_Definition> counted(definition.release());
    scripted_user::queue_dialog([](dialog& user) { user.cancel(); });
    EXPECT_FALSE(counted->CustomConfigure(host));
    EXPECT_EQ(counted->ref_count(), 1);
}

// The help button requests help once, while F1 leaves the count at 1 and does not end the dialog.
TEST_F(CustomConfigure, HelpButtonOpensTheDialogsTopicAndTheHelpKeyNothing) {
    scripted_user::queue_dialog([](dialog& user) {
        EXPECT_TRUE(user.click(IDC_HELP_BUTTON));
        EXPECT_EQ(kvreg9_test::help_request_count(), 1);
        EXPECT_TRUE(user.press_f1());
        EXPECT_EQ(kvreg9_test::help_request_count(), 1);
        EXPECT_FALSE(user.ended());
        user.cancel();
    });
    EXPECT_FALSE(definition->CustomConfigure(host));
    // Read after the dialog has closed, so it still holds the one request the button made: the
    // file, the topic and command 0.
    const kvreg9_test::Help_Request request = kvreg9_test::last_help_request();
    EXPECT_EQ(request.file, L"drv_korva_tr4410_en.chm");
    EXPECT_EQ(request.topic, L"html/menu02");
    EXPECT_EQ(request.command, 0);
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

// The exception leaves the modal loop from inside the callback. EXPECT_THROW shows it reaches the
// caller with its type intact, and expect_handed_back shows that the window and module state were
// restored on that unwinding path.
TEST_F(CustomConfigure, AnExceptionFromTheDialogReachesTheHostAfterTheStateIsRestored) {
    scripted_user::queue_dialog([this](dialog& user) {
        expect_inside_plugin(user);
        throw Dialog_Failure{};
    });
    EXPECT_THROW(definition->CustomConfigure(host), Dialog_Failure);
    expect_handed_back();
}

// Uses a fixture plug-in built without the custom dialog, installed as nodialog. No dialog is
// queued, so any window that appeared would stay open and fail the window check.
TEST(CustomConfigureWithoutTemplate, AnswersFalseWithoutAWindow) {
    Driver_Install install;
    install.install_plugin_file(test_support::built_file("tests/fixtures/korva_no_custom_dialog.mqx"),
                                "nodialog");
    test_support::Loaded_Definition loaded(install.wpath("nodialog.mqx"));
    ASSERT_TRUE(loaded.definition);
    // Borrowed: loaded keeps ownership and outlives every use here.
    MX_Plotter_Definition* definition = loaded.definition.get();
    HWND host = create_host_window();
    AFX_MODULE_STATE* host_state = AfxGetModuleState();

    EXPECT_FALSE(definition->CustomConfigure(host));
    EXPECT_EQ(AfxGetModuleState(), host_state);
    EXPECT_EQ(CWnd::FromHandlePermanent(host), nullptr);
    EXPECT_EQ(win32_test::top_level_windows(), std::vector<HWND>{host});
    DestroyWindow(host);
}

// The advanced-definitions file lives next to the plug-in, and the items come from a definition
// whose capabilities the plug-in's own loader filled.
class CustomConfigureItems : public CustomConfigure {
protected:
    // Takes the definition into a counted pointer and lets the plug-in's loader replace its
    // capabilities. It then deletes any leftover file so each test starts without one; remove's
    // result is ignored because the file is usually absent.
    void SetUp() override {
        CustomConfigure::SetUp();
        counted = MX_Smart_Pointer<MX_Plotter_Definition>(definition.release());
        std::unique_ptr<MX_Caps_Loader> loader(driver.factory->MQ_Create_Caps_Loader(driver.handler));
        ASSERT_TRUE(loader);
        ASSERT_TRUE(loader->Load(counted, MX_Caps_Loader::Load_Replace));
        std::remove(file().c_str());
    }
    std::string file() const { return driver.install->path("korva4410.px_"); }
    // Reads the whole file in binary; a missing file gives an empty string.
    std::string file_text() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    MX_Smart_Pointer<MX_Custom_Configurations> items() const {
        return counted->get_plotter_configuration()->get_custom_configuration();
    }
    // Returns -12345, a value no test expects, when the item or its data is missing, so a missing
    // item fails the comparison instead of crashing. Otherwise it reads the data as a long item.
    LONG stored(const wchar_t* name) const {
        auto item = items()->find_by_name(name);
        if (!item || !item->get_data()) return -12345;
        return static_cast<MX_Std_Long_Custom_Data*>(item->get_data().get())->get_value();
    }

    MX_Smart_Pointer<MX_Plotter_Definition> counted;
};

TEST_F(CustomConfigureItems, OkWritesTheItemsAndTheFileNextToThePluginWithoutAMessage) {
    // The dialog must open showing these stored values: paper selection 3 and the second cartridge
    // option checked.
    MX_Std_Long_Custom_Data paper(3), option(2);
    ASSERT_TRUE(items()->add_item(L"PaperKindMode", &paper));
    ASSERT_TRUE(items()->add_item(L"CartrigeOpt", &option));
    scripted_user::queue_dialog([](dialog& user) {
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 3);
        EXPECT_TRUE(user.checked(IDC_CARTRIDGE_OPTION2));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_TRUE(counted->CustomConfigure(host));
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_EQ(stored(L"PaperKindMode"), 3);
    EXPECT_EQ(stored(L"CartrigeOpt"), 2);
    // An rfind starting at position 0 can only match at the start, so this checks that the file
    // begins with <korva>.
    EXPECT_EQ(file_text().rfind("<korva>", 0), 0u);
    std::remove(file().c_str());
}

TEST_F(CustomConfigureItems, InvalidFileNextToThePluginBringsOneMessageAndIsReplaced) {
    // The file has a root element but no sections. Even on Cancel, this gives exactly one error
    // box, and the file is rewritten with sections such as ShineFilm.
    std::ofstream(file(), std::ios::binary) << "<korva></korva>";
    scripted_user::queue_dialog([](dialog& user) { user.cancel(); });
    EXPECT_FALSE(counted->CustomConfigure(host));
    const auto boxes = win32_test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Custom Properties Error");
    const std::string text = file_text();
    EXPECT_NE(text.find("<ShineFilm>"), std::string::npos);
    std::remove(file().c_str());
}

// The dialog through the plug-in on each entry and resolution of the catalog: the quality text,
// colour correction only for true colour and a palette, and the items of the resolution's suffix
// read at the opening and written at OK, while the other suffix takes its section's values.
struct Catalog_Case {
    const char* name;
    int entry;       // catalog order: RGB_Color, Indexed_Color, Grayscale, Monochrome
    int resolution;  // 0: 360 dpi, 1: 720 dpi
    // Whether the colour-correction combo is enabled and holds a selection.
    bool correction;
};

void PrintTo(const Catalog_Case& c, std::ostream* os) { *os << c.name; }

class CustomConfigureCatalog : public CustomConfigureItems, public testing::WithParamInterface<Catalog_Case> {
protected:
    // Streams the name into the failure message, so a rejected item says which one it was.
    void add(const wchar_t* name, long value) {
        MX_Std_Long_Custom_Data data(value);
        ASSERT_TRUE(items()->add_item(name, &data)) << name;
    }
};

TEST_P(CustomConfigureCatalog, ReadsAndWritesTheItemsOfItsResolution) {
    const Catalog_Case& c = GetParam();
    auto choice = counted->get_plotter_configuration()->get_res_color_mem_configuration();
    // Set before opening, so the dialog reads the entry and resolution chosen here.
    choice->set_selected_entry_index(c.entry);
    choice->set_selected_resolution_index(c.resolution);
    const bool at_360 = c.resolution == 0;
    // For resolution 1, mine is _720 and other is _360.
    const std::wstring mine = at_360 ? L"_360" : L"_720", other = at_360 ? L"_720" : L"_360";
    add(L"PaperKindMode", 1);
    add(L"CartrigeOpt", 1);
    add(L"ColorCorrectMode", 1);
    add((L"GammaMode" + mine).c_str(), 2);
    add((L"BothSideProcess" + mine).c_str(), 1);
    add((L"FeedOffset" + mine).c_str(), -5);
    add((L"GammaMode" + other).c_str(), 1);
    add((L"FeedOffset" + other).c_str(), 60);
    // Captures by reference; the lambda only runs inside CustomConfigure below, while c and at_360
    // are alive.
    scripted_user::queue_dialog([&](dialog& user) {
        EXPECT_EQ(user.text(IDC_QUALITY_TEXT), at_360 ? L"Quality Selection: Fast" : L"Quality Selection: High");
        EXPECT_EQ(user.enabled(IDC_COLOR_CORRECT), c.correction);
        // A disabled combo shows no selection, so CB_ERR is expected for grey and mono.
        EXPECT_EQ(user.selection(IDC_COLOR_CORRECT), c.correction ? 1 : CB_ERR);
        // Gamma 2 and the checked bidirectional box come from the items with this case's suffix,
        // not from the other suffix's GammaMode of 1.
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_TRUE(counted->CustomConfigure(host));
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_EQ(stored((L"GammaMode" + mine).c_str()), 2);
    EXPECT_EQ(stored((L"FeedOffset" + mine).c_str()), -5);
    // The other resolution's items hold the block of its section for paper 1 and option 1: the
    // presets, as no file was there.
    const AdvancedValues& preset = advanced_defaults[paper_config_key(1, at_360 ? 720.0 : 360.0, 1)];
    EXPECT_EQ(stored((L"GammaMode" + other).c_str()), preset.gamma);
    EXPECT_EQ(stored((L"FeedOffset" + other).c_str()), preset.feedoffset);
    // The combo is disabled for grey and mono, yet ColorCorrectMode keeps its 1 through OK for
    // every entry.
    EXPECT_EQ(stored(L"ColorCorrectMode"), 1);
    std::remove(file().c_str());
}

// Eight cases, four entries at two resolutions; only the RGB and indexed entries expect colour
// correction.
INSTANTIATE_TEST_SUITE_P(Entries, CustomConfigureCatalog,
                         testing::Values(Catalog_Case{"Rgb360", 0, 0, true}, Catalog_Case{"Rgb720", 0, 1, true},
                                         Catalog_Case{"Indexed360", 1, 0, true},
                                         Catalog_Case{"Indexed720", 1, 1, true},
                                         Catalog_Case{"Grey360", 2, 0, false}, Catalog_Case{"Grey720", 2, 1, false},
                                         Catalog_Case{"Mono360", 3, 0, false}, Catalog_Case{"Mono720", 3, 1, false}),
                         [](const testing::TestParamInfo<Catalog_Case>& info) { return std::string(info.param.name); });

TEST_F(CustomConfigureItems, TwoOpeningsInARowSeeWhatTheFirstOkStored) {
    MX_Std_Long_Custom_Data paper(0), option(0), gamma(0);
    ASSERT_TRUE(items()->add_item(L"PaperKindMode", &paper));
    ASSERT_TRUE(items()->add_item(L"CartrigeOpt", &option));
    ASSERT_TRUE(items()->add_item(L"GammaMode_360", &gamma));
    scripted_user::queue_dialog([](dialog& user) {
        // The first opening changes paper to 3 and gamma to 2, and its OK stores both.
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 3));
        EXPECT_TRUE(user.choose(IDC_GAMMA, 2));
        EXPECT_TRUE(user.ok());
    });
    EXPECT_TRUE(counted->CustomConfigure(host));
    scripted_user::queue_dialog([](dialog& user) {
        EXPECT_EQ(user.selection(IDC_PAPER_TYPE), 3);
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        // The block the first OK stored for paper 3 comes back with a change of paper and back.
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 0));
        EXPECT_TRUE(user.choose(IDC_PAPER_TYPE, 3));
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        // Cancel keeps what the first OK stored, as the two reads below confirm.
        EXPECT_TRUE(user.cancel());
    });
    EXPECT_FALSE(counted->CustomConfigure(host));
    EXPECT_EQ(stored(L"PaperKindMode"), 3);
    EXPECT_EQ(stored(L"GammaMode_360"), 2);
    std::remove(file().c_str());
}

}  // namespace
