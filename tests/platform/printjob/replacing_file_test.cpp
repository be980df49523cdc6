// The new files beside a target: those that no writer marks in use any more (a killed process
// left them behind) are removed by the next writer of that target, and nothing else is, whatever
// process number their names carry, also when the writer runs in another PID namespace; links
// are followed to the file they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new_file_marks.h>
#include <png_writer.h>
#include <replacing_file.h>

#include "paused_child.h"

namespace fs = std::filesystem;

namespace {

using test_support::Paused_Child;

class ReplacingFile : public testing::Test {
protected:
    ReplacingFile() { fs::create_directory(folder); }
    ~ReplacingFile() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name) const { std::ofstream(path(name)) << "left"; }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder = fs::temp_directory_path() / ("korva-replacing-" + std::to_string(getpid()));
    const std::string gone = std::to_string(test_support::gone_process());
    const std::string own = std::to_string(getpid());
};

// A writer of the target in a child that pauses with its new file's name, then puts it in place.
int write_and_pause(const std::string& target, const std::string& text, const Paused_Child::Pause& pause) {
    try {
        korva_stream::Replacing_File file(target);
        file.write(text.data(), text.size());
        pause(file.new_file());
        file.commit();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

TEST_F(ReplacingFile, UnmarkedLeftoversAreRemovedWhateverTheirNumberAndNothingElse) {
    const std::vector<std::string> kept = {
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
    // The number says nothing: a running process's, this one's and a gone one's go alike.
    for (const std::string& number : {gone, own, std::string("1")}) write(".plot.prn." + number + "-0.new");
    write(".plot.prn." + gone + "-17.new");
    // A link of that naming is not followed nor removed.
    fs::create_symlink("plot.prn", path(".plot.prn." + gone + "-1.new"));
    // Marked by a writer that runs (this process) under a number that no process has now.
    const std::string marked = ".plot.prn." + gone + "-2.new";
    const int writer = win32_platform::create_in_use(path(marked), O_WRONLY | O_CLOEXEC, 0666);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    // Another user's file is not this user's to judge.
    const std::string foreign = ".plot.prn." + gone + "-3.new";
    const bool root = geteuid() == 0;
    if (root) {
        write(foreign);
        ASSERT_EQ(chown(path(foreign).c_str(), 65534, 65534), 0) << std::strerror(errno);
    }

    korva_stream::remove_stale_beside(path("plot.prn"));
    std::vector<std::string> expected = kept;
    expected.push_back(".plot.prn." + gone + "-1.new");
    expected.push_back(marked);
    if (root) expected.push_back(foreign);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);

    // Once its writer lets it go, it is a leftover like the others.
    close(writer);
    korva_stream::remove_stale_beside(path("plot.prn"));
    EXPECT_FALSE(fs::exists(path(marked)));
}

TEST_F(ReplacingFile, ALiveWritersNewFileIsKeptAndGoesOnceTheWriterIsKilled) {
    Paused_Child writer([&](const Paused_Child::Pause& pause) { return write_and_pause(path("t.prn"), "there", pause); });
    const std::string theirs = writer.paused_with();
    ASSERT_FALSE(theirs.empty()) << writer.refused();
    korva_stream::Replacing_File here(path("t.prn"));
    here.write("here", 4);
    here.commit();
    EXPECT_TRUE(fs::exists(theirs));
    korva_stream::remove_stale_beside(path("t.prn"));
    EXPECT_TRUE(fs::exists(theirs));

    writer.kill();
    korva_stream::remove_stale_beside(path("t.prn"));
    EXPECT_EQ(files(), std::vector<std::string>{"t.prn"});
    EXPECT_EQ(read("t.prn"), "here");
}

// A plot in a container writes into a folder it shares with a plot here: its process number
// names no process here, and may name another one.
TEST_F(ReplacingFile, AWriterInAnotherPidNamespaceKeepsItsNewFileWhileALocalWriterRuns) {
    Paused_Child writer = Paused_Child::in_new_pid_namespace(
        [&](const Paused_Child::Pause& pause) { return write_and_pause(path("t.prn"), "there", pause); },
        std::stoi(gone));
    const std::string theirs = writer.paused_with();
    if (!writer.refused().empty()) GTEST_SKIP() << writer.refused();
    ASSERT_FALSE(theirs.empty());

    korva_stream::Replacing_File here(path("t.prn"));
    here.write("here", 4);
    here.commit();
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_EQ(writer.resume(), 0) << "the other writer could not put its file in place";
    EXPECT_EQ(files(), std::vector<std::string>{"t.prn"});
    EXPECT_EQ(read("t.prn"), "there");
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
