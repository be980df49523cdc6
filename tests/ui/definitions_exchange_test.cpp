// Export and Import of the advanced definitions in the custom-properties dialog: the file
// dialogs they ask, their refusals with the messages, the copies, and what an imported file
// loads into the dialog and leaves for OK, Cancel and the next opening.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <scripted_user.h>
#include <win32_test.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>

#include "custom_settings_fixture.h"
#include "definitions_fixture.h"
#include "driver_install.h"
#include "driver_module_ids.h"
#include "shared_tables.h"

namespace {

using custom_settings_fixture::file_text;
using custom_settings_fixture::write_file;
using scripted_user::dialog;
namespace fs = std::filesystem;

// Caption that every refusal box must carry; expect_only_message compares it on the one box shown.
const std::wstring caption = L"Custom Properties Error";
// Description of the single filter that both file dialogs must offer, paired with the pattern
// "*.px_".
const std::wstring filter_description = L"Advanced Definitions (korva4410.px_)";

// settings_exported is zeroed in SetUp and in TearDown, so no test inherits another's OK. Export
// is refused while the flag is 0, as the first test shows, and an OK of the dialog sets it to 1.
class DefinitionsExchange : public custom_settings_fixture::Dialog_Test {
protected:
    void SetUp() override {
        Dialog_Test::SetUp();
        settings_exported = 0;
    }
    void TearDown() override {
        settings_exported = 0;
        Dialog_Test::TearDown();
    }
    std::wstring wide(const fs::path& path) { return path.wstring(); }
    // The one message box shown, from the dialog, with the stop icon.
    void expect_only_message(HWND window, const std::wstring& text) {
        const auto boxes = win32_test::message_boxes();
        // ASSERT ends only this helper when the count is wrong, so boxes[0] is never read from an
        // empty list; the calling test still records the failure.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].owner, window);
        // The whole style is compared, so a box with any icon or button other than stop and OK
        // fails.
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONSTOP | MB_OK));
    }
    // The one file dialog asked, owned by the dialog, in the root of drive C, showing the
    // definitions files.
    static void expect_one_file_dialog(bool save, HWND owner, const std::wstring& title,
                                       const std::wstring& name, DWORD flags) {
        const auto asked = scripted_user::file_dialogs();
        // Asserted first so that asked[0] exists before any field of it is read.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].save, save);
        EXPECT_EQ(asked[0].owner, owner);
        EXPECT_EQ(asked[0].title, title);
        EXPECT_EQ(asked[0].file_name, name);
        // The fixed starting folder is expected no matter which folder the user picked before.
        EXPECT_EQ(asked[0].initial_folder, L"c:\\");
        EXPECT_EQ(asked[0].default_extension, L"px_");
        ASSERT_EQ(asked[0].filters.size(), 1u);
        EXPECT_EQ(asked[0].filters[0].first, filter_description);
        EXPECT_EQ(asked[0].filters[0].second, L"*.px_");
        // Checked as a mask: the listed flags must be set, and the dialog may set others besides.
        EXPECT_EQ(asked[0].flags & flags, flags);
    }
    // The default text with one value of one block changed.
    static std::string with_value(std::string text, const std::string& paper, int resolution, int block,
                                  const std::string& element, const std::string& value) {
        // Each search starts at the previous match, narrowing from paper to resolution, then
        // block, then element. For ("bond", 360, 0, "gamma", "2") it finds "<bond>", then the next
        // "<dpi360>", then "<blackink0>", then "<gamma>".
        const std::size_t paper_at = text.find("<" + paper + ">");
        // Any resolution other than 360 selects the dpi720 section.
        const std::size_t resolution_at = text.find(resolution == 360 ? "<dpi360>" : "<dpi720>", paper_at);
        const std::size_t block_at = text.find("<blackink" + std::to_string(block) + ">", resolution_at);
        // The +2 covers the '<' and '>' of the open tag, so open points at the first byte of the
        // value.
        const std::size_t open = text.find("<" + element + ">", block_at) + element.size() + 2;
        const std::size_t close = text.find("</" + element + ">", open);
        // Only the content between the tags is replaced; the tags and the rest of the text stay
        // byte for byte.
        return text.replace(open, close - open, value);
    }

    // Scratch folder whose paths the scripted file dialogs return and in which exports land.
    test_support::Driver_Install folder;
};

