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

// A new folder of this writer's own: made by mkdtemp from `pattern` (ending in XXXXXX; open to
// this user only) and marked in use as a new file is, by the file `mark` that create_in_use makes
// in it; the mark lasts while the returned descriptor (or a duplicate) is open. The folder's path
// in `path`; the descriptor, or -1 with errno and no folder left.
WIN32_API int create_folder_in_use(const std::string& pattern, const std::string& mark, std::string& path);

// Removes the folder when it is a folder of this user (not a link to one) whose `mark` no writer
// holds: the entries in it (links themselves, never what they name; a folder in it only when it is
// empty, else it keeps the folder), then its mark, then the folder; true when it was removed. A folder without
// its mark is removed only when empty (its writer ended before it could mark it; one about to
// mark it finds it gone and makes another).
WIN32_API bool remove_folder_if_abandoned(const std::string& path, const std::string& mark);

// Removes a folder of create_folder_in_use whose mark this writer holds at `mark_fd` as the sweep
// removes an abandoned one, then closes `mark_fd`; true when the folder is gone.
WIN32_API bool remove_held_folder(const std::string& path, const std::string& mark, int mark_fd);

}  // namespace win32_platform
