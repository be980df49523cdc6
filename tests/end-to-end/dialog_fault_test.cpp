// A whole dialog session through the loaded plug-in, as the host opens it, under faults: Import,
// Paper Config, the colour picker and OK in one opening, Export in a second. Every host
// allocation fails in turn, and every file write of the session comes short or finds the disk
// full. The session must end as it ends without faults (OK still ends the dialog), leave no host
// objects and no file beside the definitions, and the driver's file and the exported copy must
// each hold a whole text: the one that stood there or one the session wrote. The points run in
// this one process, with the test support's reset between them. A second process that keeps
// pressing OK while this one keeps opening the dialog never makes an opening find the file
// incorrect.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <marlo9.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "definitions_exchange.h"
#include "driver_module_ids.h"
#include "installed_driver.h"
#include "process_state.h"
#include "shared_tables.h"

namespace {

using scripted_user::dialog;
namespace fs = std::filesystem;

const std::wstring file_unreadable = exchange_text(Exchange_Text::import_unreadable);
constexpr char older_export[] = "an older export";
constexpr char invalid_text[] = "<korva></korva>";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using Item_Values = std::map<std::wstring, long>;

// What a session left.
struct Session_End {
    bool first = false;  // CustomConfigure's answer for the opening that ends with OK
    bool second = true;  // and for the one that exports and cancels
    std::vector<std::wstring> messages;
    std::string driver_file, exported;
    Item_Values items;
    std::vector<std::string> faults;  // what a user could not do, what the session left behind
};

class DialogSession : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.plugin->loaded());
        driver.install->copy(test_support::built_drivers_dir() + "/tintex.dll", "tintex.dll");
        definition = MX_Smart_Pointer<MX_Plotter_Definition>(driver.create_definition());
        ASSERT_TRUE(definition);
        std::unique_ptr<MX_Caps_Loader> loader(driver.factory->MQ_Create_Caps_Loader(driver.handler));
        ASSERT_TRUE(loader && loader->Load(definition, MX_Caps_Loader::Load_Replace));
        auto items = definition->get_plotter_configuration()->get_custom_configuration();
        for (const auto& [name, value] : initial_items()) {
            const bool flag = is_flag(name);
            MX_Std_Long_Custom_Data number(value);
            MX_Std_Boolean_Custom_Data boolean(value != 0);
            ASSERT_TRUE(
                items->add_item(name.c_str(), flag ? static_cast<MX_Custom_Data*>(&boolean) : &number));
        }
        // The defaults as the driver writes them, and a file to import with presets of its own.
        std::remove(definitions().c_str());
        scripted_user::queue_dialog([](dialog& user) { user.cancel(); });
        definition->CustomConfigure(nullptr);
        defaults = read_text(definitions());
        ASSERT_EQ(defaults.size(), 17469u);
        imported = defaults;
        for (const char* value : {"<feedoffset>0</feedoffset>", "<vacuum>0</vacuum>"})
            imported.replace(imported.find(value), std::string(value).size(),
                             std::string(value).replace(std::string(value).find('0'), 1, "3"));
        import_folder.write_file("korva4410.px_", imported);
        test_support::reset_process_state();
    }

    void TearDown() override {
        while (HMODULE picker = GetModuleHandleW(L"tintex.dll")) FreeLibrary(picker);
    }

    static bool is_flag(const std::wstring& name) {
        return name == item_change_color || name == item_draw_to_black ||
               name.rfind(L"RASTER_Convert", 0) == 0;
    }
    // Every item the dialog writes. Colour conversion and row 1 on, so that the print colour of
    // row 1 offers Other Colors; paper 3 at 360 dpi.
    static Item_Values initial_items() {
        Item_Values values;
        for (const wchar_t* name : custom_item_names)
            if (name != item_back_color) values[name] = 0;
        values[item_change_color] = 1;
        values[item_convert_color[0]] = 1;
        values[item_paper_kind] = 3;
        values[items_360.paper_thick] = values[items_720.paper_thick] = 1;
        return values;
    }
    void restore_items() {
        auto items = definition->get_plotter_configuration()->get_custom_configuration();
        for (const auto& [name, value] : initial_items()) {
            MX_Std_Long_Custom_Data number(value);
            MX_Std_Boolean_Custom_Data boolean(value != 0);
            items->find_by_name(name.c_str())
                ->set_data(is_flag(name) ? static_cast<MX_Custom_Data*>(&boolean) : &number);
        }
    }
    Item_Values item_values() const {
        Item_Values values;
        auto items = definition->get_plotter_configuration()->get_custom_configuration();
        for (const auto& entry : initial_items()) {
            MX_Smart_Pointer<MX_Custom_Data> data = items->find_by_name(entry.first.c_str())->get_data();
            values[entry.first] = data->kind() == MX_Custom_Boolean
                                      ? static_cast<MX_Std_Boolean_Custom_Data*>(data.get())->get_value()
                                      : static_cast<MX_Std_Long_Custom_Data*>(data.get())->get_value();
        }
        return values;
    }
    std::string definitions() const { return driver.install->path("korva4410.px_"); }

    // The files as a session finds them, then `arm` just before the first opening. With `import`
    // false the file dialog of Import is cancelled.
    Session_End play(const std::string& start_text, const std::function<void()>& arm, bool import = true) {
        test_support::reset_process_state();
        restore_items();
        std::ofstream(definitions(), std::ios::binary) << start_text;
        export_folder.write_file("korva4410.px_", older_export);
        SetDllDirectoryW(test_support::widen(driver.install->dir()).c_str());
        const long objects = devmodel9_test::live_objects(), storage = mx_test::live_allocations();
        const long references = SPMP::outstanding();
        HWND host = CreateWindowExW(0, L"Static", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr, nullptr, nullptr);
        Session_End end;
        const auto could = [&end](bool done, const char* what) {
            if (!done) end.faults.push_back(std::string("could not ") + what);
        };
        scripted_user::queue_dialog([&](dialog& user) {
            if (import)
                scripted_user::queue_file_dialog(import_folder.wpath("korva4410.px_"));
            else
                scripted_user::queue_file_dialog_cancel();
            could(user.click(IDC_IMPORT), "click Import");
            scripted_user::queue_dialog([&](dialog& details) {
                could(details.type(IDC_DETAIL_FEED_EDIT, L"-12"), "type the feed adjustment");
                could(details.ok(), "close Paper Config");
            });
            could(user.click(IDC_PAPER_CONFIG_BUTTON), "open Paper Config");
            scripted_user::queue_color_picker(40);
            could(user.choose(IDC_SWAP_COLOR1, basic_color_count), "choose Other Colors");
            could(user.ok(), "press OK");
        });
        arm();
        end.first = definition->CustomConfigure(host);
        scripted_user::queue_dialog([&](dialog& user) {
            scripted_user::queue_file_dialog(export_folder.wpath("typed-name.px_"));
            could(user.click(IDC_EXPORT), "click Export");
            could(user.cancel(), "cancel");
        });
        end.second = definition->CustomConfigure(host);
        DestroyWindow(host);
        mx_test::fail_allocation(0);
        win32_test::fail_file_write(0, win32_test::write_fault::short_write);

        for (const auto& box : win32_test::message_boxes()) end.messages.push_back(box.text);
        end.driver_file = read_text(definitions());
        end.exported = read_text(export_folder.path("korva4410.px_"));
        end.items = item_values();
        if (scripted_user::unplayed() != 0) end.faults.push_back("scripts left unplayed");
        for (const std::wstring& problem : scripted_user::problems())
            end.faults.push_back("scripted user: " + test_support::narrow(problem));
        if (scripted_user::color_pickers().size() != 1)
            end.faults.push_back("the colour picker did not show");
        if (devmodel9_test::live_objects() != objects || mx_test::live_allocations() != storage ||
            SPMP::outstanding() != references)
            end.faults.push_back("host objects left behind");
        const std::vector<std::string> installed = {"korva4410.px_", "korva_TR4410_en_32_9.DRC",
                                                    "korva_TR4410_en_32_9.mqx", "korva_TR4410_en_32_9Res.dll",
                                                    "tintex.dll"};
        if (entries_of(driver.install->dir()) != installed)
            end.faults.push_back("files beside the definitions");
        for (const test_support::Driver_Install* folder : {&export_folder, &import_folder})
            if (entries_of(folder->dir()) != std::vector<std::string>{"korva4410.px_"})
                end.faults.push_back("files beside " + folder->path("korva4410.px_"));
        return end;
    }

    test_support::Installed_Driver driver;
    test_support::Driver_Install export_folder, import_folder;
    MX_Smart_Pointer<MX_Plotter_Definition> definition;
    std::string defaults, imported;
};

