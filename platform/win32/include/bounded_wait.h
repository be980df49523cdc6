// Waiting for what another process holds: a lock that a peer keeps for a moment, or that another
// program keeps for as long as it likes. Every such wait has an end, so that nothing waits for ever.
#pragma once

#include <time.h>

#include <chrono>

namespace win32_platform {

// Calls `attempt` until it answers true (done, one way or the other) or `deadline` has passed,
// pausing between calls from a tenth of a millisecond, doubling up to 10 ms; a signal cuts a pause
// short. Answers whether an attempt said done.
template <class Attempt>
bool try_until(std::chrono::steady_clock::time_point deadline, Attempt attempt) {
    long pause_ns = 100000;
    for (;;) {
        if (attempt()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        const timespec pause{0, pause_ns};
        nanosleep(&pause, nullptr);
        if (pause_ns < 10000000) pause_ns *= 2;
    }
}

}  // namespace win32_platform
