// Windows paths: splitting and making them with the C runtime's rules, their mapping to Linux
// paths, and names found in any letter case.
#include <windows.h>
#include <win32_platform.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct split_case {
    const char* name;
    const wchar_t* path;
    const wchar_t* drive;
    const wchar_t* dir;
    const wchar_t* fname;
    const wchar_t* ext;
};

void PrintTo(const split_case& c, std::ostream* os) { *os << c.name; }

class SplitPath : public testing::TestWithParam<split_case> {};

TEST_P(SplitPath, GivesDriveFolderNameAndExtension) {
    const split_case& c = GetParam();
    wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _wsplitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);

    ASSERT_EQ(
        _wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT),
        0);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, SplitPath,
    testing::Values(
        split_case{"full_windows_path", L"C:\\Apps\\Host\\host.exe", L"C:", L"\\Apps\\Host\\",
                   L"host", L".exe"},
        split_case{"both_separators", L"c:/plots\\sub/out.plt", L"c:", L"/plots\\sub/", L"out",
                   L".plt"},
        split_case{"folder_only", L"C:\\plots\\", L"C:", L"\\plots\\", L"", L""},
        split_case{"no_extension", L"C:\\drivers\\korva", L"C:", L"\\drivers\\", L"korva", L""},
        split_case{"dot_in_folder_name", L"C:\\d.x\\korva", L"C:", L"\\d.x\\", L"korva", L""},
        split_case{"two_dots", L"C:\\d.x\\archive.tar.gz", L"C:", L"\\d.x\\", L"archive.tar",
                   L".gz"},
        split_case{"relative_folder", L"drivers\\korva.mqx", L"", L"drivers\\", L"korva", L".mqx"},
        split_case{"file_only", L"korva.DRC", L"", L"", L"korva", L".DRC"},
        split_case{"drive_relative", L"C:korva.mqx", L"C:", L"", L"korva", L".mqx"},
        split_case{"linux_path", L"/build/host/drivers/a.mqx", L"", L"/build/host/drivers/", L"a",
                   L".mqx"},
        split_case{"dot_file", L"\\folder\\.hidden", L"", L"\\folder\\", L"", L".hidden"},
        split_case{"trailing_dot", L"name.", L"", L"", L"name", L"."},
        split_case{"empty", L"", L"", L"", L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitPathOutputs, AnyOutputMayBeNull) {
    wchar_t dir[_MAX_DIR];
    _wsplitpath(L"C:\\Apps\\Host\\host.exe", nullptr, dir, nullptr, nullptr);
    EXPECT_STREQ(dir, L"\\Apps\\Host\\");
}

TEST(SplitPathSecure, RefusesTooSmallBuffersAndClearsTheOutputs) {
    wchar_t drive[_MAX_DRIVE], dir[4], fname[_MAX_FNAME], ext[_MAX_EXT];
    EXPECT_EQ(_wsplitpath_s(L"C:\\Apps\\host.exe", drive, _MAX_DRIVE, dir, 4, fname, _MAX_FNAME,
                            ext, _MAX_EXT),
              ERANGE);
    EXPECT_STREQ(drive, L"");
    EXPECT_STREQ(fname, L"");
    EXPECT_EQ(_wsplitpath_s(nullptr, drive, _MAX_DRIVE, nullptr, 0, nullptr, 0, nullptr, 0),
              EINVAL);
    EXPECT_EQ(_wsplitpath_s(L"a.b", drive, 0, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

// A path whose folder part (with both backslashes) has `length` characters.
std::wstring path_with_folder(std::size_t length) {
    return L"C:\\" + std::wstring(length - 2, L'd') + L"\\host.exe";
}

TEST(SplitPathSecure, KeepsAFolderLongerThanMaxDirWholeInABufferThatHoldsIt) {
    const std::wstring path = path_with_folder(300);
    std::wstring dir(301, L'#');
    wchar_t fname[_MAX_FNAME];
    ASSERT_EQ(_wsplitpath_s(path.c_str(), nullptr, 0, &dir[0], dir.size(), fname, _MAX_FNAME, nullptr, 0), 0);
    EXPECT_EQ(std::wstring(dir.c_str()), path.substr(2, 300));
    EXPECT_STREQ(fname, L"host");
    EXPECT_EQ(_wsplitpath_s(path.c_str(), nullptr, 0, &dir[0], 300, nullptr, 0, nullptr, 0), ERANGE);
}

TEST(SplitPathFixedBuffers, TakeAFolderOfMaxDirMinusOneCharacters) {
    const std::wstring path = path_with_folder(_MAX_DIR - 1);
    wchar_t dir[_MAX_DIR];
    _wsplitpath(path.c_str(), nullptr, dir, nullptr, nullptr);
    EXPECT_EQ(std::wstring(dir), path.substr(2, _MAX_DIR - 1));
}

// The real function would overrun the caller's buffer; the stand-in stops rather than cut.
TEST(SplitPathFixedBuffersDeathTest, StopTheProgramOnALongerFolder) {
    const std::wstring path = path_with_folder(_MAX_DIR);
    wchar_t dir[_MAX_DIR];
    EXPECT_DEATH(_wsplitpath(path.c_str(), nullptr, dir, nullptr, nullptr),
                 "_wsplitpath: the folder of .* has 256 characters, more than 255");
}

struct make_case {
    const char* name;
    const wchar_t* drive;
    const wchar_t* dir;
    const wchar_t* fname;
    const wchar_t* ext;
    const wchar_t* path;
};

void PrintTo(const make_case& c, std::ostream* os) { *os << c.name; }

class MakePath : public testing::TestWithParam<make_case> {};

TEST_P(MakePath, JoinsThePartsWithTheMissingSeparators) {
    const make_case& c = GetParam();
    wchar_t path[_MAX_PATH];
    _wmakepath(path, c.drive, c.dir, c.fname, c.ext);
    EXPECT_STREQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MakePath,
    testing::Values(make_case{"all_parts", L"C:", L"\\Apps\\Host\\", L"host", L".exe",
                              L"C:\\Apps\\Host\\host.exe"},
                    make_case{"separators_added", L"C", L"\\Apps\\Host", L"host", L"exe",
                              L"C:\\Apps\\Host\\host.exe"},
                    make_case{"linux_folder", L"", L"/build/drivers/", L"korva", L".DRC",
                              L"/build/drivers/korva.DRC"},
                    make_case{"name_only", nullptr, nullptr, L"korva", nullptr, L"korva"},
                    make_case{"folder_only", L"C:", L"\\plots\\", L"", L"", L"C:\\plots\\"}),
    [](const auto& info) { return std::string(info.param.name); });

struct map_case {
    const char* name;
    const wchar_t* windows;
    const char* linux_path;
};

void PrintTo(const map_case& c, std::ostream* os) { *os << c.name; }

class MapPath : public testing::TestWithParam<map_case> {};

TEST_P(MapPath, TurnsBackslashesAndDropsTheDrive) {
    EXPECT_EQ(win32_platform::map_path(GetParam().windows), GetParam().linux_path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MapPath,
    testing::Values(map_case{"drive_and_backslash", L"c:\\x", "/x"},
                    map_case{"drive_relative", L"C:x", "x"},
                    map_case{"program_folder", L"C:\\Apps\\Host\\drv\\K_RJOB12.DLL",
                             "/Apps/Host/drv/K_RJOB12.DLL"},
                    map_case{"mixed_separators", L"/build/host/drv\\K_RJOB12.DLL",
                             "/build/host/drv/K_RJOB12.DLL"},
                    map_case{"relative", L"drv\\a.dll", "drv/a.dll"},
                    map_case{"root_folder", L"\\DPIA_directory", "/DPIA_directory"},
                    map_case{"non_ascii", L"C:\\M\u00FCnchen\\\u20AC.txt",
                             "/M\xC3\xBCnchen/\xE2\x82\xAC.txt"},
                    map_case{"empty", L"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Names in any letter case, as Windows finds them. "{dir}" is a folder of the test's own that
// holds the folder "bk3" with the file "Korva.px_", the folder "\u00dcber", and the folder "Mixed"
// with "NAME.txt", "Name.txt" and "name.txt" (names that only a case-sensitive system can hold).
struct lookup_case {
    const char* name;
    const wchar_t* windows;
    const char* found;
};

void PrintTo(const lookup_case& c, std::ostream* os) { *os << c.name; }

class FindInAnyCase : public testing::TestWithParam<lookup_case> {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(dir() / "bk3");
        std::filesystem::create_directories(dir() / "Mixed");
        std::filesystem::create_directories(dir() /
                                            "\xC3\x9C"
                                            "ber");
        for (const char* file : {"bk3/Korva.px_", "Mixed/NAME.txt", "Mixed/Name.txt", "Mixed/name.txt"})
            std::ofstream(dir() / file) << "x";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir()); }
    static std::filesystem::path dir() {
        return std::filesystem::temp_directory_path() / ("any-case-" + std::to_string(getpid()));
    }
    template <class Text>
    static Text in_dir(Text text, const Text& folder) {
        const Text mark{'{', 'd', 'i', 'r', '}'};
        for (size_t at = text.find(mark); at != Text::npos; at = text.find(mark))
            text.replace(at, mark.size(), folder);
        return text;
    }
};

TEST_P(FindInAnyCase, MapsEachNameToTheOneThatExists) {
    const std::wstring windows = in_dir<std::wstring>(GetParam().windows, dir().wstring());
    EXPECT_EQ(win32_platform::map_path(windows.c_str()),
              in_dir<std::string>(GetParam().found, dir().string()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindInAnyCase,
    testing::Values(
        lookup_case{"exact", L"{dir}/bk3/Korva.px_", "{dir}/bk3/Korva.px_"},
        lookup_case{"other_case_with_a_drive", L"C:{dir}\\BK3\\KORVA.PX_", "{dir}/bk3/Korva.px_"},
        lookup_case{"exact_one_of_several_wins", L"{dir}/MIXED/Name.txt", "{dir}/Mixed/Name.txt"},
        lookup_case{"exact_lower_case_one_wins", L"{dir}/mixed/name.txt", "{dir}/Mixed/name.txt"},
        lookup_case{"several_without_an_exact_one_give_the_first_in_byte_order", L"{dir}/Mixed/nAmE.TXT",
                    "{dir}/Mixed/NAME.txt"},
        lookup_case{"beyond_ascii", L"{dir}/\u00fcBER",
                    "{dir}/\xC3\x9C"
                    "ber"},
        lookup_case{"missing_in_any_case_stays_as_given", L"{dir}/Bk9/korva.px_", "{dir}/Bk9/korva.px_"},
        lookup_case{"new_file_in_a_folder_of_other_case", L"{dir}/BK3/New.PX_", "{dir}/bk3/New.PX_"},
        lookup_case{"existing_names_after_a_missing_one_stay_as_given", L"{dir}/no/BK3", "{dir}/no/BK3"},
        lookup_case{"folder_with_its_separator", L"{dir}\\BK3\\", "{dir}/bk3/"},
        lookup_case{"file_as_a_folder", L"{dir}/BK3/korva.PX_/x", "{dir}/bk3/Korva.px_/x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
