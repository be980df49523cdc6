// Test program that plays the plug-in: it starts the class library's module as the loader would
// start the plug-in, so the application object loads its resource module, then runs the tests.
#include <gtest/gtest.h>

#include "process_state.h"

#include <afxwin.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    test_support::install_process_state_listener();
    if (!DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_ATTACH, nullptr)) {
        std::fprintf(stderr, "the driver did not start: its resource module is missing\n");
        return 1;
    }
    int result = RUN_ALL_TESTS();
    DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_DETACH, nullptr);
    return result;
}
