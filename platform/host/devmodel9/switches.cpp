// Test switches and live-object counts of devmodel9, and the error handler.
#include "internal.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

// Keeps the process-wide test switches and live-object counts. The devmodel9_test functions arm or
// clear the switches, and the internal hooks consult them as creators, setters and the output
// channel run. Each named switch counts down before it fires, there is one entry per name, and one
// mutex guards all switch state. MX_Live_Count members add one for their class on construction or
// copy and remove it on destruction, in both an atomic total and a per-class map.
struct Switch {
    std::string name;
    unsigned after;
};

struct Switches {
    std::mutex lock;
    std::vector<Switch> creators, setters;
    bool io_open_fails = false;
    unsigned long writes = 0;
    unsigned long short_write = 0;  // number of the write that comes up short; 0: none
};

Switches& switches() {
    static Switches instance;
    return instance;
}

// Whether the switch of that name fires now; counts down its `after` otherwise.
bool fires(std::vector<Switch>& list, const char* name) {
    for (auto& entry : list) {
        if (entry.name != name) continue;
        // Once the countdown reaches 0, the switch fires on this call and every later one until it
        // is rearmed or cleared. Armed with 2, it passes twice and then fires.
        if (entry.after == 0) return true;
        --entry.after;
        return false;
    }
    return false;
}

void arm(std::vector<Switch>& list, const char* name, unsigned after) {
    // Rearming a name resets its countdown, so each name has at most one entry.
    for (auto& entry : list) {
        if (entry.name == name) {
            entry.after = after;
            return;
        }
    }
    list.push_back({name, after});
}

struct Live {
    std::mutex lock;
    std::map<std::string, long> by_class;
    std::atomic<long> total{0};
};

Live& live() {
    static Live instance;
    return instance;
}

void count_live(const char* class_name, long change) {
    Live& counts = live();
    // The total changes before the lock is taken, so for a moment it can differ from the sum of
    // the per-class counts.
    counts.total += change;
    std::lock_guard<std::mutex> guard(counts.lock);
    counts.by_class[class_name] += change;
}

}  // namespace

namespace devmodel9_test {
void fail_creator(const char* name, unsigned after) {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    arm(s.creators, name, after);
}

void throw_from_setter(const char* name, unsigned after) {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    arm(s.setters, name, after);
}

void fail_io_open(bool on) {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    s.io_open_fails = on;
}

void short_io_write(unsigned nth) {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    // The target counts from the writes done so far: with 5 done, nth 2 makes the 7th write short,
    // and 0 disarms the switch.
    s.short_write = nth == 0 ? 0 : s.writes + nth;
}

void clear_switches() {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    s.creators.clear();
    s.setters.clear();
    s.io_open_fails = false;
    s.short_write = 0;
}

long live_objects() { return live().total.load(); }

long live_objects(const char* class_name) {
    Live& counts = live();
    std::lock_guard<std::mutex> guard(counts.lock);
    auto found = counts.by_class.find(class_name);
    // A class that was never counted answers 0.
    return found == counts.by_class.end() ? 0 : found->second;
}
}  // namespace devmodel9_test

namespace devmodel9_internal {
const wchar_t* const revision = L"$Workfile: devmodel9 $";

bool creator_fails(const char* name) {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    return fires(s.creators, name);
}

void check_setter(const char* name, const wchar_t* where) {
    bool fire;
    {
        Switches& s = switches();
        std::lock_guard<std::mutex> guard(s.lock);
        fire = fires(s.setters, name);
    }
    // The decision is made under the lock, and the error is thrown only after the lock is
    // released.
    if (fire) throw MX_Error(nullptr, 100, where, L"test switch", revision);
}

bool io_open_fails() {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.io_open_fails;
}

bool io_write_short() {
    Switches& s = switches();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.writes;
    // Each call counts one write, and the switch fires once and then disarms itself.
    if (s.short_write == 0 || s.writes != s.short_write) return false;
    s.short_write = 0;
    return true;
}

void throw_copy_failure(const wchar_t* where) {
    throw MX_Error(nullptr, 100, where, L"copy", revision);
}
}  // namespace devmodel9_internal

// The class name pointer is kept as given, so it must stay valid until destruction; the members
// pass string literals.
MX_Live_Count::MX_Live_Count(const char* class_name) noexcept : m_class_name(class_name) {
    count_live(m_class_name, 1);
}

MX_Live_Count::MX_Live_Count(const MX_Live_Count& other) noexcept : m_class_name(other.m_class_name) {
    // A copy counts as one more live object of the same class.
    count_live(m_class_name, 1);
}

MX_Live_Count::~MX_Live_Count() { count_live(m_class_name, -1); }

MX_Error_Handler::MX_Error_Handler() = default;
MX_Error_Handler::~MX_Error_Handler() = default;

void MX_Error_Handler::report(int severity, int message_number, const wchar_t* text1,
                              const wchar_t* text2) {
    // Null texts are stored as empty strings.
    m_reports.push_back({severity, message_number, text1 ? text1 : L"", text2 ? text2 : L""});
}

void MX_Error_Handler::report_exception(const MX_Exception& error) {
    report(error.severity(), error.message_number(), error.text1(), error.text2());
}
