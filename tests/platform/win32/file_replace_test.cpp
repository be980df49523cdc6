// Moving and replacing files through the Windows functions (MoveFileExW, ReplaceFileW), and the
// test switch that makes writes to files come short or find the disk full.
#include <win32_test.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver_install.h"

namespace {

namespace fs = std::filesystem;

class Replacing : public testing::Test {
protected:
    std::wstring path(const std::string& name) const { return folder.wpath(name); }
    std::string contents(const std::string& name) const {
        std::ifstream in(folder.path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    mode_t mode(const std::string& name) const {
        struct stat st {};
        stat(folder.path(name).c_str(), &st);
        return st.st_mode & 0777;
    }
    test_support::Driver_Install folder;
};

TEST_F(Replacing, MoveReplacesOnlyWhenAskedTo) {
    folder.write_file("new", "new text");
    folder.write_file("old", "old text");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExW(path("new").c_str(), path("old").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(contents("old"), "old text");
    EXPECT_EQ(contents("new"), "new text");

    EXPECT_TRUE(MoveFileExW(path("new").c_str(), path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(contents("old"), "new text");
    EXPECT_FALSE(fs::exists(folder.path("new")));

    EXPECT_TRUE(MoveFileExW(path("old").c_str(), path("moved").c_str(), 0));
    EXPECT_EQ(contents("moved"), "new text");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExW(path("absent").c_str(), path("moved").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Replacing, ReplaceGivesTheNewFileTheOldOnesPermissions) {
    folder.write_file("old", "old text");
    folder.write_file("new", "new text");
    chmod(folder.path("old").c_str(), 0640);
    chmod(folder.path("new").c_str(), 0666);
    ASSERT_TRUE(ReplaceFileW(path("old").c_str(), path("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(contents("old"), "new text");
    EXPECT_EQ(mode("old"), 0640u);
    EXPECT_FALSE(fs::exists(folder.path("new")));
}

TEST_F(Replacing, ReplaceThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    folder.make_dir("kept");
    folder.write_file("kept/old", "old text");
    chmod(folder.path("kept/old").c_str(), 0640);
    fs::create_symlink("kept/old", folder.path("link"));
    folder.write_file("new", "new text");
    ASSERT_TRUE(ReplaceFileW(path("link").c_str(), path("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(fs::is_symlink(folder.path("link")));
    EXPECT_EQ(fs::read_symlink(folder.path("link")), "kept/old");
    EXPECT_EQ(contents("kept/old"), "new text");
    EXPECT_EQ(mode("kept/old"), 0640u);
    EXPECT_FALSE(fs::exists(folder.path("new")));
}

struct Refusal {
    const char* name;
    void (*prepare)(const test_support::Driver_Install& folder);
    DWORD error;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ReplaceRefusal : public Replacing, public testing::WithParamInterface<Refusal> {};

// Each leaves both files as they were.
TEST_P(ReplaceRefusal, LeavesBothFiles) {
    folder.write_file("new", "new text");
    GetParam().prepare(folder);
    const bool old_file = fs::is_regular_file(folder.path("old"));
    const std::string before = old_file ? contents("old") : "";
    SetLastError(0);
    EXPECT_FALSE(ReplaceFileW(path("old").c_str(), path("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(contents("new"), "new text");
    if (old_file) {
        EXPECT_EQ(contents("old"), before);
    }
    // A move over a read-only file or a folder is refused the same way.
    if (GetParam().error == ERROR_ACCESS_DENIED) {
        EXPECT_FALSE(MoveFileExW(path("new").c_str(), path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
    }
    chmod(folder.path("old").c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRefusal,
    testing::Values(Refusal{"NoFileToReplace", [](const test_support::Driver_Install&) {},
                            ERROR_FILE_NOT_FOUND},
                    Refusal{"ReadOnlyFile",
                            [](const test_support::Driver_Install& f) {
                                f.write_file("old", "kept");
                                chmod(f.path("old").c_str(), 0444);
                            },
                            ERROR_ACCESS_DENIED},
                    Refusal{"Folder", [](const test_support::Driver_Install& f) { f.make_dir("old"); },
                            ERROR_ACCESS_DENIED}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Replacing, ReplaceKeepsNoBackup) {
    folder.write_file("old", "old text");
    folder.write_file("new", "new text");
    SetLastError(0);
    EXPECT_FALSE(
        ReplaceFileW(path("old").c_str(), path("new").c_str(), path("backup").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(contents("old"), "old text");
}

// ---------------------------------------------------------------------------------------------
// The write switch
// ---------------------------------------------------------------------------------------------

class WriteFault : public Replacing {
protected:
    HANDLE create(const std::string& name) const {
        return CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
};

TEST_F(WriteFault, ShortWriteStoresHalfAndAnswersSuccessOnce) {
    HANDLE file = create("a");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const unsigned long before = win32_test::file_writes();
    win32_test::fail_file_write(2, win32_test::write_fault::short_write);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "1234", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
    EXPECT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 3u) << "the second write from the switch";
    EXPECT_TRUE(WriteFile(file, "xy", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    CloseHandle(file);
    EXPECT_EQ(contents("a"), "1234abcxy");
    EXPECT_EQ(win32_test::file_writes() - before, 3u);
}

TEST_F(WriteFault, FullDiskFailsTheWriteAndEveryLaterOneUntilCleared) {
    folder.write_file("src", std::string(100, 's'));
    folder.write_file("copy", "older");
    HANDLE file = create("a");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    win32_test::fail_file_write(1, win32_test::write_fault::disk_full);
    DWORD written = 99;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(WriteFile(file, "xy", 2, &written, nullptr));
    EXPECT_EQ(written, 0u);
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(path("src").c_str(), path("copy").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(contents("copy"), "") << "a copy over a file truncates it first, as on Windows";

    win32_test::fail_file_write(0, win32_test::write_fault::disk_full);
    EXPECT_TRUE(WriteFile(file, "xy", 2, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(contents("a"), "abcxy");
    EXPECT_TRUE(CopyFileW(path("src").c_str(), path("copy").c_str(), FALSE));
    EXPECT_EQ(contents("copy"), std::string(100, 's'));
}

TEST_F(WriteFault, ACopyContinuesAfterAShortWrite) {
    folder.write_file("src", std::string(100, 's'));
    win32_test::fail_file_write(1, win32_test::write_fault::short_write);
    EXPECT_TRUE(CopyFileW(path("src").c_str(), path("copy").c_str(), FALSE));
    EXPECT_EQ(contents("copy"), std::string(100, 's'));
}

}  // namespace
