// A file that CreateFileW creates (CREATE_NEW) stays marked as its writer's after its handle is
// closed, while the writer copies into it, until the process deletes it, moves it or puts it in
// another file's place, or ends; a sweep removes only files that no writer marks, also when the
// writer runs in another PID namespace.
#include <new_file_marks.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "driver_install.h"
#include "paused_child.h"

namespace {

namespace fs = std::filesystem;
using test_support::Paused_Child;
using win32_platform::remove_if_abandoned;

class NewFileMark : public testing::Test {
protected:
    std::wstring wpath(const std::string& name) const { return folder.wpath(name); }
    std::string path(const std::string& name) const { return folder.path(name); }
    // Creates the file as the definitions file's writer does, writes into it and closes the handle.
    bool create_and_close(const std::string& name, DWORD access = GENERIC_WRITE) const {
        HANDLE file = CreateFileW(wpath(name).c_str(), access, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, "part", 4, &written, nullptr) && written == 4;
        return CloseHandle(file) && ok;
    }
    test_support::Driver_Install folder;
};

struct Release_Case {
    const char* name;
    // Does to the new file "x.new" what ends the writer's claim on it; true when it succeeded.
    std::function<bool(const test_support::Driver_Install& folder)> release;
};

void PrintTo(const Release_Case& c, std::ostream* os) { *os << c.name; }

class NewFileRelease : public NewFileMark, public testing::WithParamInterface<Release_Case> {};

// A second name of the file ("seen") shows whether the mark went with the operation.
TEST_P(NewFileRelease, KeepsTheMarkUntilTheFileIsDeletedMovedOrInPlace) {
    folder.write_file("target", "old text");
    folder.write_file("source", "copied text");
    ASSERT_TRUE(create_and_close("x.new"));
    ASSERT_EQ(link(path("x.new").c_str(), path("seen").c_str()), 0);
    EXPECT_FALSE(remove_if_abandoned(path("x.new")));
    // A copy into the file keeps it marked.
    ASSERT_TRUE(CopyFileW(wpath("source").c_str(), wpath("x.new").c_str(), FALSE));
    EXPECT_FALSE(remove_if_abandoned(path("seen")));
    // A replacement that fails leaves the file the writer's.
    EXPECT_FALSE(ReplaceFileW(wpath("absent").c_str(), wpath("x.new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(remove_if_abandoned(path("seen")));

    ASSERT_TRUE(GetParam().release(folder));
    EXPECT_TRUE(remove_if_abandoned(path("seen")));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NewFileRelease,
    testing::Values(Release_Case{"Delete", [](const test_support::Driver_Install& f) { return DeleteFileW(f.wpath("x.new").c_str()); }},
                    Release_Case{"Move",
                                 [](const test_support::Driver_Install& f) {
                                     return MoveFileExW(f.wpath("x.new").c_str(),
                                                        f.wpath("moved").c_str(), 0);
                                 }},
                    Release_Case{"MoveOverAnother",
                                 [](const test_support::Driver_Install& f) {
                                     return MoveFileExW(f.wpath("x.new").c_str(),
                                                        f.wpath("target").c_str(), MOVEFILE_REPLACE_EXISTING);
                                 }},
                    Release_Case{"Replace",
                                 [](const test_support::Driver_Install& f) {
                                     return ReplaceFileW(f.wpath("target").c_str(), f.wpath("x.new").c_str(),
                                                         nullptr, 0, nullptr, nullptr);
                                 }}),
    [](const testing::TestParamInfo<Release_Case>& info) { return std::string(info.param.name); });

TEST_F(NewFileMark, TheMarkGoesWithAKilledWriter) {
    Paused_Child writer([&](const Paused_Child::Pause& pause) {
        if (!create_and_close("x.new")) return 1;
        pause("created");
        return 0;
    });
    ASSERT_EQ(writer.paused_with(), "created");
    EXPECT_FALSE(remove_if_abandoned(path("x.new")));
    writer.kill();
    EXPECT_TRUE(remove_if_abandoned(path("x.new")));
    EXPECT_FALSE(fs::exists(path("x.new")));
}

TEST_F(NewFileMark, AWriterInAnotherPidNamespaceKeepsItsFile) {
    folder.write_file("target", "old text");
    Paused_Child writer = Paused_Child::in_new_pid_namespace(
        [&](const Paused_Child::Pause& pause) {
            if (!create_and_close("x.new")) return 1;
            pause("created");
            return ReplaceFileW(wpath("target").c_str(), wpath("x.new").c_str(), nullptr, 0, nullptr, nullptr) ? 0 : 2;
        },
        test_support::gone_process());
    const std::string paused = writer.paused_with();
    if (!writer.refused().empty()) GTEST_SKIP() << writer.refused();
    ASSERT_EQ(paused, "created");
    EXPECT_FALSE(remove_if_abandoned(path("x.new")));
    EXPECT_EQ(writer.resume(), 0);
    EXPECT_EQ(test_support::read_file(path("target")), "part");
}

// Opened for reading too, the closed handle's share mode goes with it: only the mark stays.
TEST_F(NewFileMark, TheHandlesShareModeGoesWithTheHandle) {
    ASSERT_TRUE(create_and_close("x.new", GENERIC_READ | GENERIC_WRITE));
    HANDLE again = CreateFileW(wpath("x.new").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << GetLastError();
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
    EXPECT_FALSE(remove_if_abandoned(path("x.new")));
}

// A umask that leaves out the owner's permissions does not keep the creator from its new file.
TEST_F(NewFileMark, CreatedAndWrittenWhateverTheUmask) {
    const mode_t before = umask(0277);
    const bool created = create_and_close("x.new");
    umask(before);
    ASSERT_TRUE(created) << GetLastError();
    struct stat st {};
    ASSERT_EQ(stat(path("x.new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(test_support::read_file(path("x.new")), "part");
    EXPECT_FALSE(remove_if_abandoned(path("x.new")));
    EXPECT_TRUE(DeleteFileW(wpath("x.new").c_str()));
}

std::size_t open_descriptors() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// New files removed by other means than DeleteFileW leave no descriptor behind for long.
TEST_F(NewFileMark, FilesRemovedByOtherMeansAreLetGo) {
    ASSERT_TRUE(create_and_close("first.new"));
    fs::remove(path("first.new"));
    const std::size_t before = open_descriptors();
    for (int round = 0; round < 20; ++round) {
        const std::string name = "x" + std::to_string(round) + ".new";
        ASSERT_TRUE(create_and_close(name));
        fs::remove(path(name));
    }
    EXPECT_LE(open_descriptors(), before);
}

}  // namespace
