// The scripted user's other modal runs: message boxes answered in turn, colour pickers, and file
// dialogs answered as the common dialog would answer.
#include <scripted_user.h>
#include <win32_test.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

TEST(ScriptedMessageBoxes, AreAnsweredInTurnAndLogged) {
    scripted_user::queue_message_box(IDNO);
    scripted_user::queue_message_box([](const win32_test::message_box_record& box) {
        EXPECT_EQ(box.text, L"second");
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"first", L"Question", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"second", L"Question", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"third", L"Question", MB_OK), IDOK);  // no script left
    EXPECT_EQ(win32_test::message_boxes().size(), 3u);
}

TEST(ScriptedMessageBoxes, DoNotTakeAnotherKindsScript) {
    scripted_user::queue_file_dialog_cancel();
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"Caption", MB_OK), IDOK);
    EXPECT_EQ(scripted_user::unplayed(), 1u);
    scripted_user::reset();
}

TEST(ScriptedColorPicker, AnswersTheIndexPickedOrOnCancelTheCurrentOneAndLogsEachRun) {
    scripted_user::color_picker_request request;
    request.current = 17;
    request.count = 256;
    scripted_user::queue_color_picker(200);
    scripted_user::queue_color_picker_cancel();
    EXPECT_EQ(scripted_user::play_color_picker(request), 200);
    EXPECT_EQ(scripted_user::play_color_picker(request), 17);
    EXPECT_EQ(scripted_user::play_color_picker(request), 17);  // no script: cancelled
    const auto shown = scripted_user::color_pickers();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].current, 17);
    EXPECT_EQ(shown[0].count, 256);
}

TEST(ScriptedColorPicker, DoesNotTakeAnotherKindsScript) {
    scripted_user::queue_file_dialog_cancel();
    scripted_user::color_picker_request request;
    request.current = 3;
    EXPECT_EQ(scripted_user::play_color_picker(request), 3);
    EXPECT_EQ(scripted_user::unplayed(), 1u);
    scripted_user::reset();
    EXPECT_TRUE(scripted_user::color_pickers().empty());
}

struct FileDialog : testing::Test {
    OPENFILENAMEW request() {
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = L"Advanced Definitions (korva4410.px_)\0*.px_\0";
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = MAX_PATH;
        ofn.lpstrInitialDir = L"c:\\";
        ofn.lpstrTitle = L"Select Folder";
        ofn.lpstrDefExt = L"px_";
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        return ofn;
    }
    wchar_t buffer[MAX_PATH] = L"korva4410.px_";
    wchar_t title[MAX_PATH] = L"";
};

TEST_F(FileDialog, WithoutScriptIsCancelledAndLogsTheRequest) {
    OPENFILENAMEW ofn = request();
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    const auto shown = scripted_user::file_dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].save);
    EXPECT_EQ(shown[0].title, L"Select Folder");
    EXPECT_EQ(shown[0].initial_folder, L"c:\\");
    EXPECT_EQ(shown[0].file_name, L"korva4410.px_");
    ASSERT_EQ(shown[0].filters.size(), 1u);
    EXPECT_EQ(shown[0].filters[0].second, L"*.px_");
    EXPECT_EQ(shown[0].flags, DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
}

TEST_F(FileDialog, ChosenPathComesBackWithItsPartsAndTheDefaultExtension) {
    scripted_user::queue_file_dialog(L"C:\\tmp\\copy");
    OPENFILENAMEW ofn = request();
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(buffer), L"C:\\tmp\\copy.px_");
    EXPECT_EQ(std::wstring(buffer + ofn.nFileOffset), L"copy.px_");
    EXPECT_EQ(std::wstring(buffer + ofn.nFileExtension), L"px_");
    EXPECT_EQ(std::wstring(title), L"copy.px_");
}

