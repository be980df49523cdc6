// The signal handlers of korva-plot's cancel.
#include "cancel.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace korva_plot {

namespace {

volatile sig_atomic_t pending = 0;
// The file a second signal removes; valid while have_file is set.
char file_to_remove[PATH_MAX];
volatile sig_atomic_t have_file = 0;

struct sigaction former_int, former_term;

// Plots may overlap (threads of a test program): the first one in ignores, the last one out restores.
std::mutex pipe_lock;
int pipe_users = 0;
struct sigaction former_pipe;

extern "C" void on_signal(int number) {
    if (pending == 0) {
        pending = number;
        return;
    }
    // The second signal: end now, as the default action would, without leaving our new file.
    if (have_file) unlink(file_to_remove);
    signal(number, SIG_DFL);
    raise(number);
}

}  // namespace

Signal_Cancel::Signal_Cancel() {
    pending = 0;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Slow calls go on after the first signal: the cancel is answered at the next cancel query.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &former_int);
    sigaction(SIGTERM, &action, &former_term);
}

Signal_Cancel::~Signal_Cancel() {
    sigaction(SIGINT, &former_int, nullptr);
    sigaction(SIGTERM, &former_term, nullptr);
    set_file_to_remove_on_signal(nullptr);
    pending = 0;
}

int cancel_signal() noexcept { return pending; }

const char* cancel_signal_name() noexcept { return pending == SIGTERM ? "SIGTERM" : "SIGINT"; }

void set_file_to_remove_on_signal(const char* path) noexcept {
    have_file = 0;
    if (!path || std::strlen(path) >= sizeof file_to_remove) return;
    std::strcpy(file_to_remove, path);
    have_file = 1;
}

Broken_Pipe_Fails::Broken_Pipe_Fails() {
    std::lock_guard<std::mutex> guard(pipe_lock);
    if (pipe_users++ > 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, &former_pipe);
}

Broken_Pipe_Fails::~Broken_Pipe_Fails() {
    std::lock_guard<std::mutex> guard(pipe_lock);
    if (--pipe_users == 0) sigaction(SIGPIPE, &former_pipe, nullptr);
}

}  // namespace korva_plot
