// The print-job module's output: the callback through which the module delivers the command
// stream, and the texts of the module's return codes.
#pragma once

#include <windows.h>

#include <marlo9.h>

// Passes the bytes to the output channel of the device that drew last; always answers 1.
int job_output_callback(int ignored, const void* data, DWORD count);

// The text of a return code of the print-job module.
void job_error_text(int code, MX_String& text);
