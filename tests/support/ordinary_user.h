// Test support: a test of what permissions refuse an ordinary user. Run as root (as the suite runs
// in CI), the test runs again in a child process of this program that has taken the ordinary
// user's identity, and that run's outcome is the test's.
#pragma once

namespace test_support {

// True when this process is root and the running test has run in full as the ordinary user in a
// child (its failures and its skip are reported here): the test then ends. False when this
// process is not root: the test goes on here. Called first in the test's body.
bool ran_as_ordinary_user();

}  // namespace test_support
