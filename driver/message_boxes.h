// The fixed texts of the two message boxes that the driver shows itself; every other message text
// comes from the resource module.
#pragma once

// Shown when the resource module cannot be loaded, whatever the plug-in's file is called: the
// message names the shipped module.
inline constexpr wchar_t missing_resource_message[] = L"DLL not found: korva_TR4410_en_32_9Res.dll";

// Shown when a picture begins and the print-job module cannot be loaded.
inline constexpr wchar_t job_module_missing_text[] = L"K_RJOB12.DLL has not been installed.";
inline constexpr wchar_t job_module_missing_caption[] = L"Serious Planvex error";
