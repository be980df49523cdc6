// Test support: a test run again as the ordinary user.
#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "child_process.h"
#include "driver_install.h"

namespace test_support {

namespace {

// Set in the child's environment: a run that should be the ordinary user's and is still root
// would otherwise start the test again, and again.
constexpr const char* child_mark = "KORVA_TEST_AS_ORDINARY_USER";

void run_again_as_ordinary_user() {
    if (std::getenv(child_mark)) FAIL() << "the ordinary user's run of the test is still root";
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    // The child's temporary folders go in a folder of its own: the test's own folders are root's.
    Driver_Install temporary, log;
    ASSERT_EQ(chown(temporary.dir().c_str(), ordinary_user, ordinary_user), 0);
    Child_Run run;
    run.program = this_program();
    run.arguments = {std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name(), "--gtest_color=no"};
    run.environment = {{"TMPDIR", temporary.dir()}, {"GTEST_OUTPUT", ""}, {child_mark, "1"}};
    run.output = log.path("test.log");
    run.as_ordinary_user = true;
    const int status = run_child(run);
    const std::string output = read_file(run.output);
    if (status == identity_refused) GTEST_SKIP() << "this system does not let a child take an ordinary user's identity";
    ASSERT_NE(status, ran_out_of_time) << "the ordinary user's run did not end; it said:\n" << output;
    ASSERT_EQ(status, 0) << "run as the ordinary user (" << ordinary_user << "), the test says:\n" << output;
    if (output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << "as the ordinary user:\n" << output;
    ASSERT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos)
        << "the ordinary user's run did not run the test:\n" << output;
}

}  // namespace

bool ran_as_ordinary_user() {
    if (geteuid() != 0) return false;
    run_again_as_ordinary_user();
    return true;
}

}  // namespace test_support