// ---------------------------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------------------------

TEST_F(DefinitionsExchange, ExportBeforeAnyOkOnlyShowsWhyNot) {
    HWND window = nullptr;
    run([&](dialog& user) {
        // The window handle exists only while the script runs, so it is kept for the checks made
        // after run returns.
        window = user.window();
        ASSERT_TRUE(user.click(IDC_EXPORT));
    });
    expect_only_message(
        window,
        L"You cannot export until the Custom Properties settings have been set.\n\nPush the OK "
        L"button to close Custom Properties,\nthen re-open Custom Properties to export.");
    // The refusal comes before any file dialog is asked.
    EXPECT_TRUE(scripted_user::file_dialogs().empty());
}

TEST_F(DefinitionsExchange, ExportAfterOkCopiesTheFileUnderItsOwnNameIntoTheFolderChosen) {
    // A first opening closed with OK sets the export flag, which the assertion below confirms.
    run([&](dialog& user) { user.ok(); });
    ASSERT_EQ(settings_exported, 1);
    // An earlier export already stands there; the copy must overwrite it, as the comparison below
    // shows.
    folder.write_file("korva4410.px_", "an older export");
    HWND window = nullptr;
    // A fresh dialog on the same definition acts as the next opening after that OK.
    CDlgCustomSettings second(definition.definition, &parent);
    run(second, [&](dialog& user) {
        window = user.window();
        // The user types a different name; only the folder of that path is used, and the copy
        // keeps the name korva4410.px_.
        scripted_user::queue_file_dialog(test_support::widen(folder.path("typed-name.px_")));
        ASSERT_TRUE(user.click(IDC_EXPORT));
    });
    EXPECT_TRUE(file_text(folder.path("korva4410.px_")) ==
                file_text(custom_settings_fixture::definitions_file()));
    EXPECT_FALSE(fs::exists(folder.path("typed-name.px_")));
    EXPECT_TRUE(win32_test::message_boxes().empty());

    // The save dialog offers korva4410.px_ as its file name and asks before overwriting an
    // existing file.
    expect_one_file_dialog(true, window, L"Select Folder", L"korva4410.px_",
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

TEST_F(DefinitionsExchange, ExportIntoTheDriversFolderWrittenInOtherLetterCaseIsRefused) {
    // Set by hand so that Export gets past the refusal for unset settings.
    settings_exported = 1;
    std::wstring upper = module_directory;  // set by the opening; read in the script
    HWND window = nullptr;
    const std::string before = "the driver's own file";
    run([&](dialog& user) {
        window = user.window();
        // Read again inside the script, once the dialog has opened and set module_directory.
        upper = module_directory;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
        // Guarantees that the path holds letters, so the upper-case form really differs and the
        // letter-case comparison is exercised.
        ASSERT_NE(upper, std::wstring(module_directory));
        // Written while the dialog is open, so before is the exact text the refused export must
        // leave in place.
        write_file(custom_settings_fixture::definitions_file(), before);
        scripted_user::queue_file_dialog(upper + L"korva4410.px_");
        // The save dialog finds the driver's file under the other letter case and asks first.
        scripted_user::queue_message_box(IDYES);
        ASSERT_TRUE(user.click(IDC_EXPORT));
    });
    const auto boxes = win32_test::message_boxes();
    // Two boxes in order: the save dialog's overwrite question, then the refusal, which therefore
    // comes only after the file dialog has closed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"korva4410.px_ already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[1].text, L"The selected folder cannot be used for export.");
    EXPECT_EQ(boxes[1].owner, window);
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_ICONSTOP | MB_OK));
    EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == before);
}

