// The scripted user's other modal runs: message boxes answered in turn, colour pickers, and file
// dialogs answered as the common dialog would answer.
#include <scripted_user.h>
#include <win32_test.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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
    scripted_user::queue_file_dialog(L"C:\\export\\copy");
    OPENFILENAMEW ofn = request();
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(buffer), L"C:\\export\\copy.px_");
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

TEST_F(FileDialog, OpenDialogOnlyTakesAFileThatExists) {
    scripted_user::queue_file_dialog(L"/no/such/folder/korva4410.px_");
    OPENFILENAMEW ofn = request();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(scripted_user::problems().size(), 1u);
    scripted_user::reset();
}

TEST_F(FileDialog, TooSmallABufferIsReported) {
    scripted_user::queue_file_dialog(L"C:\\a\\rather\\long\\path.px_");
    OPENFILENAMEW ofn = request();
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
}

}  // namespace
