// A file written as a new file beside its target and renamed over the target once complete, so
// that a failed or abandoned write leaves the target as it was.
#pragma once

#include <cstddef>
#include <string>

namespace korva_stream {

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

private:
    [[noreturn]] void fail(const std::string& what, int error);
    void abandon();

    std::string m_target;
    std::string m_written;  // the new file, or the target itself when written directly
    bool m_direct = false;
    int m_fd = -1;
};

}  // namespace korva_stream
