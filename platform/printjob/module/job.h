// The print-job module's jobs: one per InitJob, found by its handle, each going through
// InitJob, InitPage, BandOut..., TerminatePage, DestroyJob and writing its command stream.
#pragma once

#include <cstdint>

#include "job_records.h"

namespace korva_job {

Result init_job(uint32_t* handle, const Job_Media_Block* media, const Job_Module_Block* module);
Result init_page(uint32_t handle, const Job_Page_Block* page);
Result band_out(uint32_t handle, const Band_Size* size, const Band_Data* data, int32_t reserved,
                const Band_Rect* rect, const Zero_Record* zero);
Result terminate_page(uint32_t handle);
Result destroy_job(uint32_t handle);

}  // namespace korva_job
