// New files written beside the file they will replace: the writer marks the one it creates as in
// use until it has renamed or removed it, with a lock on the file that every process sees, also
// in another PID namespace or on another machine that shares the folder. A process number names
// no writer there, a lock does: a file that no one marks was left by a writer that has ended.
#pragma once

#include <windows.h>

#include <string>

namespace win32_platform {

// Creates the file exclusively (flags | O_CREAT | O_EXCL, with mode; flags open it for writing)
// and marks it in use through the returned descriptor's open file description: the mark lasts
// until the last descriptor of that description closes (a duplicate keeps it), or the process
// ends. A file that a sweep removed before the mark took hold is created again. On a file system
// without locks the file is created unmarked, and no sweep there removes anything. The
// descriptor, or -1 with errno.
WIN32_API int create_in_use(const std::string& path, int flags, unsigned mode);

// Removes the file when it is a regular file of this user that no writer marks in use; true when
// it was removed. A file it cannot open, or whose marks its file system cannot tell, stays.
WIN32_API bool remove_if_abandoned(const std::string& path);

}  // namespace win32_platform
