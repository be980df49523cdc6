// A file written as a new file beside its target and renamed over the target once complete, so
// that a failed or abandoned write leaves the target as it was.
#pragma once

#include <cstddef>
#include <string>

namespace korva_stream {

// Creates, exclusively, a new file in the target's folder under a name of its own
// (".<target's name, shortened to stay within the system's limit>.<pid>-<n>.new"), so that a
// rename replaces the target in one step on one file system. Its descriptor, or -1 with errno.
// The descriptor marks the file as in use by this writer for as long as it, or a New_File_Mark
// made from it, is open: keep one open until the file has been renamed into place or removed.
// New files of that target that no writer marks any more (one killed before it could remove
// them) are removed first.
int create_beside(const std::string& target, unsigned mode, std::string& path);

// Removes the new files of the target, named as create_beside names them, that no writer marks
// in use, wherever the writer runs (another PID namespace, another machine sharing the folder);
// only regular files of this user. Other files are never touched.
void remove_stale_beside(const std::string& target);

// A folder of one writer's own in `parent` (a folder ending in '/', or empty for the current
// one): made new under `prefix` and six random characters, open to this user only, and marked in
// use as create_beside's new files are (by its file ".in-use"), so that no one else can share,
// lock, link, replace or write what the writer makes in it. Folders of that prefix in `parent`
// that no writer marks any more (one killed) are removed first, with what is in them.
class Held_Folder {
public:
    // std::system_error with the system's reason when the folder cannot be made.
    Held_Folder(const std::string& parent, const std::string& prefix);
    ~Held_Folder() { remove(); }
    Held_Folder(const Held_Folder&) = delete;
    Held_Folder& operator=(const Held_Folder&) = delete;

    // The folder, ending in '/'; empty once removed.
    const std::string& path() const noexcept { return m_path; }
    // Removes what is in it (links themselves, not what they name) and then it; true when it is
    // gone. Its mark goes last.
    bool remove() noexcept;

private:
    std::string m_path;
    int m_mark = -1;
};

// Removes the folders of Held_Folder of that prefix in `parent` that no writer marks in use: only
// folders of this user, never through a link, and only what is in them.
void remove_stale_folders(const std::string& parent, const std::string& prefix);

// Keeps a new file of create_beside marked after the descriptor written through is closed (a
// writer closes it before the rename, to see what the close reports): a duplicate of that
// descriptor, closed by release() or the destructor, after the rename or the removal. Without a
// descriptor to be had, the mark goes with the writer's close; the rename then fails at worst.
class New_File_Mark {
public:
    New_File_Mark() = default;
    explicit New_File_Mark(int fd) { hold(fd); }
    ~New_File_Mark() { release(); }
    New_File_Mark(const New_File_Mark&) = delete;
    New_File_Mark& operator=(const New_File_Mark&) = delete;

    void hold(int fd);
    void release();

private:
    int m_fd = -1;
};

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
    New_File_Mark m_mark;
};

}  // namespace korva_stream
