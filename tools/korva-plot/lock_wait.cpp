// korva-plot's bounded waits for an exclusive flock.
#include "lock_wait.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <bounded_wait.h>

#include "cancel.h"

namespace korva_plot {

namespace {

using Object = std::pair<dev_t, ino_t>;

std::mutex held_mutex;
std::vector<Object>& held_objects() {
    static std::vector<Object> held;
    return held;
}

bool held_here(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const std::lock_guard<std::mutex> lock(held_mutex);
    const std::vector<Object>& held = held_objects();
    return std::find(held.begin(), held.end(), Object(st.st_dev, st.st_ino)) != held.end();
}

}  // namespace

// A blocking flock would go on after a signal (the handlers restart slow calls): the lock is
// tried with pauses instead.
Lock_Result lock_until(int fd, std::chrono::steady_clock::time_point deadline, const std::function<void()>& on_busy) {
    if (held_here(fd)) return Lock_Result::taken;
    Lock_Result result = Lock_Result::busy;
    bool waiting = false;
    win32_platform::try_until(deadline, [&] {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            result = Lock_Result::taken;
        else if (errno == EINTR)
            return false;
        else if (errno != EWOULDBLOCK)
            result = Lock_Result::unsupported;
        else if (cancel_signal() != 0)
            result = Lock_Result::cancelled;
        else {
            if (!waiting && on_busy) on_busy();
            waiting = true;
            return false;
        }
        return true;
    });
    // A signal noted during the last pause still ends the wait as cancelled.
    if (result == Lock_Result::busy && cancel_signal() != 0) result = Lock_Result::cancelled;
    return result;
}

Held_Lock::Held_Lock(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_known = true;
    const std::lock_guard<std::mutex> lock(held_mutex);
    held_objects().emplace_back(m_device, m_inode);
}

Held_Lock::~Held_Lock() {
    if (!m_known) return;
    const std::lock_guard<std::mutex> lock(held_mutex);
    std::vector<Object>& held = held_objects();
    const auto found = std::find(held.begin(), held.end(), Object(m_device, m_inode));
    if (found != held.end()) held.erase(found);
}

}  // namespace korva_plot
