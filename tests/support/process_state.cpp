// The process-state listener: resets before each test, leak checks after it.
#include "process_state.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <string>
#include <vector>

#include <scripted_user.h>
#include <win32_platform.h>
#include <win32_test.h>
#include <windows.h>

#include <devmodel9.h>
#include <kvreg9.h>
#include <marlo9.h>
#include <marlo9_render.h>
#include <printjob_test_switch.h>
#include <qnutil9.h>

namespace test_support {
namespace {

// The print-job module keeps its switch in the loaded module; a test that leaves it loaded (a
// probe held by a fixture that outlives the test) must not arm the next test's job. Every loaded
// copy is reset, wherever it was loaded from: the loader finds a module only by its path.
void reset_job_modules() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string name = "/K_RJOB12.DLL";
            if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(path);
            return 0;
        },
        &paths);
    for (const std::string& path : paths) {
        void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!module) continue;
        if (auto reset = reinterpret_cast<KorvaJobTest_Reset_Fn>(dlsym(module, korva_job_test::reset))) reset();
        dlclose(module);
    }
}

}  // namespace

void reset_process_state() {
    // Windows first: their destruction may still run handlers.
    win32_test::destroy_all_windows();
    scripted_user::reset();
    win32_test::clear_drawing_log();
    win32_test::reset_display();
    win32_test::clear_message_boxes();
    win32_test::set_message_box_handler({});
    win32_test::set_message_box_echo(false);
    SetLastError(0);
    SetDllDirectoryW(nullptr);
    mx_test::fail_allocation(0);
    mx_test::fail_all_allocations(false);
    mx_test::record_helper_calls(false);
    mx_test::clear_helper_calls();
    devmodel9_test::clear_switches();
    MX_Plotter_IO::set_default_port(nullptr);
    MX_Plotter_IO::set_write_watcher(nullptr, nullptr);
    qnutil9_test::clear_switches();
    kvreg9_test::clear_help_requests();
    reset_job_modules();
    win32_test::fail_file_write(0, win32_test::write_fault::short_write);
}

namespace {

class Process_State_Listener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        reset_process_state();
        m_live_objects = devmodel9_test::live_objects();
        m_live_allocations = mx_test::live_allocations();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        // Switches armed by the test must not fire in the leak check's own calls.
        mx_test::fail_allocation(0);
        mx_test::fail_all_allocations(false);
        EXPECT_EQ(scripted_user::unplayed(), 0u) << "scripts queued for modal runs that never came";
        for (const std::wstring& problem : scripted_user::problems())
            ADD_FAILURE() << "scripted user: " << win32_platform::to_utf8(problem);
        EXPECT_EQ(devmodel9_test::live_objects(), m_live_objects) << "host objects left behind by the test";
        EXPECT_EQ(mx_test::live_allocations(), m_live_allocations) << "host storage left behind by the test";
    }

    long m_live_objects = 0;
    long m_live_allocations = 0;
};

}  // namespace

void install_process_state_listener() {
    testing::UnitTest::GetInstance()->listeners().Append(new Process_State_Listener);
}

}  // namespace test_support
