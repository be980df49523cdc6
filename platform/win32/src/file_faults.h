// Internal to the Windows stand-in: what the write switch of win32_test.h makes of the next
// write to a file, and the observer of opens.
#pragma once

#include <windows.h>

#include <cstddef>

namespace file_faults {

struct write_plan {
    std::size_t bytes;  // to store of those asked
    bool disk_full;     // then fail with ERROR_DISK_FULL (ENOSPC)
};

// Counts the write and says how much of `wanted` it stores.
write_plan plan_write(std::size_t wanted);

// Tells the test's observer of an open, if one is set.
void observe_open(const wchar_t* path, DWORD access, DWORD disposition);

}  // namespace file_faults
