// Exclusive flocks that korva-plot waits for a bounded time: another run keeps such a lock for a
// moment, another program for as long as it likes, and a noted SIGINT or SIGTERM ends the wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace korva_plot {

enum class Lock_Result { taken, busy, cancelled, unsupported };

// An exclusive flock of `fd`, tried until `deadline` or until a noted signal cancels; `on_busy`
// (when set) is called once, when the lock is first found held. A lock that this process already
// holds on the same object through another descriptor (a Held_Lock) counts as taken: waiting for
// it would be waiting for itself. errno tells why when the answer is unsupported.
Lock_Result lock_until(int fd, std::chrono::steady_clock::time_point deadline,
                       const std::function<void()>& on_busy = nullptr);

// While it lives, the object of `fd` counts as exclusively locked by this process: the caller
// holds an exclusive flock on it through `fd` for that long.
class Held_Lock {
public:
    explicit Held_Lock(int fd);
    ~Held_Lock();
    Held_Lock(const Held_Lock&) = delete;
    Held_Lock& operator=(const Held_Lock&) = delete;

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_known = false;
};

}  // namespace korva_plot
