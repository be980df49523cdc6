// The paper sizes that the driver knows only for device variant 1 (the custom item Device_ID 1):
// A0, ANSI E and ARCH E on every source, and the landscape rolls of A1, ANSI D and ARCH D. With
// Device_ID 0 the driver describes such a paper to the print-job module as A4, which then refuses
// the wider page (error 104).
#pragma once

#include <string>

namespace korva_plot {

// Whether the catalog's media size `paper` is one of them.
bool needs_device_variant_1(const std::string& paper);

// The custom item that chooses the variant.
constexpr char device_id_item[] = "Device_ID";

}  // namespace korva_plot
