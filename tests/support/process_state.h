// Every test program runs all its tests in one process. This listener gives each test the
// process-wide state of a fresh process (windows, scripted user, message boxes, display, test
// switches, call logs) and fails a test that leaves host objects or host storage behind, or
// scripts unplayed, or made the scripted user do what no user could.
#pragma once

namespace test_support {

// Installs the listener in the running GoogleTest; call once, after InitGoogleTest.
void install_process_state_listener();

// What the listener does before each test: for a test that runs many plots or dialog sessions in
// one process and gives each the state of a fresh process.
void reset_process_state();

}  // namespace test_support
