// Share modes of CreateFileW as Windows keeps them: an open that conflicts with another open of
// the same file fails with a sharing violation and leaves the file as it was, in this process
// and across processes, for as long as the other open lasts and no longer.
#include <windows.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "paused_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <optional>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::Foreign_Lock;

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD share_r = FILE_SHARE_READ, share_w = FILE_SHARE_WRITE, share_rw = FILE_SHARE_READ | FILE_SHARE_WRITE;

class Sharing : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("w32share-" + std::to_string(random()));
        fs::create_directories(folder);
        std::ofstream(folder / "f.bin") << "what the file held";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::wstring path() const { return L"C:" + (folder / "f.bin").wstring(); }
    HANDLE open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) const {
        return CreateFileW(path().c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string contents() const {
        std::ifstream in(folder / "f.bin", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path folder;
};

struct Open {
    DWORD access, share;
};

struct Share_Case {
    const char* name;
    Open first, second;
    bool second_opens;
};

void PrintTo(const Share_Case& c, std::ostream* out) { *out << c.name; }

class SharingPairs : public Sharing, public testing::WithParamInterface<Share_Case> {};

TEST_P(SharingPairs, SecondOpenIsRefusedExactlyWhenTheTwoConflict) {
    const Share_Case& c = GetParam();
    HANDLE first = open(c.first.access, c.first.share);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open(c.second.access, c.second.share);
    if (c.second_opens) {
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
    } else {
        EXPECT_EQ(second, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharingPairs,
    testing::Values(
        Share_Case{"ReadersSharingReading", {R, share_r}, {R, share_r}, true},
        Share_Case{"WriterAfterAReaderThatDeniesWriting", {R, share_r}, {W, share_rw}, false},
        Share_Case{"ReaderAfterAWriterItDoesNotShareWith", {W, share_r}, {R, share_r}, false},
        Share_Case{"ReaderSharingWithAWriter", {W, share_r}, {R, share_rw}, true},
        Share_Case{"WritersSharingEverything", {RW, share_rw}, {RW, share_rw}, true},
        Share_Case{"WriterAfterAWriterThatSharesOnlyReading", {RW, share_r}, {RW, share_rw}, false},
        Share_Case{"ReaderAfterAWriterThatSharesOnlyReading", {RW, share_r}, {R, share_rw}, true},
        Share_Case{"WriterAfterAWriterThatSharesOnlyWriting", {W, share_w}, {W, share_w}, true},
        Share_Case{"ReaderAfterAnOpenThatSharesNothing", {R, 0}, {R, share_rw}, false},
        Share_Case{"WriterAfterAReaderThatSharesReadingAndWriting", {R, share_rw}, {W, share_rw}, true},
        // As on Windows, an open for neither reading nor writing is not checked and checks nobody.
        Share_Case{"NoAccessAfterAnOpenThatSharesNothing", {RW, 0}, {0, 0}, true},
        Share_Case{"ReaderThatSharesNothingAfterAnOpenWithoutAccess", {0, 0}, {R, 0}, true}),
    testing::PrintToStringParamName());

TEST_F(Sharing, RefusedCreationLeavesTheFileAsItWas) {
    HANDLE reader = open(R, share_r);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    for (DWORD disposition : {DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING), DWORD(OPEN_ALWAYS)}) {
        EXPECT_EQ(open(RW, share_rw, disposition), INVALID_HANDLE_VALUE) << disposition;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(contents(), "what the file held") << disposition;
    }
    CloseHandle(reader);
    // Allowed, the creation cuts the file.
    HANDLE writer = open(RW, share_r, CREATE_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(contents(), "");
    CloseHandle(writer);
}

TEST_F(Sharing, ClosingTheConflictingOpenAllowsTheNext) {
    HANDLE writer = open(RW, share_r);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(W, share_rw), INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    HANDLE next = open(W, share_rw);
    EXPECT_NE(next, INVALID_HANDLE_VALUE);
    CloseHandle(next);
}

// Per-process locks would go with any descriptor of the file that closes: the share mode of an
// open outlives the other opens of the file, also those made without CreateFileW.
TEST_F(Sharing, ShareModeOutlivesOtherOpensOfTheFile) {
    HANDLE writer = open(RW, share_r);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    HANDLE reader = open(R, share_rw);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    { std::ifstream plain(folder / "f.bin"); }
    EXPECT_EQ(open(W, share_rw), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(writer);
}

TEST_F(Sharing, WriteOnlyOpenKeepsItsShareMode) {
    HANDLE writer = open(W, share_r);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(RW, share_rw), INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writer, "new", 3, &written, nullptr));
    CloseHandle(writer);
    HANDLE next = open(RW, share_rw);
    EXPECT_NE(next, INVALID_HANDLE_VALUE);
    CloseHandle(next);
}

TEST(SharingDevices, DevicesHaveNoShareModes) {
    HANDLE first = CreateFileW(L"/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE second = CreateFileW(L"/dev/null", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(first);
    CloseHandle(second);
}

// ---------------------------------------------------------------------------------------------
// Two processes
// ---------------------------------------------------------------------------------------------

class SharingProcesses : public Sharing {
protected:
    // Far beyond the moment an open waits on another program's lock, even on a loaded machine.
    static constexpr std::chrono::seconds bound{30};
    // What the same open answers in another process: 0 when it opened, else its error;
    // ran_out_of_time when it has not answered within the bound (it waits on a lock).
    int other_process_opens(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) const {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        const pid_t child = fork();
        if (child == 0) {
            HANDLE h = open(access, share, disposition);
            _exit(h == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0);
        }
        return child < 0 ? -1 : test_support::wait_within(child, deadline);
    }
};

TEST_F(SharingProcesses, AnotherProcessIsRefusedWhileTheOpenLasts) {
    HANDLE writer = open(RW, share_r, CREATE_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, "spooled", 7, &written, nullptr));
    EXPECT_EQ(other_process_opens(RW, share_r, CREATE_ALWAYS), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(contents(), "spooled");
    EXPECT_EQ(other_process_opens(R, share_rw), 0) << "reading is shared";
    CloseHandle(writer);
    EXPECT_EQ(other_process_opens(RW, share_r, CREATE_ALWAYS), 0);
    EXPECT_EQ(contents(), "");
}

TEST_F(SharingProcesses, AnOpenOfAnotherProcessRefusesThisOneUntilItCloses) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        HANDLE reader = open(R, share_r);
        const char opened = reader != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!write(ready[1], &opened, 1);
        char go;
        (void)!read(release[0], &go, 1);
        CloseHandle(reader);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');
    EXPECT_EQ(open(RW, share_rw, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(contents(), "what the file held");
    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    HANDLE writer = open(RW, share_rw, CREATE_ALWAYS);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

// ---------------------------------------------------------------------------------------------
// Locks of other programs
// ---------------------------------------------------------------------------------------------

struct Foreign_Case {
    const char* name;
    Foreign_Lock lock;
    bool marks_kept;  // a record lock over the whole file hides the marks (or leaves no room for them)
};

void PrintTo(const Foreign_Case& c, std::ostream* out) { *out << c.name; }

class SharingBesideForeignLocks : public SharingProcesses, public testing::WithParamInterface<Foreign_Case> {
protected:
    void SetUp() override {
        SharingProcesses::SetUp();
        held.emplace((folder / "f.bin").string(), GetParam().lock);
        ASSERT_TRUE(held->held());
    }
    void TearDown() override {
        held.reset();
        SharingProcesses::TearDown();
    }
    // Expects another process's open to answer so; false when it did not answer, so that the
    // test ends there.
    bool answers(int expected, DWORD access, DWORD share, DWORD disposition) const {
        const int answer = other_process_opens(access, share, disposition);
        if (answer == test_support::ran_out_of_time) {
            ADD_FAILURE() << "the open still waited after " << bound.count() << " s";
            return false;
        }
        EXPECT_EQ(answer, expected);
        return true;
    }

    std::optional<test_support::Lock_Held_Elsewhere> held;
};

TEST_P(SharingBesideForeignLocks, OpensGoOnAndKeepTheirShareModes) {
    // A reader as the dialog opens the definitions file; a writer as the copies file is created.
    ASSERT_TRUE(answers(0, R, share_r | FILE_SHARE_DELETE, OPEN_EXISTING));
    ASSERT_TRUE(answers(0, RW, share_r, CREATE_ALWAYS));
    if (!GetParam().marks_kept) return;
    // The writer too opens in a process of its own, which is ended if it waits.
    test_support::Paused_Child writer([&](const test_support::Paused_Child::Pause& pause) {
        pause(open(RW, share_r, CREATE_ALWAYS) == INVALID_HANDLE_VALUE ? "refused" : "open");
        return 0;
    });
    ASSERT_EQ(writer.paused_with(bound), "open") << "the writer did not answer within " << bound.count() << " s";
    ASSERT_TRUE(answers(ERROR_SHARING_VIOLATION, RW, share_r, CREATE_ALWAYS));
    // Reading is shared.
    EXPECT_TRUE(answers(0, R, share_rw, OPEN_EXISTING));
}

INSTANTIATE_TEST_SUITE_P(Locks, SharingBesideForeignLocks,
                         testing::Values(Foreign_Case{"SharedFlock", Foreign_Lock::flock_shared, true},
                                         Foreign_Case{"ExclusiveFlock", Foreign_Lock::flock_exclusive, true},
                                         Foreign_Case{"RecordLockForReading", Foreign_Lock::record_read, false},
                                         Foreign_Case{"RecordLockForWriting", Foreign_Lock::record_write, false}),
                         testing::PrintToStringParamName());

// Two processes opening at once, each denying the other: never both open.
TEST_F(SharingProcesses, OfTwoConflictingOpensAtOnceNeverBothStay) {
    for (int round = 0; round < 20; ++round) {
        // One byte each on go starts the opens; hold's end closing lets them go.
        int go[2], hold[2], results[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(hold), 0);
        ASSERT_EQ(pipe(results), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = fork();
            if (child == 0) {
                close(go[1]);
                close(hold[1]);
                char start;
                (void)!read(go[0], &start, 1);
                HANDLE h = open(RW, 0, OPEN_EXISTING);
                (void)!write(results[1], h != INVALID_HANDLE_VALUE ? "o" : "r", 1);
                char end;
                (void)!read(hold[0], &end, 1);  // keeps its open until the pipe closes
                _exit(0);
            }
        }
        (void)!write(go[1], "ss", 2);
        char answers[2] = {};
        ASSERT_EQ(read(results[0], &answers[0], 1), 1);
        ASSERT_EQ(read(results[0], &answers[1], 1), 1);
        EXPECT_FALSE(answers[0] == 'o' && answers[1] == 'o') << "round " << round;
        close(hold[1]);
        for (pid_t child : children) waitpid(child, nullptr, 0);
        for (int fd : {go[0], go[1], hold[0], results[0], results[1]}) close(fd);
    }
}

}  // namespace
