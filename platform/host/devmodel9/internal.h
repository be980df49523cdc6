// Library-internal helpers of devmodel9: the test switches as the objects consult them, and the
// copy that copying setters keep.
#pragma once

#include "devmodel9.h"

namespace devmodel9_internal {

// Revision text carried by every exception this library raises.
extern const wchar_t* const revision;

// Whether the creator of that name must answer null now (test switch).
bool creator_fails(const char* name);
// Throws MX_Error 100 (text 1 `where`, text 2 "test switch") when the setter of that name must
// throw now (test switch).
void check_setter(const char* name, const wchar_t* where);
bool io_open_fails();
// Whether this write must come up short (test switch); counts the write.
bool io_write_short();

[[noreturn]] void throw_copy_failure(const wchar_t* where);

// Makes slot hold a clone of source (empty for a null source). Throws MX_Error 100 when the clone
// cannot be allocated; slot is then unchanged.
template <class T, class U>
void keep_copy(MX_Smart_Pointer<T>& slot, const U* source, const wchar_t* where) {
    if (!source) {
        slot.reset();
        return;
    }
    T* copy = source->clone();
    if (!copy) throw_copy_failure(where);
    slot = copy;
}

// Makes slot hold a clone of source, for clone(): false when the clone cannot be allocated.
template <class T>
bool clone_into(MX_Smart_Pointer<T>& slot, const MX_Smart_Pointer<T>& source) {
    if (!source) return true;
    T* copy = source->clone();
    if (!copy) return false;
    slot = copy;
    return true;
}

}  // namespace devmodel9_internal
