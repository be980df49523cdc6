// Message boxes without a screen: every box is logged for the tests and answered by the scripted
// user's next script when that is a message box's, else by the installed handler, else with
// IDOK; optionally echoed on stderr. Also the clock functions and the thread's and process's numbers.
#include "scripted_user_internal.h"

#include <win32_platform.h>
#include <win32_test.h>

#include <errno.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

struct message_box_state {
    std::mutex lock;
    std::vector<win32_test::message_box_record> log;
    std::function<int(const win32_test::message_box_record&)> handler;
    bool echo = false;
};

message_box_state& state() {
    static message_box_state* s = new message_box_state;
    return *s;
}

}  // namespace

namespace win32_test {

std::vector<message_box_record> message_boxes() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().log;
}

void clear_message_boxes() {
    std::lock_guard<std::mutex> guard(state().lock);
    state().log.clear();
}

void set_message_box_echo(bool on) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().echo = on;
}

void set_message_box_handler(std::function<int(const message_box_record&)> handler) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().handler = std::move(handler);
}

}  // namespace win32_test

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // A null caption is shown as "Error", as on Windows.
    const win32_test::message_box_record record{owner, text ? text : L"", caption ? caption : L"Error", type};
    std::function<int(const win32_test::message_box_record&)> handler;
    {
        message_box_state& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.log.push_back(record);
        handler = s.handler;
        if (s.echo)
            std::fprintf(stderr, "%s: %s\n", win32_platform::to_utf8(record.caption).c_str(),
                         win32_platform::to_utf8(record.text).c_str());
    }
    // The answers come outside the lock: they may show further message boxes.
    if (auto script = scripted_user::take<scripted_user_internal::message_box_script>())
        return script->answer(record);
    return handler ? handler(record) : IDOK;
}

DWORD WINAPI GetTickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void WINAPI Sleep(DWORD milliseconds) {
    timespec delay{static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

}  // extern "C"
