// The new files beside a target: those that a killed process left behind are removed by the next
// writer of that target, and nothing else is; links are followed to the file they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png_writer.h>
#include <replacing_file.h>

namespace fs = std::filesystem;

namespace {

// The number of a process that has ended.
pid_t gone_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class ReplacingFile : public testing::Test {
protected:
    ReplacingFile() { fs::create_directory(folder); }
    ~ReplacingFile() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name) const { std::ofstream(path(name)) << "left"; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder = fs::temp_directory_path() / ("korva-replacing-" + std::to_string(getpid()));
    const std::string gone = std::to_string(gone_process());
    const std::string own = std::to_string(getpid());
};

TEST_F(ReplacingFile, LeftoversOfAGoneProcessAreRemovedAndNothingElse) {
    const std::vector<std::string> kept = {
        ".plot.prn." + own + "-3.new",                // this process's own, maybe still written
        ".plot.prn.1-0.new",                          // a running process's
        ".other.prn." + gone + "-0.new",              // another target's
        ".plot.prn." + gone + "-x.new",               // not of the naming
        ".plot.prn." + gone + "-0.new.mine",          // not of the naming
        "plot.prn." + gone + "-0.new",                // not hidden
        ".plot.prn." + gone + "-0.new.d",             // a folder (below)
        ".plot.prn.9999999999-0.new",                 // a number that no process has
        "plot.prn",
    };
    for (const std::string& name : kept) write(name);
    fs::remove(path(".plot.prn." + gone + "-0.new.d"));
    fs::create_directory(path(".plot.prn." + gone + "-0.new.d"));
    write(".plot.prn." + gone + "-0.new");
    write(".plot.prn." + gone + "-17.new");
    // A link of that naming is not followed nor removed.
    fs::create_symlink("plot.prn", path(".plot.prn." + gone + "-1.new"));

    korva_stream::remove_stale_beside(path("plot.prn"));
    std::vector<std::string> expected = kept;
    expected.push_back(".plot.prn." + gone + "-1.new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    EXPECT_TRUE(fs::exists(path("plot.prn")));
}

TEST_F(ReplacingFile, EveryWriterOfTheTargetSweepsFirst) {
    write("picture.png");
    write(".picture.png." + gone + "-0.new");
    korva_stream::write_png(path("picture.png"), 1, 1, std::vector<uint8_t>(3, 1));
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});

    write(".out.bin." + gone + "-4.new");
    {
        korva_stream::Replacing_File file(path("out.bin"));
        file.write("x", 1);
        file.commit();
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"out.bin", "picture.png"}));
}

TEST_F(ReplacingFile, LinksAreFollowedToTheFileTheyNameExistingOrNot) {
    fs::create_directory(folder / "sub");
    write("sub/real");
    fs::create_symlink("sub/real", path("to-real"));
    fs::create_symlink("to-real", path("to-link"));
    fs::create_symlink("missing", path("sub/dangling"));
    fs::create_symlink(path("sub/dangling"), path("to-dangling"));
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));

    EXPECT_EQ(korva_stream::followed_links(path("sub/real")), path("sub/real"));
    EXPECT_EQ(korva_stream::followed_links(path("none")), path("none"));
    EXPECT_TRUE(fs::equivalent(korva_stream::followed_links(path("to-link")), path("sub/real")));
    EXPECT_EQ(fs::path(korva_stream::followed_links(path("to-dangling"))).lexically_normal(),
              (folder / "sub/missing").lexically_normal());
    // Left to the caller, whose open says why.
    EXPECT_EQ(korva_stream::followed_links(path("loop-a")), path("loop-a"));
    // A descriptor's link names a pipe, not a path.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string descriptor = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(korva_stream::followed_links(descriptor), descriptor);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
