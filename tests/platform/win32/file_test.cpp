// Files through the Windows functions: creation dispositions, reading and writing, the file
// pointer, the size, handles, attributes, what a handle tells of its file, copying, deleting and
// the current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh temporary folder per test, given both as Linux path and as Windows path ("C:\...").
class Files : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("w32files-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::wstring windows_path(const std::string& name) const {
        std::wstring path = L"C:" + (folder / name).wstring();
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        return path;
    }
    std::string contents(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path folder;
};

TEST_F(Files, CreateWriteReopenAndRead) {
    HANDLE out = CreateFileW(windows_path("a.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u) << "a new file";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    ASSERT_TRUE(CloseHandle(out));
    EXPECT_EQ(contents("a.bin"), "hello world");

    HANDLE in = CreateFileW(windows_path("a.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char buffer[32] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 11u);
    EXPECT_STREQ(buffer, "hello world");
    ASSERT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u) << "end of file reads nothing and succeeds";
    CloseHandle(in);
}

TEST_F(Files, DispositionsOnExistingAndMissingFiles) {
    std::ofstream(folder / "old.txt") << "old contents";

    HANDLE h = CreateFileW(windows_path("old.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(h);
    EXPECT_EQ(contents("old.txt"), "") << "CREATE_ALWAYS truncates";

    std::ofstream(folder / "kept.txt") << "kept";
    h = CreateFileW(windows_path("kept.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(h);
    EXPECT_EQ(contents("kept.txt"), "kept");

    h = CreateFileW(windows_path("new.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(folder / "new.txt"));

    SetLastError(0);
    EXPECT_EQ(CreateFileW(windows_path("missing.txt").c_str(), GENERIC_READ, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(CreateFileW(windows_path("no_folder\\x.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                          CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, FilePointerMovesFromEachOriginAndRefusesNegativePositions) {
    std::ofstream(folder / "p.bin") << "0123456789";
    HANDLE h = CreateFileW(windows_path("p.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char c = 0;
    DWORD read = 0;
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
    ReadFile(h, &c, 1, &read, nullptr);
    EXPECT_EQ(c, '3');
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    ReadFile(h, &c, 1, &read, nullptr);
    EXPECT_EQ(c, '9');

    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 4, &high, FILE_BEGIN), 4u);
    EXPECT_EQ(high, 0);

    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u) << "position unchanged";
    CloseHandle(h);
}

TEST_F(Files, SizeIsTheWholeFileWhateverThePointer) {
    std::ofstream(folder / "s.bin") << "0123456789";
    HANDLE h = CreateFileW(windows_path("s.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);
    DWORD written = 0;
    SetFilePointer(h, 0, nullptr, FILE_END);
    WriteFile(h, "ab", 2, &written, nullptr);
    EXPECT_EQ(GetFileSize(h, nullptr), 12u) << "a write is seen at once";
    CloseHandle(h);

    SetLastError(0);
    EXPECT_EQ(GetFileSize(h, &high), INVALID_FILE_SIZE) << "a closed handle";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Files, SizeOfFourGibibytesAndMoreHasItsHighPart) {
    std::ofstream(folder / "big.bin") << "x";
    fs::resize_file(folder / "big.bin", (std::uintmax_t(1) << 32) + 100);  // sparse: no disk used
    HANDLE h = CreateFileW(windows_path("big.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(h, &high), 100u);
    EXPECT_EQ(high, 1u);
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(h, &information));
    EXPECT_EQ(information.nFileSizeHigh, 1u);
    EXPECT_EQ(information.nFileSizeLow, 100u);
    CloseHandle(h);
}

// What GetFileInformationByHandle tells of the file a path opens.
BY_HANDLE_FILE_INFORMATION information_of(const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION information{};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(GetFileInformationByHandle(h, &information));
    CloseHandle(h);
    return information;
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

TEST_F(Files, InformationNamesTheFileWhicheverNameOpensItAndNotAFileRenamedIntoItsPlace) {
    std::ofstream(folder / "a.bin") << "12345";
    std::ofstream(folder / "other.bin") << "54321";
    fs::create_hard_link(folder / "a.bin", folder / "b.bin");
    const BY_HANDLE_FILE_INFORMATION a = information_of(windows_path("a.bin"));
    const BY_HANDLE_FILE_INFORMATION b = information_of(windows_path("b.bin"));
    const BY_HANDLE_FILE_INFORMATION other = information_of(windows_path("other.bin"));
    EXPECT_TRUE(same_file(a, b));
    EXPECT_FALSE(same_file(a, other));
    EXPECT_EQ(a.dwVolumeSerialNumber, other.dwVolumeSerialNumber) << "one folder, one volume";
    EXPECT_EQ(a.nNumberOfLinks, 2u);
    EXPECT_EQ(other.nNumberOfLinks, 1u);
    EXPECT_EQ(a.nFileSizeHigh, 0u);
    EXPECT_EQ(a.nFileSizeLow, 5u);
    // The file index is the whole file serial number.
    struct stat st {};
    ASSERT_EQ(stat((folder / "a.bin").c_str(), &st), 0);
    EXPECT_EQ(std::uint64_t(a.nFileIndexHigh) << 32 | a.nFileIndexLow, std::uint64_t(st.st_ino));

    // Another file of the same length renamed over it is another file.
    fs::rename(folder / "other.bin", folder / "a.bin");
    const BY_HANDLE_FILE_INFORMATION renamed = information_of(windows_path("a.bin"));
    EXPECT_FALSE(same_file(renamed, a));
    EXPECT_TRUE(same_file(renamed, other));
}

TEST_F(Files, InformationGivesAttributesAndTimesAsWindowsCountsThem) {
    std::ofstream(folder / "kept.bin") << "x";
    std::ofstream(folder / "open.bin") << "x";
    ASSERT_EQ(chmod((folder / "kept.bin").c_str(), 0444), 0);
    // Accessed at 2000-01-01 00:00:00.5 UTC, written at 1970-01-01 00:00:01 UTC.
    const struct timespec times[2] = {{946684800, 500000000}, {1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / "open.bin").c_str(), times, 0), 0);

    EXPECT_EQ(information_of(windows_path("kept.bin")).dwFileAttributes,
              DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    const BY_HANDLE_FILE_INFORMATION open = information_of(windows_path("open.bin"));
    EXPECT_EQ(open.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // 100-nanosecond intervals since 1601-01-01; Linux keeps no creation time.
    auto intervals = [](const FILETIME& t) { return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    EXPECT_EQ(intervals(open.ftLastAccessTime), 125911584005000000u);
    EXPECT_EQ(intervals(open.ftLastWriteTime), 116444736010000000u);
    EXPECT_EQ(intervals(open.ftCreationTime), 0u);
}

TEST_F(Files, InformationOfAPipeFailsAndOfADeviceIsGiven) {
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    HANDLE pipe = CreateFileW(windows_path("pipe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    SetLastError(0);
    EXPECT_FALSE(GetFileInformationByHandle(pipe, &information));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    CloseHandle(pipe);

    HANDLE device = CreateFileW(L"/dev/null", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(GetFileInformationByHandle(device, &information));
    EXPECT_EQ(information.nFileSizeLow, 0u);
    CloseHandle(device);

    SetLastError(0);
    EXPECT_FALSE(GetFileInformationByHandle(device, &information)) << "a closed handle";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Files, ClosedHandlesAreRefused) {
    HANDLE h = CreateFileW(windows_path("h.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(h));
    DWORD written = 0;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(Files, AttributesOfFilesFoldersAndAbsentPaths) {
    std::ofstream(folder / "f.txt") << "x";
    EXPECT_EQ(GetFileAttributesW(windows_path("f.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(GetFileAttributesW(windows_path("f.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(windows_path("").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(windows_path("absent.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// Opening for reading never waits for a FIFO's writer, as Windows opens a pipe at once; the file
// type tells a file from a device or a pipe.
TEST_F(Files, ReadOpenOfAFifoDoesNotWaitAndTheTypeTellsFilesDevicesAndPipes) {
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::ofstream(folder / "file") << "text";
    const std::pair<std::wstring, DWORD> cases[] = {
        {windows_path("file"), FILE_TYPE_DISK}, {windows_path("pipe"), FILE_TYPE_PIPE}, {L"/dev/null", FILE_TYPE_CHAR}};
    for (const auto& c : cases) {
        HANDLE file = CreateFileW(c.first.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileType(file), c.second);
        CloseHandle(file);
    }
    EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Copying from a FIFO without a writer does not wait either: there is nothing to copy.
    EXPECT_TRUE(CopyFileW(windows_path("pipe").c_str(), windows_path("copy").c_str(), FALSE));
    EXPECT_EQ(contents("copy"), "");
}

TEST_F(Files, CopyHonoursFailIfExistsAndDeleteRemoves) {
    std::ofstream(folder / "src.txt") << "source text";
    std::ofstream(folder / "dst.txt") << "older";

    SetLastError(0);
    EXPECT_FALSE(CopyFileW(windows_path("src.txt").c_str(), windows_path("dst.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(contents("dst.txt"), "older");

    EXPECT_TRUE(CopyFileW(windows_path("src.txt").c_str(), windows_path("dst.txt").c_str(), FALSE));
    EXPECT_EQ(contents("dst.txt"), "source text");

    EXPECT_TRUE(DeleteFileW(windows_path("dst.txt").c_str()));
    EXPECT_FALSE(fs::exists(folder / "dst.txt"));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(windows_path("dst.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(
        CopyFileW(windows_path("absent.txt").c_str(), windows_path("x.txt").c_str(), FALSE));
}

TEST_F(Files, WfopenMapsThePathAndIgnoresTextMode) {
    FILE* f = _wfopen(windows_path("w.txt").c_str(), L"wt");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(contents("w.txt"), "line\n");
    EXPECT_EQ(_wfopen(windows_path("absent.txt").c_str(), L"rb"), nullptr);
}

// Every file function finds a name in any letter case, and a new file goes into the folder that
// exists under its real name, keeping its own name as given.
TEST_F(Files, NamesAreFoundInAnyLetterCase) {
    fs::create_directories(folder / "Sub");
    std::ofstream(folder / "Sub" / "Data.txt") << "data";

    EXPECT_NE(GetFileAttributesW(windows_path("SUB\\DATA.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(windows_path("sub").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    HANDLE in = CreateFileW(windows_path("sub\\data.TXT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "data");
    CloseHandle(in);

    HANDLE out = CreateFileW(windows_path("SUB\\New.Txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    CloseHandle(out);
    EXPECT_TRUE(fs::exists(folder / "Sub" / "New.Txt"));
    EXPECT_FALSE(fs::exists(folder / "SUB"));

    EXPECT_TRUE(CopyFileW(windows_path("SUB\\DATA.txt").c_str(), windows_path("sub\\copy.txt").c_str(), TRUE));
    EXPECT_EQ(contents("Sub/copy.txt"), "data");
    // Replacing a file in other letter case replaces that file: no second one beside it.
    EXPECT_TRUE(MoveFileExW(windows_path("SUB\\COPY.TXT").c_str(), windows_path("sub\\new.txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(contents("Sub/New.Txt"), "data");
    EXPECT_FALSE(fs::exists(folder / "Sub" / "copy.txt"));
    EXPECT_FALSE(fs::exists(folder / "Sub" / "new.txt"));
    EXPECT_TRUE(DeleteFileW(windows_path("sub\\NEW.TXT").c_str()));
    EXPECT_FALSE(fs::exists(folder / "Sub" / "New.Txt"));

    // A folder that exists in no letter case is a missing path.
    SetLastError(0);
    EXPECT_EQ(CreateFileW(windows_path("Other\\New.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST(CurrentDirectory, AnswersLengthOrNeededSizeLikeWindows) {
    const std::wstring cwd = fs::current_path().wstring();
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    EXPECT_EQ(needed, cwd.size() + 1);
    std::wstring buffer(needed, L'#');
    EXPECT_EQ(GetCurrentDirectoryW(needed, &buffer[0]), cwd.size());
    EXPECT_EQ(buffer.c_str(), cwd);
    EXPECT_EQ(GetCurrentDirectoryW(needed - 1, &buffer[0]), needed) << "too small: the size needed";
}

}  // namespace