TEST_F(DefinitionsExchange, ExportCancelledInTheFileDialogCopiesNothing) {
    settings_exported = 1;
    run([&](dialog& user) {
        scripted_user::queue_file_dialog_cancel();
        ASSERT_TRUE(user.click(IDC_EXPORT));
    });
    EXPECT_EQ(scripted_user::file_dialogs().size(), 1u);
    EXPECT_TRUE(win32_test::message_boxes().empty());
    // The dialog closes by Cancel when a script does not call ok.
    EXPECT_EQ(settings_exported, 0);  // the Cancel that ended the dialog
}

// ---------------------------------------------------------------------------------------------
// Import: refusals
// ---------------------------------------------------------------------------------------------

struct Refusal_Case {
    const char* name;
    const char* file_name;  // in a folder of its own; empty: the driver's file in upper case
    const char* content;    // "LOCKED": a valid file that another open holds without sharing it;
                            // "FIFO": a FIFO; "DEVICE": a link to /dev/zero
    const wchar_t* message;
};

// Lets gtest print a failing case by its name rather than by the struct's raw bytes.
void PrintTo(const Refusal_Case& c, std::ostream* os) { *os << c.name; }

class ImportRefused : public DefinitionsExchange, public testing::WithParamInterface<Refusal_Case> {};

