// Every test program runs all its tests in one process. This listener gives each test the
// process-wide state of a fresh process (message boxes, test switches, call logs) and fails a
// test that leaves host objects or host storage behind.
#pragma once

namespace test_support {

// Installs the listener in the running GoogleTest; call once, after InitGoogleTest.
void install_process_state_listener();

}  // namespace test_support
