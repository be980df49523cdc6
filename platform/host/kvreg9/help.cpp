// The help launcher: keeps the last request for tests.
#include "kvreg9.h"

#include <mutex>

namespace {
std::mutex lock;
kvreg9_test::Help_Request last;
int count = 0;
}  // namespace

extern "C" int _DoHtmlHelp(const wchar_t* file, const wchar_t* topic, int command) {
    std::lock_guard<std::mutex> guard(lock);
    last.file = file ? file : L"";
    last.topic = topic ? topic : L"";
    last.command = command;
    ++count;
    return 1;
}

namespace kvreg9_test {
Help_Request last_help_request() {
    std::lock_guard<std::mutex> guard(lock);
    return last;
}

int help_request_count() {
    std::lock_guard<std::mutex> guard(lock);
    return count;
}

void clear_help_requests() {
    std::lock_guard<std::mutex> guard(lock);
    last = {};
    count = 0;
}
}  // namespace kvreg9_test
