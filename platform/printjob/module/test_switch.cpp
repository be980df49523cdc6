// The module's test switch and call counts, and their test-only exports.
#include "test_switch.h"

#include <cstring>
#include <type_traits>

#include <printjob_test_switch.h>

namespace korva_job {

namespace {

struct Switch {
    const char* name;
    int32_t calls;
    int32_t code;   // 0: not armed
    int32_t after;  // successful calls still let through
};

Switch switches[] = {{"InitJob", 0, 0, 0},
                     {"InitPage", 0, 0, 0},
                     {"BandOut", 0, 0, 0},
                     {"TerminatePage", 0, 0, 0},
                     {"DestroyJob", 0, 0, 0}};

Switch* find(const char* name) {
    if (!name) return nullptr;
    for (Switch& s : switches)
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

}  // namespace

int32_t enter_call(Entry entry) {
    Switch& s = switches[int(entry)];
    ++s.calls;
    if (s.code == 0 || s.after > 0) return 0;
    const int32_t code = s.code;
    s.code = 0;
    return code;
}

void call_succeeded(Entry entry) {
    Switch& s = switches[int(entry)];
    if (s.code != 0 && s.after > 0) --s.after;
}

}  // namespace korva_job

#define KORVA_JOB_EXPORT extern "C" __attribute__((visibility("default")))

KORVA_JOB_EXPORT int32_t KorvaJobTest_FailCall(const char* call, int32_t code, int32_t after) {
    korva_job::Switch* s = korva_job::find(call);
    if (!s) return 0;
    s->code = code;
    s->after = after > 0 ? after : 0;
    return 1;
}

KORVA_JOB_EXPORT int32_t KorvaJobTest_CallCount(const char* call) {
    const korva_job::Switch* s = korva_job::find(call);
    return s ? s->calls : -1;
}

KORVA_JOB_EXPORT void KorvaJobTest_Reset() {
    for (korva_job::Switch& s : korva_job::switches) s.calls = s.code = s.after = 0;
}

// The exports have the types that the tests look them up with.
static_assert(std::is_same_v<decltype(&KorvaJobTest_FailCall), KorvaJobTest_FailCall_Fn>);
static_assert(std::is_same_v<decltype(&KorvaJobTest_CallCount), KorvaJobTest_CallCount_Fn>);
static_assert(std::is_same_v<decltype(&KorvaJobTest_Reset), KorvaJobTest_Reset_Fn>);
