// The module's test switch and call counts, kept per entry point.
#pragma once

#include <cstdint>

namespace korva_job {

enum class Entry { init_job, init_page, band_out, terminate_page, destroy_job };

// Counts a call of the entry point; returns the code the call must answer instead of running,
// or 0 when it runs.
int32_t enter_call(Entry entry);
// Counts a successful call towards an armed switch.
void call_succeeded(Entry entry);

}  // namespace korva_job
