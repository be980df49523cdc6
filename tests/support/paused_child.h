// Test support: a function run in a child process (forked, not executed anew) that pauses where
// the test wants to look at what it holds: the test then resumes it, or kills it there. The child
// may run in a new PID namespace, as a program in a container does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace test_support {

class Paused_Child {
public:
    // Tells the test `text` and waits until the test resumes the child.
    using Pause = std::function<void(const std::string& text)>;
    // Runs body(pause) in a child; its result is the child's exit status.
    explicit Paused_Child(std::function<int(const Pause&)> body) : Paused_Child(std::move(body), false, 0) {}
    // In a new PID namespace, as the process `number` there (the next free one when the system
    // does not let it be chosen), as a program in a container runs.
    static Paused_Child in_new_pid_namespace(std::function<int(const Pause&)> body, pid_t number) {
        return Paused_Child(std::move(body), true, number);
    }
    // Kills a child that is still running.
    ~Paused_Child();
    Paused_Child(const Paused_Child&) = delete;
    Paused_Child& operator=(const Paused_Child&) = delete;

    // Why the child could not be started (a new PID namespace is not permitted); empty when it runs.
    const std::string& refused() const { return m_refused; }
    // The text the child paused with; empty when it ended, or did not pause within the bound (by
    // default one only against a child that hangs, generous enough for a loaded machine).
    std::string paused_with(std::chrono::seconds within = std::chrono::minutes(5));
    // Resumes the paused child and waits for its end: its exit status, -1 when it did not end normally.
    int resume();
    // Kills the child (SIGKILL) and waits for its end. In a new PID namespace, the processes
    // there end only soon after (the namespace goes with its init, which the child started).
    void kill();

private:
    Paused_Child(std::function<int(const Pause&)> body, bool new_pid_namespace, pid_t number);

    pid_t m_child = -1;
    int m_from_child = -1, m_to_child = -1;
    std::string m_refused;
    std::string m_paused;
};

// The number of a process that has ended.
pid_t gone_process();

// Another program's lock on a file, held by a child process from construction until destruction.
enum class Foreign_Lock { flock_shared, flock_exclusive, record_read, record_write };
class Lock_Held_Elsewhere {
public:
    Lock_Held_Elsewhere(const std::string& path, Foreign_Lock lock);
    bool held() const { return m_held; }

private:
    Paused_Child m_holder;  // killed when it goes, which drops the lock
    bool m_held = false;
};

}  // namespace test_support
