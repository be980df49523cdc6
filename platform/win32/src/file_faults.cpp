// The write switch of the tests: the write chosen stores half of its bytes, and a full disk stays
// full until the switch is cleared.
#include "file_faults.h"

#include <win32_test.h>

#include <mutex>

namespace {

struct fault_state {
    std::mutex lock;
    unsigned long writes = 0;
    unsigned long failing = 0;  // the write's number; 0: none
    win32_test::write_fault fault = win32_test::write_fault::short_write;
    bool disk_full = false;
};

fault_state& state() {
    static fault_state* s = new fault_state;
    return *s;
}

}  // namespace

namespace file_faults {

write_plan plan_write(std::size_t wanted) {
    fault_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.writes;
    if (s.disk_full) return {0, true};
    if (s.failing == 0 || s.writes != s.failing) return {wanted, false};
    s.failing = 0;
    s.disk_full = s.fault == win32_test::write_fault::disk_full;
    return {wanted / 2, s.disk_full};
}

}  // namespace file_faults

namespace win32_test {

void fail_file_write(unsigned nth, write_fault fault) {
    fault_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.failing = nth == 0 ? 0 : s.writes + nth;
    s.fault = fault;
    s.disk_full = false;
}

unsigned long file_writes() {
    fault_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.writes;
}

}  // namespace win32_test
