// Test support: a child process that pauses for the test.
#include "paused_child.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

bool write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) != child)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a process of the new namespace: the next process created there gets `number`.
void choose_next_number(pid_t number) {
    if (number <= 1) return;
    if (FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "w")) {
        std::fprintf(last, "%d", int(number - 1));
        std::fclose(last);
    }
}

}  // namespace

Paused_Child::Paused_Child(std::function<int(const Pause&)> body, bool new_pid_namespace, pid_t number) {
    int to_test[2], to_child[2];
    if (pipe(to_test) != 0) {
        m_refused = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    if (pipe(to_child) != 0) {
        m_refused = std::string("no pipe: ") + std::strerror(errno);
        close(to_test[0]);
        close(to_test[1]);
        return;
    }
    m_child = fork();
    if (m_child == 0) {
        close(to_test[0]);
        close(to_child[1]);
        const Pause pause = [&](const std::string& text) {
            write_all(to_test[1], "+" + text + "\n");
            char go;
            while (::read(to_child[0], &go, 1) < 0 && errno == EINTR) {
            }
        };
        if (new_pid_namespace) {
            if (unshare(CLONE_NEWPID) != 0) {
                write_all(to_test[1], std::string("!") + std::strerror(errno) + "\n");
                _exit(125);
            }
            // The first process of the namespace is its init: the body runs in one below it.
            const pid_t init = fork();
            if (init != 0) _exit(init < 0 ? 125 : wait_for(init));
            // Killing the child kills the namespace's init, and so every process in the namespace
            // (the test kills only after the pause, long after this).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            choose_next_number(number);
            const pid_t runner = fork();
            if (runner != 0) _exit(runner < 0 ? 125 : wait_for(runner));
        }
        _exit(body(pause));
    }
    close(to_test[1]);
    close(to_child[0]);
    m_from_child = to_test[0];
    m_to_child = to_child[1];
    if (m_child < 0) m_refused = std::string("no child: ") + std::strerror(errno);
}

Paused_Child::~Paused_Child() {
    if (m_child > 0) kill();
    if (m_from_child >= 0) close(m_from_child);
    if (m_to_child >= 0) close(m_to_child);
}

std::string Paused_Child::paused_with(std::chrono::seconds within) {
    if (!m_paused.empty() || m_child <= 0) return m_paused;
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::string line;
    pollfd waiting{m_from_child, POLLIN, 0};
    while (line.empty() || line.back() != '\n') {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = poll(&waiting, 1, left.count() > 0 ? int(left.count()) : 0);
        if (ready < 0 && errno == EINTR) continue;
        char c;
        if (ready <= 0 || ::read(m_from_child, &c, 1) != 1) return "";
        line += c;
    }
    line.pop_back();
    if (line[0] == '!') {
        m_refused = "a new PID namespace is not permitted here (it needs root): " + line.substr(1);
        wait_for(m_child);
        m_child = -1;
        return "";
    }
    m_paused = line.substr(1);
    return m_paused;
}

int Paused_Child::resume() {
    if (m_child <= 0) return -1;
    write_all(m_to_child, "g");
    const int status = wait_for(m_child);
    m_child = -1;
    return status;
}

void Paused_Child::kill() {
    if (m_child <= 0) return;
    ::kill(m_child, SIGKILL);
    wait_for(m_child);
    m_child = -1;
}

pid_t gone_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

Lock_Held_Elsewhere::Lock_Held_Elsewhere(const std::string& path, Foreign_Lock lock)
    : m_holder([path, lock](const Paused_Child::Pause& pause) {
          const int fd = ::open(path.c_str(), O_RDWR);
          bool locked = false;
          switch (lock) {
              case Foreign_Lock::flock_shared: locked = flock(fd, LOCK_SH) == 0; break;
              case Foreign_Lock::flock_exclusive: locked = flock(fd, LOCK_EX) == 0; break;
              case Foreign_Lock::record_read:
              case Foreign_Lock::record_write: {
                  struct flock whole {};
                  whole.l_type = lock == Foreign_Lock::record_read ? F_RDLCK : F_WRLCK;
                  whole.l_whence = SEEK_SET;  // from the start to the end and beyond
                  locked = fcntl(fd, F_SETLK, &whole) == 0;
                  break;
              }
          }
          pause(locked ? "held" : "not held");
          return 0;
      }),
      m_held(m_holder.paused_with() == "held") {}

}  // namespace test_support
