// Test support: a program run as a child process.
#include "child_process.h"

#include <bounded_wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

// The child's side: its files, folder and environment, then the program; `pipe_end` becomes its
// descriptor 3 (none when negative).
pid_t fork_program(const Child_Run& run, int pipe_end) {
    std::vector<std::string> direct{run.program}, emulated{"qemu-i386", run.program};
    direct.insert(direct.end(), run.arguments.begin(), run.arguments.end());
    emulated.insert(emulated.end(), run.arguments.begin(), run.arguments.end());
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> out;
        for (auto& w : words) out.push_back(w.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> direct_argv = pointers(direct), emulated_argv = pointers(emulated);
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = run.errors.empty() ? out : open(run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    if (pipe_end >= 0) dup2(pipe_end, 3);
    if (!run.folder.empty() && chdir(run.folder.c_str()) != 0) _exit(126);
    for (const auto& variable : run.environment) setenv(variable.first.c_str(), variable.second.c_str(), 1);
    // A test program run as a child runs what it is asked, whatever shard this process runs.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    // The signals a test sends reach the program's own handlers, whatever this process ignores.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    // Its output files were opened as root; from here on it is the user.
    if (run.as_ordinary_user && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(ordinary_user) != 0 || setuid(ordinary_user) != 0))
        _exit(identity_refused);
    execv(run.program.c_str(), direct_argv.data());
    // A 32-bit build on a kernel that cannot run it: through the emulator that runs this one.
    if (errno == ENOEXEC) execvp("qemu-i386", emulated_argv.data());
    _exit(127);
}

int status_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

int run_child(const Child_Run& run) {
    int pipe_ends[2] = {-1, -1};
    if (run.piped && pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + run.within;
    const pid_t child = fork_program(run, pipe_ends[1]);
    if (child < 0) return -1;
    if (run.piped) {
        // The pipe ends when the program's end of it goes.
        close(pipe_ends[1]);
        char buffer[65536];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                     std::chrono::steady_clock::now());
            pollfd waiting{pipe_ends[0], POLLIN, 0};
            const int ready = poll(&waiting, 1, left.count() > 0 ? int(left.count()) : 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            run.piped->append(buffer, static_cast<std::size_t>(n));
        }
        close(pipe_ends[0]);
    }
    return wait_within(child, deadline);
}

int wait_within(pid_t child, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    pid_t ended = 0;
    win32_platform::try_until(deadline, [&] {
        ended = waitpid(child, &status, WNOHANG);
        if (ended < 0 && errno == EINTR) ended = 0;
        return ended != 0;
    });
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return ran_out_of_time;
    }
    if (ended != child) return -1;
    return status_of(status);
}

pid_t start_child(const Child_Run& run) { return fork_program(run, -1); }

int wait_child(pid_t child, std::chrono::milliseconds bound) {
    const int status = wait_within(child, std::chrono::steady_clock::now() + bound);
    return status == ran_out_of_time ? -1 : status;
}

std::string this_program() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

}  // namespace test_support
