// Share modes of open files, as Windows keeps them: an open that conflicts with another open of
// the same file, in this process or another, is refused.
#pragma once

#include <windows.h>

#include <string>

namespace win32_platform {

// Checks the new open `fd` of `path`, made for `access`, against the other opens of the file and,
// when none conflicts, records its access and its share mode for as long as the open lasts.
// Answers false on a conflict (a sharing violation). `lock_fd` receives a descriptor that carries
// the record and closes with the handle, or -1 when `fd` carries it or nothing was recorded.
bool take_share_mode(int fd, const std::string& path, DWORD access, DWORD share, int& lock_fd);

}  // namespace win32_platform
