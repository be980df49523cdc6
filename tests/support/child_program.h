// Test support: a program run in a process of its own, as a user would start it beside the test.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Runs a program with the arguments and one more environment variable, its output into a log;
// answers the exit status, or -1 when it did not end normally. A 32-bit build that this kernel
// cannot run goes through the emulator that runs the test. With `piped`, the program's
// descriptor 3 is a pipe whose bytes end up there.
int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& variable,
                const std::string& value, const std::string& log, std::string* piped = nullptr);

// This test program's own file.
std::string this_program();

}  // namespace test_support