// Tells what a session that should have ended as `expected` did otherwise, "" when nothing.
std::string differences(const Session_End& end, const Session_End& expected, const Item_Values& initial) {
    std::string found;
    for (const std::string& fault : end.faults) found += fault + "; ";
    if (!end.first || end.second) found += "the openings ended otherwise; ";
    if (end.messages != expected.messages) found += std::to_string(end.messages.size()) + " other messages; ";
    if (end.driver_file != expected.driver_file)
        found += "the driver's file holds " + std::to_string(end.driver_file.size()) + " other bytes; ";
    if (end.exported != end.driver_file) found += "the export is not the driver's file; ";
    int skipped = 0;
    for (const auto& [name, value] : end.items)
        if (value != expected.items.at(name)) {
            ++skipped;
            if (value != initial.at(name)) found += test_support::narrow(name) + " holds neither value; ";
        }
    if (skipped > 1) found += std::to_string(skipped) + " items were not written; ";
    return found;
}

TEST_F(DialogSession, EveryHostAllocationFailingInTurn) {
    const Session_End expected = play(defaults, [] {});
    ASSERT_TRUE(expected.faults.empty()) << expected.faults.front();
    ASSERT_TRUE(expected.first);
    ASSERT_TRUE(expected.messages.empty());
    ASSERT_NE(expected.driver_file.find("<feedoffset>3</feedoffset>"), std::string::npos) << "imported";
    ASSERT_NE(expected.driver_file.find("<feedoffset>-12</feedoffset>"), std::string::npos) << "Paper Config";
    ASSERT_EQ(expected.items.at(item_swap_color[0]), static_cast<long>(index_colors[40]))
        << "the picked colour";
    // Without the imported text, as when Import gets no storage for it.
    Session_End without_import = play(
        defaults, [] {}, false);
    ASSERT_TRUE(without_import.faults.empty()) << without_import.faults.front();
    without_import.messages = {file_unreadable};

    int points = 0, imports_failed = 0;
    std::vector<std::string> wrong;
    for (unsigned n = 1;; ++n) {
        unsigned long start = 0;
        const Session_End end = play(defaults, [&] {
            start = mx_test::allocation_count();
            mx_test::fail_allocation(n);
        });
        if (mx_test::allocation_count() - start < n) break;
        ++points;
        const bool import_failed = !end.messages.empty();
        imports_failed += import_failed;
        const std::string found =
            differences(end, import_failed ? without_import : expected, initial_items());
        if (!found.empty()) wrong.push_back("allocation " + std::to_string(n) + ": " + found);
    }
    std::cout << "[ sweep    ] " << points << " host allocations, " << imports_failed
              << " of them Import's\n";
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    EXPECT_EQ(imports_failed, 1);
    EXPECT_GT(points, 2 * 31) << "each item's data object and its copy";
}

