// Test support: another program run as a child process, as a user runs it from a shell; a 32-bit
// program that this kernel cannot run goes through the emulator that runs the tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The ordinary user (and group) whose identity a child of a root test takes: nobody.
constexpr uid_t ordinary_user = 65534;

struct Child_Run {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;  // the working folder; empty: this process's
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    std::string output;  // the file of its standard output
    std::string errors;  // and of its standard error; empty: with the output
    std::string* piped = nullptr;  // when set, the child's descriptor 3 is a pipe whose bytes end up here
    // When this process is root, the program runs as the ordinary user, whom permissions bind.
    bool as_ordinary_user = false;
    // A program still running after this long is killed: it waits on something that never comes.
    std::chrono::seconds within = std::chrono::minutes(5);
};

// What run_child answers for a program that was killed at its bound.
constexpr int ran_out_of_time = -2;
// The exit status of a child that could not take the ordinary user's identity.
constexpr int identity_refused = 125;

// Runs the program and waits for it: its exit status, ran_out_of_time, or -1 when it did not end
// normally.
int run_child(const Child_Run& run);

// Starts the program as run_child does (`piped` is not taken) and answers its process number
// (the emulator's, which runs it as the same process), or -1 when it could not be started.
pid_t start_child(const Child_Run& run);

// Waits for a started child, but no longer than `bound`: a child still running then is killed.
// Its exit status; -1 when it did not end normally (a signal ended it, or the bound).
int wait_child(pid_t child, std::chrono::milliseconds bound);

// Waits for a child process until the deadline, and kills it then: its exit status,
// ran_out_of_time, or -1 when it did not end normally.
int wait_within(pid_t child, std::chrono::steady_clock::time_point deadline);

// This test program's own file.
std::string this_program();

}  // namespace test_support
