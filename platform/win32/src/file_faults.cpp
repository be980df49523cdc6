// The write switch of the tests: the write chosen stores half of its bytes, and a full disk stays
// full until the switch is cleared; and the observer of opens.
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
    win32_test::file_open_observer open_observer;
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

void observe_open(const wchar_t* path, DWORD access, DWORD disposition) {
    win32_test::file_open_observer observer;
    {
        fault_state& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        observer = s.open_observer;
    }
    // Outside the lock: the observer may work on files itself.
    if (observer) observer(path, access, disposition);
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

void set_file_open_observer(file_open_observer observer) {
    fault_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.open_observer = std::move(observer);
}

unsigned long file_writes() {
    fault_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.writes;
}

}  // namespace win32_test