// Paper Config, the colour picker, Export and the file writes take no host storage: they work
// with none to be had. Import cannot take its text, and OK writes no item but still the file.
TEST_F(DialogSession, WithoutHostStorageOnlyImportAndTheItemsFail) {
    const Session_End without_import = play(
        defaults, [] {}, false);
    const Session_End end = play(defaults, [] { mx_test::fail_all_allocations(true); });
    mx_test::fail_all_allocations(false);
    EXPECT_TRUE(end.faults.empty()) << testing::PrintToString(end.faults);
    EXPECT_TRUE(end.first);
    EXPECT_EQ(end.messages, std::vector<std::wstring>{file_unreadable});
    EXPECT_TRUE(end.driver_file == without_import.driver_file);
    EXPECT_TRUE(end.exported == end.driver_file);
    EXPECT_EQ(end.items, initial_items());
}

struct Start {
    const char* name;
    bool valid;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class DialogSessionWrites : public DialogSession, public testing::WithParamInterface<Start> {};

// Each write in turn (the opening's presets over an invalid file, Import's installation, OK's
// text, Export's copy) comes short, or finds the disk full for it and every later write.
TEST_P(DialogSessionWrites, EveryFileWriteCutShortOrOnAFullDisk) {
    const std::string start = GetParam().valid ? defaults : invalid_text;
    const Session_End expected = play(start, [] {});
    ASSERT_TRUE(expected.faults.empty()) << expected.faults.front();
    // An invalid file brings the opening's message.
    const std::vector<std::wstring> messages = expected.messages;
    ASSERT_EQ(messages.size(), GetParam().valid ? 0u : 1u);
    // What the driver's file may hold after a failed write: what stood there, the presets the
    // opening wrote, the imported file, the text OK wrote.
    const std::vector<std::string> whole = {start, defaults, imported, expected.driver_file};

    int points = 0;
    std::vector<std::string> wrong;
    for (const auto fault : {win32_test::write_fault::short_write, win32_test::write_fault::disk_full})
        for (unsigned n = 1;; ++n) {
            unsigned long start_count = 0;
            const Session_End end = play(start, [&] {
                start_count = win32_test::file_writes();
                win32_test::fail_file_write(n, fault);
            });
            if (win32_test::file_writes() - start_count < n) break;
            ++points;
            std::string found;
            for (const std::string& f : end.faults) found += f + "; ";
            if (!end.first || end.second) found += "the openings ended otherwise; ";
            // A file left invalid is found so again by the second opening.
            std::vector<std::wstring> shown = messages;
            if (end.driver_file == invalid_text) shown.push_back(messages.front());
            if (end.messages != shown) found += "other messages; ";
            if (std::find(whole.begin(), whole.end(), end.driver_file) == whole.end())
                found +=
                    "the driver's file holds " + std::to_string(end.driver_file.size()) + " other bytes; ";
            if (end.exported != older_export && end.exported != end.driver_file)
                found += "the export holds " + std::to_string(end.exported.size()) + " other bytes; ";
            if (end.items != expected.items) found += "other items; ";
            if (!found.empty())
                wrong.push_back(
                    std::string(fault == win32_test::write_fault::disk_full ? "full disk" : "short") +
                    " at write " + std::to_string(n) + ": " + found);
        }
    std::cout << "[ sweep    ] " << points << " file writes faulted\n";
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    EXPECT_EQ(points, GetParam().valid ? 6 : 8);
}

INSTANTIATE_TEST_SUITE_P(Starts, DialogSessionWrites,
                         testing::Values(Start{"ValidFile", true}, Start{"InvalidFile", false}),
                         [](const testing::TestParamInfo<Start>& info) {
                             return std::string(info.param.name);
                         });

// The other process presses OK with one paper feed adjustment after another, while this one
// opens the dialog and cancels: no opening finds the file incorrect or resets it to the presets.
TEST_F(DialogSession, OpeningsWhileAnotherProcessPressesOkFindTheFileWhole) {
    std::ofstream(definitions(), std::ios::binary) << defaults;
    const pid_t other = fork();
    if (other == 0) {
        int status = 0;
        for (int round = 0; round < 20; ++round) {
            scripted_user::queue_dialog([&](dialog& user) {
                scripted_user::queue_dialog([&](dialog& details) {
                    if (!details.type(IDC_DETAIL_FEED_EDIT, std::to_wstring(round % 2 ? -12 : 12)) ||
                        !details.ok())
                        status = 1;
                });
                if (!user.click(IDC_PAPER_CONFIG_BUTTON) || !user.ok()) status = 1;
            });
            if (!definition->CustomConfigure(nullptr)) status = 1;
        }
        _exit(status);
    }
    int openings = 0, status = 0;
    for (bool done = false; !done;) {
        done = waitpid(other, &status, WNOHANG) == other;
        scripted_user::queue_dialog([](dialog& user) { user.cancel(); });
        definition->CustomConfigure(nullptr);
        ++openings;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::wstring> messages;
    for (const auto& box : win32_test::message_boxes()) messages.push_back(box.text);
    EXPECT_TRUE(messages.empty()) << messages.size() << " of " << openings << " openings";
    EXPECT_NE(read_text(definitions()).find("<feedoffset>-12</feedoffset>"), std::string::npos)
        << "the last OK's text";
}

}  // namespace
