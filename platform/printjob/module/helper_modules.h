// The helper modules that the caller names to the print-job module by path.
#pragma once

namespace korva_job {

// True when `path` (narrow text in the ANSI code page, Windows form) names the file `name`
// (compared without regard to case) in the folder of this module, and that file exists.
bool names_helper_module(const char* path, const char* name);

}  // namespace korva_job