TEST_F(FileDialog, ExistingFileToOverwriteIsAskedAboutFirst) {
    const std::wstring existing =
        (std::filesystem::temp_directory_path() / ("overwrite-" + std::to_string(getpid()) + ".px_"))
            .wstring();
    FILE* f = _wfopen(existing.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    scripted_user::queue_file_dialog(existing);  // the question gets the default answer: not Yes
    OPENFILENAMEW ofn = request();
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    ASSERT_EQ(win32_test::message_boxes().size(), 1u);
    const std::wstring name = existing.substr(existing.find_last_of(L'/') + 1);
    EXPECT_EQ(win32_test::message_boxes()[0].text, name + L" already exists.\nDo you want to replace it?");

    scripted_user::queue_file_dialog(existing);
    scripted_user::queue_message_box(IDYES);
    ofn = request();
    EXPECT_TRUE(GetSaveFileNameW(&ofn));
    DeleteFileW(existing.c_str());
}

// What the dialog refuses, it says why; a scripted answer that it refuses is a problem of the
// script, and the dialog answers as cancelled. "{dir}" is a folder of the test's own, holding
// the file "Chosen.px_" and the folder "Sub".
struct Refusal_Case {
    const char* name;
    bool save;
    DWORD flags;
    std::wstring path;
    std::wstring refusal;  // empty: taken
};

void PrintTo(const Refusal_Case& c, std::ostream* os) { *os << c.name; }

class FileDialogInFolder : public FileDialog {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Sub");
        FILE* f = std::fopen((dir / "Chosen.px_").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::wstring in_dir(std::wstring text) const {
        for (size_t at = text.find(L"{dir}"); at != std::wstring::npos; at = text.find(L"{dir}"))
            text.replace(at, 5, dir.wstring());
        return text;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("file-dialog-" + std::to_string(getpid()));
};

class FileDialogRefusal : public FileDialogInFolder, public testing::WithParamInterface<Refusal_Case> {};

TEST_P(FileDialogRefusal, SaysWhyAndAnswersAsCancelled) {
    const Refusal_Case& c = GetParam();
    const std::wstring path = in_dir(c.path), refusal = in_dir(c.refusal);
    scripted_user::file_dialog_request asked;
    asked.save = c.save;
    asked.flags = c.flags;
    asked.default_extension = L"px_";
    asked.file_name = buffer;
    EXPECT_EQ(scripted_user::file_dialog_choose(asked, path).refusal, refusal);

    scripted_user::queue_file_dialog(path);
    OPENFILENAMEW ofn = request();
    ofn.Flags = c.flags;
    EXPECT_EQ(c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn), refusal.empty());
    if (!refusal.empty()) {
        ASSERT_EQ(scripted_user::problems().size(), 1u);
        EXPECT_EQ(scripted_user::problems()[0],
                  L"the file dialog \"Select Folder\" refused the scripted answer: " + refusal);
    }
    scripted_user::reset();
}

constexpr DWORD open_flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD save_flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogRefusal,
    testing::Values(
        Refusal_Case{"OpenMissingFile", false, open_flags, L"{dir}/missing.px_", L"there is no file {dir}/missing.px_ to open"},
        Refusal_Case{"OpenMissingFileWithTheDefaultExtension", false, open_flags, L"{dir}/missing",
                     L"there is no file {dir}/missing.px_ to open"},
        Refusal_Case{"OpenWithoutTheFlagTakesAnyName", false, OFN_HIDEREADONLY, L"{dir}/missing.px_", L""},
        Refusal_Case{"OpenAFileNamedInOtherLetterCase", false, open_flags, L"{dir}/CHOSEN.PX_", L""},
        Refusal_Case{"OpenAFolder", false, open_flags, L"{dir}/SUB", L"{dir}/SUB is a folder, not a file to open"},
        Refusal_Case{"OpenAFolderWithItsSeparator", false, OFN_HIDEREADONLY, L"{dir}/Sub/",
                     L"{dir}/Sub is a folder, not a file to open"},
        Refusal_Case{"SaveIntoMissingFolder", true, save_flags, L"{dir}/missing/korva4410.px_",
                     L"there is no folder {dir}/missing to save into"},
        Refusal_Case{"SaveIntoMissingFolderOfAWindowsPath", true, save_flags, L"C:\\no-such-folder\\korva4410.px_",
                     L"there is no folder C:\\no-such-folder to save into"},
        Refusal_Case{"SaveIntoAFileAsFolder", true, save_flags, L"{dir}/Chosen.px_/korva4410.px_",
                     L"there is no folder {dir}/Chosen.px_ to save into"},
        Refusal_Case{"SaveIntoAFolderNamedInOtherLetterCase", true, save_flags, L"{dir}/SUB/new.px_", L""},
        Refusal_Case{"SaveIntoTheRoot", true, save_flags, L"C:\\korva-no-such-file.px_", L""},
        Refusal_Case{"SaveIntoTheWorkingFolder", true, save_flags, L"korva-no-such-file.px_", L""}),
    [](const testing::TestParamInfo<Refusal_Case>& info) { return std::string(info.param.name); });

// A save dialog given a folder's name opens that folder and takes its proposed name there.
TEST_F(FileDialogInFolder, SaveGivenAFoldersNameSavesInItUnderTheProposedName) {
    const std::wstring folder = in_dir(L"{dir}/SUB");
    for (const std::wstring& typed : {folder, folder + L"/"}) {
        scripted_user::queue_file_dialog(typed);
        OPENFILENAMEW ofn = request();
        ASSERT_TRUE(GetSaveFileNameW(&ofn)) << scripted_user::problems().size();
        EXPECT_EQ(std::wstring(buffer), folder + L"/korva4410.px_");
        EXPECT_EQ(std::wstring(title), L"korva4410.px_");
        std::wcscpy(buffer, L"korva4410.px_");
    }
    std::wstring windows_folder = L"C:" + folder;
    std::replace(windows_folder.begin(), windows_folder.end(), L'/', L'\\');
    scripted_user::queue_file_dialog(windows_folder);
    OPENFILENAMEW ofn = request();
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(buffer), windows_folder + L"\\korva4410.px_");

    // Without a proposed name it waits for one.
    scripted_user::file_dialog_request asked;
    asked.save = true;
    asked.file_name = L"*.px_";
    EXPECT_EQ(scripted_user::file_dialog_choose(asked, folder).refusal,
              folder + L" is a folder, and the dialog proposes no name to save in it");
    scripted_user::reset();
}

TEST_F(FileDialog, TooSmallABufferIsReported) {
    scripted_user::queue_file_dialog(L"C:\\tmp\\a-rather-long-path.px_");
    OPENFILENAMEW ofn = request();
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
}

}  // namespace