TEST_P(ImportRefused, ShowsWhyAndLeavesTheFileTheSectionsAndTheDialog) {
    const Refusal_Case& c = GetParam();
    const std::string valid = definitions_fixture::golden_defaults();
    const std::string content = c.content;
    // VALID and LOCKED files carry gamma 2 in bond at 360 dpi, block 0. An import that wrongly
    // went through would therefore show up in the gamma checks and in the section check at the
    // end. Other contents are written as they stand.
    const std::string imported =
        content == "VALID" || content == "LOCKED" ? with_value(valid, "bond", 360, 0, "gamma", "2") : content;
    fs::path chosen;
    // An empty file_name picks the driver's own file. Its upper-case name on Windows reaches the
    // very file Import would overwrite.
    if (*c.file_name == '\0') {
        // The driver's own file, named in other letter case: the same file, as on Windows.
        chosen = custom_settings_fixture::definitions_file().parent_path() / "KORVA4410.PX_";
    } else if (content == "FIFO") {
        chosen = folder.path(c.file_name);
        // A FIFO with no writer attached: reading it would wait and never reach end of file.
        ASSERT_EQ(mkfifo(chosen.c_str(), 0644), 0);
    } else if (content == "DEVICE") {
        chosen = folder.path(c.file_name);
        // A link to /dev/zero, a device that yields zeros without end.
        fs::create_symlink("/dev/zero", chosen);
    } else {
        chosen = folder.path(c.file_name);
        write_file(chosen, imported);
    }
    // Another program's open that shares nothing: Import's read is refused, whoever runs it.
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (content == "LOCKED") {
        // Share mode 0 lets no other open read the file until holder is closed.
        holder = CreateFileW(chosen.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    HWND window = nullptr;
    std::string before;
    run([&](dialog& user) {
        window = user.window();
        // Taken inside the script, so before is the installed text as the opening left it.
        before = file_text(custom_settings_fixture::definitions_file());
        // Captured before the click, so the checks below prove the refusal loaded nothing into the
        // dialog.
        const int gamma = d.m_gamma, feed_offset = current_feed_offset;
        scripted_user::queue_file_dialog(chosen.wstring());
        ASSERT_TRUE(user.click(IDC_IMPORT));
        EXPECT_EQ(d.m_gamma, gamma);
        EXPECT_EQ(user.selection(IDC_GAMMA), gamma);
        EXPECT_EQ(current_feed_offset, feed_offset);
    });
    // Closed only after run returns, so the lock held through the whole import attempt.
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    expect_only_message(window, c.message);
    EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == before);
    EXPECT_TRUE(definitions_fixture::holds_the_presets(definitions_fixture::read_blocks(before)));
    AdvancedValues values{};
    // Paper 0 at 360 dpi, block 0, is the bond block the VALID and LOCKED texts changed. A result
    // of 1 means the section was read.
    ASSERT_EQ(load_ink_values(0, 360.0f, 0, values), 1);
    EXPECT_EQ(values.gamma, 1);  // the section holds the presets still
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefused,
    testing::Values(
        Refusal_Case{"DriversOwnFileInOtherLetterCase", "", "VALID", L"You cannot import the selected file."},
        Refusal_Case{"ValidFileUnderAnotherName", "copy of korva4410.px_", "VALID",
                     L"You cannot import this kind of file."},
        Refusal_Case{"FileThatCannotBeRead", "korva4410.px_", "LOCKED", L"The selected file cannot be read."},
        Refusal_Case{"Fifo", "korva4410.px_", "FIFO", L"The selected file cannot be read."},
        Refusal_Case{"Device", "korva4410.px_", "DEVICE", L"The selected file cannot be read."},
        Refusal_Case{"EmptyFile", "korva4410.px_", "", L"Contents of the selected file are incorrect."},
        Refusal_Case{"FileWithoutTheRoot", "korva4410.px_", "<bond><dpi360></dpi360></bond>",
                     L"Contents of the selected file are incorrect."}),
    [](const testing::TestParamInfo<Refusal_Case>& info) { return std::string(info.param.name); });

TEST_F(DefinitionsExchange, ImportOfAFileLongerThanTheOpeningReadsIsRefusedAsIncorrect) {
    // Valid by its elements, but the next opening could not hold it and would put the presets in
    // its place.
    std::string text = definitions_fixture::golden_defaults();
    // The padded text is exactly definitions_text_capacity bytes long. If the capacity were 1000
    // bytes and the defaults 900, 100 blanks would be appended.
    text.append(definitions_text_capacity - text.size(), ' ');
    // The text passes validation, so the refusal below rests only on its length.
    ASSERT_EQ(validate_definitions(text), 1);
    folder.write_file("korva4410.px_", text);
    HWND window = nullptr;
    run([&](dialog& user) {
        window = user.window();
        scripted_user::queue_file_dialog(test_support::widen(folder.path("korva4410.px_")));
        ASSERT_TRUE(user.click(IDC_IMPORT));
    });
    expect_only_message(window, L"Contents of the selected file are incorrect.");
    // The installed file is still the untouched default text.
    EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) ==
                definitions_fixture::golden_defaults());
}

