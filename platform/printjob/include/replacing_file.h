// A file written as a new file beside its target and renamed over the target once complete, so
// that a failed or abandoned write leaves the target as it was.
#pragma once

#include <cstddef>
#include <string>

namespace korva_stream {

// Creates, exclusively, a new file in the target's folder under a name of its own
// (".<target's name, shortened to stay within the system's limit>.<pid>-<n>.new"), so that a
// rename replaces the target in one step on one file system. Its descriptor, or -1 with errno.
// New files of that target that a process now gone left behind (killed before it could remove
// them) are removed first.
int create_beside(const std::string& target, unsigned mode, std::string& path);

// Removes the new files of the target, named as create_beside names them, whose process is no
// longer running; only regular files of this user. Other files are never touched.
void remove_stale_beside(const std::string& target);

// The file that `path` names once its symbolic links are followed, also when the last one points
// to a file that does not exist yet, so that a replacement takes the file's place and the link
// keeps pointing at it. The path itself when it is no link or the system cannot say (a loop, a
// link into /proc that names a pipe); empty with errno (ELOOP) for a chain without end.
std::string followed_links(const std::string& path);

class Replacing_File {
public:
    // Creates the new file (a target that exists and is not a regular file, such as a device or a
    // pipe, is opened and written directly); std::runtime_error naming the file and the reason.
    explicit Replacing_File(const std::string& target);
    // Without commit(): removes the new file.
    ~Replacing_File();
    Replacing_File(const Replacing_File&) = delete;
    Replacing_File& operator=(const Replacing_File&) = delete;

    // std::runtime_error naming the file and the reason.
    void write(const void* data, std::size_t size);
    // Closes the file and renames it over the target.
    void commit();
    // The new file while it exists; empty when the target is written directly, or after
    // commit() or a failure.
    std::string new_file() const { return m_direct ? std::string() : m_written; }

private:
    [[noreturn]] void fail(const std::string& what, int error);
    void abandon();

    std::string m_target;
    std::string m_written;  // the new file, or the target itself when written directly
    bool m_direct = false;
    int m_fd = -1;
};

}  // namespace korva_stream
