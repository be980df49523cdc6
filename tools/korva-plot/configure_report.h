// What configure's OK does to the configuration file, said before the save: every setting and
// item that the file gets in place of what it held, or that it gets nothing new; and a paper that
// the saved Device_ID cannot plot.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plot_configuration.h"
#include "warnings.h"

namespace korva_plot {

// The lines "paper A0_Sheet (was A3_Sheet)", "item Device_ID=1 (was 0)", ... for each setting and
// item of `saved` that differs from `held`, in the file's order; items that `held` has and
// `saved` has not end it ("item NAME=VALUE dropped").
std::vector<std::string> file_changes(const Plot_Configuration& held, const Plot_Configuration& saved);

// Prints on `out` what saving `saved` into `file` changes: `held` is the file as configure read it
// (none when it did not exist), `held_text` its text. "no change" only when the file's text stays
// the same.
void report_file_changes(const std::string& file, const std::optional<Plot_Configuration>& held,
                         const std::string& held_text, const Plot_Configuration& saved, std::ostream& out);

// Warns when the saved paper is a size of device variant 1 and the saved Device_ID is 0 (or not
// held): a plot with the file fails.
void warn_device_variant(const std::string& file, const Plot_Configuration& saved, Warnings& warnings);

}  // namespace korva_plot
