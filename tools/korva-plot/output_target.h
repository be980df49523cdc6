// Where a plot goes. A regular file (or a new one) is written as a new file beside it and renamed
// into place only when the plot is complete, so a failure or a cancel leaves what stood there; a
// device or FIFO is written directly and never removed. Also the check that the files a plot
// names are distinct files.
#pragma once

#include <string>
#include <vector>

#include <replacing_file.h>

namespace korva_plot {

class Output_Target {
public:
    // Checks the target and its folder and, unless it is written directly, creates the new file
    // beside it. Throws Plot_Error (Kind::output) naming the file and the system's reason.
    explicit Output_Target(const std::string& target);
    // Removes the new file unless it was committed.
    ~Output_Target();
    Output_Target(const Output_Target&) = delete;
    Output_Target& operator=(const Output_Target&) = delete;

    const std::string& target() const noexcept { return m_target; }
    // Where the plot is written: the new file, or the target itself.
    const std::string& write_path() const noexcept { return m_write_path; }
    bool direct() const noexcept { return m_direct; }
    // Whether something stood at the target when the plot began: a failed plot leaves it as it
    // was, or else creates nothing.
    bool existed() const noexcept { return m_existed; }
    // Puts the new file in the target's place. Throws Plot_Error (Kind::output) naming the reason;
    // the target is then left as it was.
    void commit();
    // Removes the new file, if one is still there; the target stays as it was.
    void abandon() noexcept;

private:
    std::string m_target;      // as given
    std::string m_final;       // what the new file replaces: the target, or the file a link names
    std::string m_write_path;
    bool m_direct = false;
    bool m_existed = false;
    bool m_pending = false;    // a new file of ours exists
    korva_stream::New_File_Mark m_mark;  // keeps it ours, while the plot writes it by its path
};

// "cannot write the plot file <file>: <the system's text of the error>"
std::string cannot_write(const std::string& file, int error);

// One file a plot names, with the option that names it.
struct Named_File {
    std::string role;  // "--output", "--preview", "the drawing"
    std::string path;  // empty: not given
    // Replaced by name at the end (a rename), so a link there is not followed: the name counts,
    // not the file it names.
    bool by_name = false;
};

// Refuses (Usage_Error) two given paths that name the same file, also through links or other
// spellings, before anything is read or written.
void check_distinct_files(const std::vector<Named_File>& files);

}  // namespace korva_plot
