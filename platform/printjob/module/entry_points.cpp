// The print-job module's exports: each runs its call behind the test switch and lets no
// exception out.
#include <cstdint>
#include <new>

#include "job.h"
#include "test_switch.h"

namespace {

using namespace korva_job;

// Runs one export behind the test switch: a nonzero code from enter_call is returned as it stands
// and `call` is never made. Otherwise std::bad_alloc becomes `memory`, any other exception becomes
// `unidentified`, and call_succeeded is told only when the result is `ok`.
template <class Call>
int32_t run(Entry entry, Call call) {
    if (const int32_t code = enter_call(entry)) return code;
    int32_t result;
    try {
        result = call();
    } catch (const std::bad_alloc&) {
        result = memory;
    } catch (...) {
        result = unidentified;
    }
    if (result == ok) call_succeeded(entry);
    return result;
}

}  // namespace

// With extern "C", the exports keep their plain names and stay visible outside the shared object.
#define KORVA_JOB_EXPORT extern "C" __attribute__((visibility("default")))

KORVA_JOB_EXPORT int32_t InitJob(uint32_t* handle, const Job_Media_Block* media,
                                 const Job_Module_Block* module) {
    // The lambda captures the arguments by reference; this is sound because run calls it before
    // InitJob returns.
    return run(Entry::init_job, [&] { return init_job(handle, media, module); });
}

KORVA_JOB_EXPORT int32_t InitPage(uint32_t handle, const Job_Page_Block* page) {
    return run(Entry::init_page, [&] { return init_page(handle, page); });
}

KORVA_JOB_EXPORT int32_t BandOut(uint32_t handle, const Band_Size* size, const Band_Data* data,
                                 int32_t reserved, const Band_Rect* rect, const Zero_Record* zero) {
    return run(Entry::band_out, [&] { return band_out(handle, size, data, reserved, rect, zero); });
}

KORVA_JOB_EXPORT int32_t TerminatePage(uint32_t handle) {
    return run(Entry::terminate_page, [&] { return terminate_page(handle); });
}

KORVA_JOB_EXPORT int32_t DestroyJob(uint32_t handle) {
    return run(Entry::destroy_job, [&] { return destroy_job(handle); });
}
