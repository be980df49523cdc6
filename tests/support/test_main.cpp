// The main of the test programs: GoogleTest with the process-state listener.
#include <gtest/gtest.h>

#include "process_state.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    test_support::install_process_state_listener();
    return RUN_ALL_TESTS();
}
