// The print-job module's test-only exports (looked up with GetProcAddress): a switch that makes a
// chosen entry point fail with a chosen code, and counts of the calls of each entry point. Their
// state lives in the loaded module: it starts fresh whenever the module is loaded anew.
#pragma once

#include <cstdint>

extern "C" {
// Makes the entry point `call` ("InitJob", "InitPage", "BandOut", "TerminatePage", "DestroyJob")
// let `after` further calls succeed and then answer `code` once, doing nothing else (no output,
// no change of the job). Code 0 disarms it. Returns 1, or 0 for an unknown name.
using KorvaJobTest_FailCall_Fn = int32_t (*)(const char* call, int32_t code, int32_t after);
// The calls of an entry point since the module was loaded or reset, whatever they answered;
// -1 for an unknown name.
using KorvaJobTest_CallCount_Fn = int32_t (*)(const char* call);
// Disarms every switch and clears the counts.
using KorvaJobTest_Reset_Fn = void (*)();
}

namespace korva_job_test {
constexpr const char* fail_call = "KorvaJobTest_FailCall";
constexpr const char* call_count = "KorvaJobTest_CallCount";
constexpr const char* reset = "KorvaJobTest_Reset";
}  // namespace korva_job_test