TEST_F(DefinitionsExchange, ImportCancelledInTheFileDialogDoesNothing) {
    HWND window = nullptr;
    run([&](dialog& user) {
        window = user.window();
        scripted_user::queue_file_dialog_cancel();
        ASSERT_TRUE(user.click(IDC_IMPORT));
    });
    // The open dialog offers "*.px_" as its file name and requires the chosen file to exist.
    expect_one_file_dialog(false, window, L"Select Advanced Definitions File to Import", L"*.px_",
                           OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

// ---------------------------------------------------------------------------------------------
// Import: a valid file
// ---------------------------------------------------------------------------------------------

// The papers in reverse order, the values spread over lines and indented with tabs: the same
// definitions in another form.
std::string reordered(const std::string& text) {
    // The root ends with CRLF while the papers below are joined by LF, mixing both line endings.
    std::string out = "<korva>\r\n";
    // Paper elements are copied last to first, each with its tags, followed by an empty line.
    for (auto paper = paper_elements.rbegin(); paper != paper_elements.rend(); ++paper)
        out += definitions_fixture::element_text(text, *paper) + "\n\n";
    // Every pair of adjoining tags is split onto a new tab-indented line, for example
    // "</gamma><bothway>" becomes "</gamma>\n\t<bothway>". The values themselves stay as they
    // were.
    out = definitions_fixture::replace_all(out, "><", ">\n\t<");
    return out + "</korva>";
}

TEST_F(DefinitionsExchange, ValidFileInAnotherFormIsInstalledByteForByteAndLoadedIntoTheDialog) {
    // Paper 1, option 1 at 720 dpi: the block the dialog works on.
    listed(item_paper_kind, 1);
    listed(item_cartridge, 1);
    listed(items_720.gamma, 0);
    listed(items_720.feed_offset, 0);
    definition.select(test_support::entry_rgb, test_support::at_720);
    std::string text = definitions_fixture::golden_defaults();
    text = with_value(text, "heavymatte", 720, 1, "gamma", "2");
    text = with_value(text, "heavymatte", 720, 1, "bothway", "1");
    text = with_value(text, "heavymatte", 720, 1, "inkdensity", "-12");
    text = with_value(text, "heavymatte", 720, 1, "delaytime", "7");
    text = with_value(text, "heavymatte", 720, 1, "feedoffset", "33");
    text = with_value(text, "heavymatte", 720, 1, "vacuum", "3");
    text = with_value(text, "heavymatte", 720, 1, "adjustmode", "2");
    text = with_value(text, "heavymatte", 720, 1, "paperthick", "9");
    // ShineFilm at 360 dpi is not shown by the dialog; it is checked below through load_ink_values
    // for paper 11.
    text = with_value(text, "ShineFilm", 360, 2, "feedoffset", "-44");
    const std::string imported = reordered(text);
    ASSERT_EQ(validate_definitions(imported), 1);
    folder.write_file("korva4410.px_", imported);

    // Import must leave the flag as it found it, and the check inside the script compares against
    // this value.
    const int exported_before = settings_exported = 1;
    run([&](dialog& user) {
        // Both-way printing is off before the import, so the checked box afterwards comes from the
        // file.
        EXPECT_FALSE(user.checked(IDC_BIDIRECTIONAL));
        scripted_user::queue_file_dialog(test_support::widen(folder.path("korva4410.px_")));
        ASSERT_TRUE(user.click(IDC_IMPORT));
        // Installed at once on Import, before OK, in the reordered form exactly as read.
        EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == imported);
        EXPECT_EQ(d.m_gamma, 2);
        EXPECT_EQ(user.selection(IDC_GAMMA), 2);
        EXPECT_EQ(d.m_bothway, 1);
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        EXPECT_EQ(current_ink_density, -12);
        EXPECT_EQ(current_delay_time, 7);
        EXPECT_EQ(current_feed_offset, 33);
        EXPECT_EQ(current_vacuum, 3);
        EXPECT_EQ(current_cut_method, 2);
        EXPECT_EQ(current_paper_thickness, 9);
        EXPECT_EQ(settings_exported, exported_before);  // Import leaves the export flag
        AdvancedValues values{};
        // Paper 11, option 2 at 360 dpi is the ShineFilm block whose feed offset was set to -44.
        ASSERT_EQ(load_ink_values(11, 360.0f, 2, values), 1);
        EXPECT_EQ(values.feedoffset, -44);
        user.ok();
    });
    EXPECT_TRUE(win32_test::message_boxes().empty());
    // OK stores the imported gamma and feed offset into the items of the 720 dpi block.
    EXPECT_EQ(stored(items_720.gamma), 2);
    EXPECT_EQ(stored(items_720.feed_offset), 33);
    // OK writes the file in the system's own form again.
    EXPECT_EQ(definitions_fixture::read_blocks(file_text(custom_settings_fixture::definitions_file())),
              definitions_fixture::read_blocks(imported));
    EXPECT_FALSE(file_text(custom_settings_fixture::definitions_file()) == imported);
}

TEST_F(DefinitionsExchange, ImportTakesTheFileNameWithoutRegardToCase) {
    const std::string imported =
        with_value(definitions_fixture::golden_defaults(), "bond", 360, 0, "feedoffset", "-21");
    // Only the name's letter case differs from korva4410.px_; contrast ValidFileUnderAnotherName,
    // which is refused.
    folder.write_file("KORVA4410.PX_", imported);
    run([&](dialog& user) {
        scripted_user::queue_file_dialog(test_support::widen(folder.path("KORVA4410.PX_")));
        ASSERT_TRUE(user.click(IDC_IMPORT));
        EXPECT_EQ(current_feed_offset, -21);
    });
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == imported);
}

