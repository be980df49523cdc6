// One configure per driver. The dialog reads the driver's definitions file when it opens and
// writes it whole at OK, so of two runs on one driver at once the later OK would undo the presets
// of the earlier one. A run claims the driver before the dialog opens and keeps the claim to its
// end: an exclusive flock on the folder of the definitions file. The folder stays while the
// dialog replaces the file by a rename, and any driver of that folder uses that file.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "lock_wait.h"

namespace korva_plot {

// How long a run waits for another run's claim.
constexpr int claim_wait_seconds = 5;

class Driver_Claim {
public:
    // Claims the driver `driver` (as the user named it; `module` is its real path), whose
    // definitions file is `definitions` (beside `module`). In a folder that cannot be read, the
    // module itself is locked instead. When another run holds the claim, says so on `notes` and waits for it up to
    // claim_wait_seconds. Throws Plot_Error: refused when the wait ends, cancelled when a noted
    // SIGINT or SIGTERM ends it, and setup when the folder can be neither opened nor locked.
    Driver_Claim(const std::string& driver, const std::string& module, const std::string& definitions,
                 std::ostream& notes);
    ~Driver_Claim();
    Driver_Claim(const Driver_Claim&) = delete;
    Driver_Claim& operator=(const Driver_Claim&) = delete;

private:
    int m_fd = -1;
    // The configuration save's own lock on this folder counts as had while the claim holds it.
    std::unique_ptr<Held_Lock> m_held;
};

}  // namespace korva_plot
