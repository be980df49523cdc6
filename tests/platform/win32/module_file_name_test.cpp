// GetModuleFileNameW's buffer rules at the lengths that matter: the fixture is copied into a
// folder chosen so that its full path has the wanted length, loaded, and asked for its name.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "win32_fixture_paths.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder holding a copy of the bare fixture under a path of exactly `length`
// characters; removed again at the end.
class module_copy {
public:
    explicit module_copy(size_t length) {
        std::random_device random;
        m_root = fs::temp_directory_path() / ("w32-" + std::to_string(random()));
        const std::string file_name = "/fixture_bare.dll";
        const size_t fixed = m_root.string().size() + 1 + file_name.size();
        if (length < fixed + 1) throw std::runtime_error("temporary folder too long");
        const fs::path folder = m_root / std::string(length - fixed, 'd');
        fs::create_directories(folder);
        m_path = folder.string() + file_name;
        fs::copy_file(fixture_file("fixture_bare.dll"), m_path);
    }
    ~module_copy() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    fs::path m_root;
    std::string m_path;
};

struct name_case {
    size_t path_length;
    DWORD buffer_size;
    DWORD answer;
    bool cut;  // the path did not fit: size-1 characters, a zero, and ERROR_INSUFFICIENT_BUFFER
};

void PrintTo(const name_case& c, std::ostream* os) {
    *os << "path of " << c.path_length << " in a buffer of " << c.buffer_size;
}

class GetModuleFileNameLength : public testing::TestWithParam<name_case> {};

TEST_P(GetModuleFileNameLength, CopiesWhatFitsAndAnswersLikeWindows) {
    const name_case& c = GetParam();
    module_copy copy(c.path_length);
    ASSERT_EQ(copy.path().size(), c.path_length);
    loaded_module module(widen(copy.path()));
    ASSERT_NE(module.get(), nullptr);

    std::vector<wchar_t> buffer(c.buffer_size + 1, L'#');  // one guard character past the end
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module.get(), buffer.data(), c.buffer_size), c.answer);
    EXPECT_EQ(buffer[c.buffer_size], L'#') << "nothing written past the buffer";
    const std::wstring full = widen(copy.path());
    if (c.cut) {
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(std::wstring(buffer.data()), full.substr(0, c.buffer_size - 1));
    } else {
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(std::wstring(buffer.data()), full);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, GetModuleFileNameLength,
                         testing::Values(name_case{62, 64, 62, false}, name_case{63, 64, 63, false},
                                         name_case{64, 64, 64, true}, name_case{64, 128, 64, false},
                                         name_case{127, 64, 64, true},
                                         name_case{127, 128, 127, false},
                                         name_case{128, 128, 128, true}),
                         [](const testing::TestParamInfo<name_case>& info) {
                             return "path" + std::to_string(info.param.path_length) + "_buffer" +
                                    std::to_string(info.param.buffer_size);
                         });

}  // namespace