// The chosen file changes once Import has read and checked it, at the first file opened after it
// (where the installation begins): into other valid definitions, or into a text that is none.
// What was read and checked is installed and loaded; the later text reaches neither.
TEST_F(DefinitionsExchange, ImportInstallsTheTextItReadAndCheckedNotWhatTheFileHoldsLater) {
    const std::string golden = definitions_fixture::golden_defaults();
    const std::string read = with_value(golden, "bond", 360, 0, "feedoffset", "-21");
    // One valid text with another feed offset and one text that is not the definitions at all.
    const std::string later_texts[] = {with_value(golden, "bond", 360, 0, "feedoffset", "17"),
                                       "<korva>not the definitions</korva>"};
    const std::wstring chosen = test_support::widen(folder.path("korva4410.px_"));
    // The destructor clears the observer even when an ASSERT leaves the test early, so no later
    // test runs with it.
    struct Observer_Reset {
        ~Observer_Reset() { win32_test::set_file_open_observer(nullptr); }
    } reset;
    for (const std::string& later : later_texts) {
        // The chosen file is restored at the start of each round, because the previous round
        // overwrote it.
        folder.write_file("korva4410.px_", read);
        bool chosen_opened = false, changed = false;
        // Called at each file open. The rewrite happens at the first open after the chosen file's,
        // and only once, because changed stops any later rewrite.
        win32_test::set_file_open_observer([&](const std::wstring& path, DWORD, DWORD) {
            if (changed) return;
            if (chosen_opened) {
                write_file(folder.path("korva4410.px_"), later);
                changed = true;
            }
            // Updated after the check, so the open of the chosen file itself does not trigger the
            // rewrite.
            chosen_opened = chosen_opened || path == chosen;
        });
        run([&](dialog& user) {
            scripted_user::queue_file_dialog(chosen);
            ASSERT_TRUE(user.click(IDC_IMPORT));
            EXPECT_EQ(current_feed_offset, -21);
        });
        win32_test::set_file_open_observer(nullptr);
        // Without a later open the file would never change, and the round would prove nothing.
        ASSERT_TRUE(changed) << "no file was opened after the chosen one";
        EXPECT_EQ(file_text(folder.path("korva4410.px_")), later);
        EXPECT_TRUE(win32_test::message_boxes().empty());
        // The installed file holds the text read before the change, whether the later text is
        // valid or not.
        EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == read);
        AdvancedValues values{};
        ASSERT_EQ(load_ink_values(0, 360.0f, 0, values), 1);
        EXPECT_EQ(values.feedoffset, -21);
        // Cleared so that the next round's empty check counts only its own boxes.
        win32_test::clear_message_boxes();
    }
}

