// The advanced-definitions file is replaced whole: a write that fails (short, full disk, the
// system's file-size limit, a read-only file) leaves the file as it was and no other file beside
// it, a reader in another process sees the old text or the new one and never a part, and a
// replaced file keeps its permissions.
#include <gtest/gtest.h>

#include <win32_test.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "advanced_definitions.h"
#include "definitions_file.h"
#include "definitions_fixture.h"
#include "driver_install.h"

namespace {

namespace fs = std::filesystem;

constexpr AdvancedValues changed_values = {2, 0, -50, 50, 70, 4, 2, 15};

// The driver's folder holding the default text; `newer` is the text of the defaults with one
// block changed, as write_definitions writes it.
class DefinitionsReplacement : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(set_definitions_folder(folder.wpath("").c_str()));
        older = definitions_fixture::golden_defaults();
        folder.write_file("korva4410.px_", older);
        write_default_definitions();
        ASSERT_TRUE(cut_into_sections(definitions_text.text()));
        store_ink_values(5, 720.0f, 1, changed_values);
        newer = sections_text();
        ASSERT_NE(newer, older);
    }

    // The text write_definitions would write for the sections as they are, without writing it.
    static std::string sections_text() {
        Definitions_Text saved = definitions_text;
        const std::wstring path = definitions_path;
        definitions_path[0] = L'\0';
        write_definitions();
        std::string text(definitions_text.text());
        definitions_text = saved;
        std::wcscpy(definitions_path, path.c_str());
        return text;
    }
    std::string file_text() const {
        std::ifstream in(folder.path("korva4410.px_"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.dir()))
            names.push_back(entry.path().filename());
        return names;
    }
    mode_t mode() const {
        struct stat st {};
        stat(folder.path("korva4410.px_").c_str(), &st);
        return st.st_mode & 0777;
    }

    test_support::Driver_Install folder;
    std::string older, newer;
};

TEST_F(DefinitionsReplacement, AWholeWriteReplacesTheFileAndKeepsItsPermissions) {
    chmod(folder.path("korva4410.px_").c_str(), 0640);
    write_definitions();
    EXPECT_TRUE(file_text() == newer);
    EXPECT_EQ(mode(), 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"korva4410.px_"});
}

TEST_F(DefinitionsReplacement, WhereNoFileStoodTheWholeTextIsWritten) {
    fs::remove(folder.path("korva4410.px_"));
    write_definitions();
    EXPECT_TRUE(file_text() == newer);
    EXPECT_EQ(entries(), std::vector<std::string>{"korva4410.px_"});
}

TEST_F(DefinitionsReplacement, ALinkKeepsPointingAtItsFileWhichTakesTheNewText) {
    folder.make_dir("kept");
    fs::rename(folder.path("korva4410.px_"), folder.path("kept/definitions"));
    fs::create_symlink("kept/definitions", folder.path("korva4410.px_"));
    write_definitions();
    EXPECT_TRUE(fs::is_symlink(folder.path("korva4410.px_")));
    EXPECT_TRUE(file_text() == newer);
    EXPECT_EQ(entries().size(), 2u);
}

struct Write_Failure {
    const char* name;
    void (*arrange)(const test_support::Driver_Install& folder);
};

void PrintTo(const Write_Failure& f, std::ostream* os) { *os << f.name; }

class FailedWrite : public DefinitionsReplacement, public testing::WithParamInterface<Write_Failure> {};

TEST_P(FailedWrite, LeavesTheFileAsItWasAndNothingBesideIt) {
    GetParam().arrange(folder);
    write_definitions();
    win32_test::fail_file_write(0, win32_test::write_fault::short_write);
    chmod(folder.path("korva4410.px_").c_str(), 0644);
    EXPECT_TRUE(file_text() == older) << file_text().size() << " bytes";
    EXPECT_EQ(entries(), std::vector<std::string>{"korva4410.px_"});
    EXPECT_TRUE(definitions_text.text() == newer) << "the text stays what was meant to be written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrite,
    testing::Values(Write_Failure{"ShortWrite",
                                  [](const test_support::Driver_Install&) {
                                      win32_test::fail_file_write(1, win32_test::write_fault::short_write);
                                  }},
                    Write_Failure{"FullDisk",
                                  [](const test_support::Driver_Install&) {
                                      win32_test::fail_file_write(1, win32_test::write_fault::disk_full);
                                  }},
                    Write_Failure{"ReadOnlyFile",
                                  [](const test_support::Driver_Install& f) {
                                      chmod(f.path("korva4410.px_").c_str(), 0444);
                                  }}),
    [](const testing::TestParamInfo<Write_Failure>& info) { return std::string(info.param.name); });

// Runs `body` in a child process and answers its exit status (-1: it did not exit).
int in_child(void (*body)(), const std::function<void()>& meanwhile = {}) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    if (meanwhile) meanwhile();
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The system's limit on a file's size cuts the write at 16 KiB, as a full disk does.
TEST_F(DefinitionsReplacement, WriteCutByTheSystemsFileSizeLimitLeavesTheFile) {
    ASSERT_GT(newer.size(), 16384u);
    EXPECT_EQ(in_child([] {
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{16384, 16384};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
                  write_definitions();
              }),
              0);
    EXPECT_TRUE(file_text() == older) << file_text().size() << " bytes";
    EXPECT_EQ(entries(), std::vector<std::string>{"korva4410.px_"});
}

// One process writes the two texts in turn while this one reads the file as the dialog's opening
// does: every reading is one of the two texts, whole.
TEST_F(DefinitionsReplacement, AReaderInAnotherProcessSeesTheOldTextOrTheNewOne) {
    static std::string texts[2];
    texts[0] = older;
    texts[1] = newer;
    int readings = 0, wrong = 0;
    std::size_t wrong_size = 0;
    const pid_t writer = fork();
    if (writer == 0) {
        for (int round = 0; round < 60; ++round) {
            cut_into_sections(texts[round % 2]);
            write_definitions();
        }
        _exit(0);
    }
    int status = 0;
    for (bool done = false; !done;) {
        done = waitpid(writer, &status, WNOHANG) == writer;
        Open_File file(open_for_read(definitions_path));
        ASSERT_TRUE(file.is_open());
        ++readings;
        const bool read = read_definitions_text(file.get());
        const std::string_view text = definitions_text.text();
        if (!read || (text != texts[0] && text != texts[1])) {
            ++wrong;
            wrong_size = text.size();
        }
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(wrong, 0) << "of " << readings << " readings; one of " << wrong_size << " bytes";
    EXPECT_EQ(entries(), std::vector<std::string>{"korva4410.px_"});
}

}  // namespace
