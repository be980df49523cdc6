// The note to a print job's error 104 that points at the item Device_ID: given only where the
// driver, as device variant 0, did not know the paper and the print-job module could not say why it
// refused the job.
#pragma once

#include <string>

#include "plot_error.h"

namespace korva_plot {

// The custom item that chooses the variant.
constexpr char device_id_item[] = "Device_ID";

// Whether the driver knows the paper (a catalog size name) from that source ("P0", "P1", "P2")
// as device variant 1 only: A0, ANSI E and ARCH E from every source, and the A1, ANSI D and
// ARCH D landscape rolls.
bool variant_1_paper(const std::string& paper, const std::string& source);

// The note for the host error of a plot on that paper and source, or empty: the note when the
// error is the print job's 104 with the module's unidentified cause, the configuration's
// Device_ID was 0 (or absent) and the paper is a variant-1 size.
std::string variant_note(const Host_Error& error, const std::string& paper, const std::string& source,
                         bool device_id_0);

}  // namespace korva_plot
