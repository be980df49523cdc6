// SIGINT and SIGTERM as a user's Cancel: the first one is noted, and the progress object answers
// the device's cancel queries with "cancelled" from then on; a second one ends the process at once,
// removing the new plot file that would otherwise stay behind.
#pragma once

#include <string>

namespace korva_plot {

// Installs the handlers for its lifetime; the former ones come back after it, and the noted signal
// is forgotten.
class Signal_Cancel {
public:
    Signal_Cancel();
    ~Signal_Cancel();
    Signal_Cancel(const Signal_Cancel&) = delete;
    Signal_Cancel& operator=(const Signal_Cancel&) = delete;
};

// The signal that asked to cancel; 0 when none did.
int cancel_signal() noexcept;

// Its name as messages give it: "SIGINT" or "SIGTERM".
const char* cancel_signal_name() noexcept;

// The file that a second signal removes before the process ends (null: none). The text is copied.
void set_file_to_remove_on_signal(const char* path) noexcept;

// While it lives, the file it was last given (none at first) is the one a second signal removes.
class Removed_On_Signal {
public:
    Removed_On_Signal() = default;
    ~Removed_On_Signal() { set_file_to_remove_on_signal(nullptr); }
    Removed_On_Signal(const Removed_On_Signal&) = delete;
    Removed_On_Signal& operator=(const Removed_On_Signal&) = delete;
    // An empty path: none.
    void set(const std::string& path) noexcept { set_file_to_remove_on_signal(path.empty() ? nullptr : path.c_str()); }
};

// While one lives, SIGPIPE is ignored: a write to a port or pipe whose reader has gone fails with
// EPIPE, reported as any failed write, instead of ending the process without a word.
class Broken_Pipe_Fails {
public:
    Broken_Pipe_Fails();
    ~Broken_Pipe_Fails();
    Broken_Pipe_Fails(const Broken_Pipe_Fails&) = delete;
    Broken_Pipe_Fails& operator=(const Broken_Pipe_Fails&) = delete;
};

}  // namespace korva_plot
