// The copies file's own folder during the plot, and its rename into the user's folder afterwards.
#include "plot_spool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "file_checks.h"
#include "plot_error.h"

namespace korva_plot {

namespace {

// Hidden, and apart from the new files that create_beside names (".<name>.<pid>-<n>.new").
constexpr char folder_prefix[] = ".korva-plot.";

std::string parent_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::string why_copies_file_unplaceable(const std::string& copies) {
    const std::string folder = folder_of(copies);
    struct stat st {};
    if (::lstat(copies.c_str(), &st) == 0) {
        // A rename replaces no folder; and one of the user's that it would replace is no spool.
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        // A file the user may not write is kept, as the plot file's target is.
        if (S_ISREG(st.st_mode) && ::access(copies.c_str(), W_OK) != 0) return std::strerror(errno);
        const std::string sticky = why_not_in_sticky_folder(copies);
        if (!sticky.empty()) return sticky;
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot create a file in " + folder + ": " + std::strerror(errno);
    return std::string();
}

Plot_Spool::Plot_Spool(const std::string& copies) try : m_copies(copies), m_folder(parent_of(copies), folder_prefix) {
} catch (const std::system_error& error) {
    throw Plot_Error(Plot_Error::Kind::output, "cannot write the copies file " + copies + ": cannot create a folder in " +
                                                   folder_of(copies) + ": " + std::strerror(error.code().value()));
}

std::string Plot_Spool::hand_over() {
    if (m_folder.path().empty()) return std::string();
    const std::string spooled = m_folder.path() + name_of(m_copies);
    std::string failure;
    struct stat st {};
    // Nothing spooled (the plot ended before its job, or the driver could not create the file),
    // or no file of it: what stands in the user's folder stays.
    if (::lstat(spooled.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::rename(spooled.c_str(), m_copies.c_str()) != 0)
        failure = "the copies file could not be put in place as " + m_copies + ": " + std::strerror(errno) +
                  "; the copies went out from it as said, and it is removed";
    m_folder.remove();
    return failure;
}

}  // namespace korva_plot
