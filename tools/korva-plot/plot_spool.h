// The copies file of a plot to the printer. The driver spools it in a folder of this plot's own,
// made new in the folder that the user named (FOLDER), so that no other plot or program can share,
// lock, link, replace or write it while the plot runs; when the plot ends, whole or not, the file
// is renamed to FOLDER/korva.cpy, which replaces whatever stood there (a file, a link, a FIFO)
// without writing through it, and the plot's folder goes.
#pragma once

#include <memory>
#include <string>

#include <replacing_file.h>

namespace korva_plot {

// Why the copies file cannot be put at `copies` (FOLDER/korva.cpy) by a rename, or empty when it
// can: a folder there, a file there that the user may not write, another user's file in a folder
// where only its owner may replace it, or a FOLDER in which this user cannot create.
std::string why_copies_file_unplaceable(const std::string& copies);

class Plot_Spool {
public:
    // Makes the plot's own folder beside `copies`, sweeping those that killed plots left. Throws
    // Plot_Error (Kind::output) naming the copies file and the system's reason.
    explicit Plot_Spool(const std::string& copies);
    // Removes the plot's folder, with what is in it, if hand_over() did not.
    ~Plot_Spool() = default;
    Plot_Spool(const Plot_Spool&) = delete;
    Plot_Spool& operator=(const Plot_Spool&) = delete;

    // What the plot settings name: the plot's folder, with its trailing separator.
    const std::string& settings_folder() const noexcept { return m_folder.path(); }
    // Once the driver is done: moves the copies file that it spooled, if any, to its place and
    // removes the plot's folder. Answers why the move failed (the copies file is then removed with
    // the folder), or empty; the plot's result stands either way. Later calls do nothing.
    std::string hand_over();

private:
    std::string m_copies;
    korva_stream::Held_Folder m_folder;
};

}  // namespace korva_plot