TEST_F(DefinitionsExchange, ImportThenCancelKeepsTheItemsButTheNextOpeningReadsTheImportedFile) {
    // The stored 360 dpi feed-offset item is 4, which Cancel must keep.
    listed(items_360.feed_offset, 4);
    const std::string imported =
        with_value(definitions_fixture::golden_defaults(), "bond", 360, 0, "feedoffset", "-60");
    folder.write_file("korva4410.px_", imported);
    run([&](dialog& user) {
        scripted_user::queue_file_dialog(test_support::widen(folder.path("korva4410.px_")));
        ASSERT_TRUE(user.click(IDC_IMPORT));
        EXPECT_EQ(current_feed_offset, -60);
        // Cancel ends the dialog after the import has already installed the file.
        user.cancel();
    });
    // Cancel stores nothing, so the item keeps its 4.
    EXPECT_EQ(stored(items_360.feed_offset), 4);
    // Yet the installed file stays the imported one, because Import wrote it at once.
    EXPECT_TRUE(file_text(custom_settings_fixture::definitions_file()) == imported);

    CDlgCustomSettings next(definition.definition, &parent);
    run(next, [&](dialog&) {
        EXPECT_EQ(current_feed_offset, 4);  // the item, not the preset
        AdvancedValues values{};
        ASSERT_EQ(load_ink_values(0, 360.0f, 0, values), 1);
        // The section the next opening read holds the imported -60, even though the dialog shows
        // the item.
        EXPECT_EQ(values.feedoffset, -60);
    });
    EXPECT_TRUE(win32_test::message_boxes().empty());
}

// Imported values are taken unchecked; the lists and the check box show what they can, and the
// next opening reads the stored items without reaching outside its tables.
struct Odd_Values_Case {
    const char* name;
    // Written verbatim into bond at 360 dpi, block 0, and parsed with stoi for the checks.
    const char* gamma;
    const char* bothway;
};

void PrintTo(const Odd_Values_Case& c, std::ostream* os) { *os << c.name; }

class ImportOfOddValues : public DefinitionsExchange, public testing::WithParamInterface<Odd_Values_Case> {};

TEST_P(ImportOfOddValues, ReachTheDialogUncheckedAndKeepTheCheckBox) {
    const Odd_Values_Case& c = GetParam();
    // Items gamma 1 and both-sides 1 make the opening check the box, which the first assertion
    // confirms.
    listed(items_360.gamma, 1);
    listed(items_360.both_side, 1);
    std::string text = definitions_fixture::golden_defaults();
    text = with_value(text, "bond", 360, 0, "gamma", c.gamma);
    text = with_value(text, "bond", 360, 0, "bothway", c.bothway);
    folder.write_file("korva4410.px_", text);
    const int gamma = std::stoi(c.gamma), bothway = std::stoi(c.bothway);
    run([&](dialog& user) {
        ASSERT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        scripted_user::queue_file_dialog(test_support::widen(folder.path("korva4410.px_")));
        ASSERT_TRUE(user.click(IDC_IMPORT));
        EXPECT_EQ(d.m_gamma, gamma);
        EXPECT_EQ(d.m_bothway, bothway);
        // CB_ERR: no entry of the gamma list matches the imported value.
        EXPECT_EQ(user.selection(IDC_GAMMA), CB_ERR);
        // The box keeps the state the opening gave it, even though bothway now holds an odd value.
        EXPECT_TRUE(user.checked(IDC_BIDIRECTIONAL));
        user.ok();
    });
    // OK stores the raw imported values into the items, unchanged.
    EXPECT_EQ(stored(items_360.gamma), gamma);
    EXPECT_EQ(stored(items_360.both_side), bothway);

    CDlgCustomSettings next(definition.definition, &parent);
    run(next, [&](dialog& user) {
        EXPECT_EQ(next.m_gamma, gamma);
        EXPECT_EQ(user.selection(IDC_GAMMA), CB_ERR);
        // At the next opening none of these stored bothway values checks the box.
        EXPECT_FALSE(user.checked(IDC_BIDIRECTIONAL));
        // The list still has its three entries; the odd stored value added none.
        EXPECT_EQ(user.entries(IDC_GAMMA).size(), 3u);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportOfOddValues,
                         testing::Values(Odd_Values_Case{"GammaAboveTheList", "3", "2"},
                                         Odd_Values_Case{"GammaNegative", "-2", "-1"},
                                         Odd_Values_Case{"Extremes", "2147483647", "-2147483648"}),
                         [](const testing::TestParamInfo<Odd_Values_Case>& info) {
                             // Names each instantiated case by its name field.
                             return std::string(info.param.name);
                         });

}  // namespace
