// The claim of one configure run on its driver.
#include "driver_claim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cancel.h"
#include "file_checks.h"
#include "plot_error.h"

namespace korva_plot {

// Opens the definitions folder (or the module when the folder cannot be opened) and waits up to
// claim_wait_seconds for an exclusive flock. On success it records the hold for this process. On
// any other outcome it closes the descriptor and throws.
Driver_Claim::Driver_Claim(const std::string& driver, const std::string& module, const std::string& definitions,
                           std::ostream& notes) {
    const std::string folder = folder_of(definitions);
    const std::string seconds = std::to_string(claim_wait_seconds);
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be searched but not read: the module, which is loaded, can be opened.
    if (m_fd < 0) m_fd = ::open(module.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        throw Plot_Error(Plot_Error::Kind::setup, "cannot claim the driver " + driver + ": " + std::strerror(errno) +
                                                      "; nothing saved");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(claim_wait_seconds);
    // on_busy runs once, at the first busy try, so the waiting note is written at most once.
    const Lock_Result result = lock_until(m_fd, deadline, [&] {
        notes << "korva-plot: another configure run (or another program's lock on the folder " << folder
              << ") is using the driver " << driver << "; waiting up to " << seconds << " seconds for it to end\n"
              << std::flush;
    });
    if (result == Lock_Result::taken) {
        // Recording the hold lets a later lock_until in this process on the same object return
        // taken instead of waiting for itself.
        m_held = std::make_unique<Held_Lock>(m_fd);
        return;
    }
    // errno is saved before close can change it; the unsupported message gives the flock's reason.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    switch (result) {
        case Lock_Result::cancelled:
            throw Plot_Error(Plot_Error::Kind::cancelled,
                             std::string(cancel_signal_name()) + " came while configure waited for another run on the driver " +
                                 driver + ": nothing saved");
        case Lock_Result::unsupported:
            throw Plot_Error(Plot_Error::Kind::setup,
                             "cannot claim the driver " + driver + ": its folder " + folder + " cannot be locked (" +
                                 std::strerror(error) + "), so another configure run could undo this one's presets; "
                                 "nothing saved");
        // This branch covers busy: the deadline passed with the lock still held elsewhere.
        default:
            throw Plot_Error(Plot_Error::Kind::setup,
                             "another configure run on the driver " + driver + " (or another program's lock on its folder " +
                                 folder + ") held it for " + seconds +
                                 " seconds: nothing saved; run configure again when that run has ended");
    }
}

// The hold is dropped before the descriptor closes, so the object stops counting as held here no
// later than the flock ends.
Driver_Claim::~Driver_Claim() {
    m_held.reset();
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace korva_plot
