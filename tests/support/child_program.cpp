// Test support: a program run in a process of its own.
#include "child_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace test_support {

namespace {

std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& variable,
                const std::string& value, const std::string& log, std::string* piped) {
    std::vector<std::string> direct{program}, emulated{"qemu-i386", program};
    direct.insert(direct.end(), arguments.begin(), arguments.end());
    emulated.insert(emulated.end(), arguments.begin(), arguments.end());
    std::vector<char*> direct_argv = argv_of(direct), emulated_argv = argv_of(emulated);
    int pipe_ends[2] = {-1, -1};
    if (piped && pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (piped) dup2(pipe_ends[1], 3);
        setenv(variable.c_str(), value.c_str(), 1);
        // The child runs its one test whatever shard of the suite this process runs.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        execv(program.c_str(), direct_argv.data());
        if (errno == ENOEXEC) execvp("qemu-i386", emulated_argv.data());
        _exit(127);
    }
    if (piped) {
        // The pipe ends when the program's end of it goes.
        close(pipe_ends[1]);
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            piped->append(buffer, static_cast<std::size_t>(n));
        }
        close(pipe_ends[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string this_program() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

}  // namespace test_support
