// Saving korva-plot's configuration file the way the plot file is written: a new file of its own
// beside it, with the old file's permissions, renamed into place when whole; a link keeps
// pointing at its file. A save refuses when the file changed since configure read it, so that a
// run never replaces what another run saved meanwhile with values of its own: the last check and
// the rename are made under an exclusive lock (flock) on the file's folder and on the file, which
// every save takes, so no other save comes between them. A folder that this run's claim on its
// driver locks already (the driver's own folder) counts as locked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "plot_configuration.h"

namespace korva_plot {

// The file as it stood when configure read it.
struct Configuration_Seen {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0, modified = 0;  // modified: nanoseconds
    std::string text;  // the first bytes, as far as a configuration file can sensibly be long
};

// Taken just before the file is read; never blocks (a FIFO is not opened).
Configuration_Seen see_configuration(const std::string& file);

// Throws Configuration_Error naming the file and the system's reason, or saying that the file
// changed since `seen`, or that another run or program held the lock for longer than
// save_lock_wait_seconds (or a signal noted by Signal_Cancel stopped the wait, or came before the
// rename); the file is then left as it was and no new file stays behind.
void save_configuration(const std::string& file, const Plot_Configuration& configuration,
                        const Configuration_Seen& seen);

// How long a save waits for the lock that another run or program holds.
constexpr int save_lock_wait_seconds = 5;

// Points in a save where a test can hold it up, in the saving thread: `lock_busy` when a save
// finds the lock held and starts to wait, `renaming` when it holds the lock, has found the file
// unchanged, and renames next.
enum class Save_Point { lock_busy, renaming };
void set_save_pause_for_tests(std::function<void(Save_Point)> pause);

}  // namespace korva_plot
