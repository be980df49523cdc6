// The new files that this process created through CreateFileW: each stays marked in use
// (new_file_marks.h) beyond its handle, which the writer closes before it copies into the file or
// puts it in place, until this process deletes it, moves it or replaces a file with it, or ends.
#pragma once

#include <string>

#include <sys/stat.h>

namespace win32_platform {

// Creates the file exclusively and opens it with `flags` (without O_CREAT and O_EXCL), as
// CreateFileW with CREATE_NEW does; `held` receives the descriptor that keeps the file marked,
// for hold_new_file once the handle is made. The handle's descriptor, or -1 with errno.
int create_new_file(const std::string& path, int flags, int& held);

// Keeps `held` (from create_new_file) open for the file at path; forgets the files that are no
// longer at the path they were created under, which were removed or renamed by other means.
void hold_new_file(const std::string& path, int held);

// The file (as lstat saw it before it was deleted, moved or put in another's place) is no longer
// held.
void release_new_file(const struct stat& file);

}  // namespace win32_platform
