// The print-job module's output callback, the device's write to its output channel, and the
// texts of the module's return codes.
#include "job_output.h"

#include "copies_spool.h"
#include "device_state.h"
#include "raster_driver.h"

int job_output_callback(int, const void* data, DWORD count) {
    if (device_state::current_driver) device_state::current_driver->write_to_plotter(data, count);
    spool_output(data, count);
    return 1;
}

int RASTER_Driver::write_to_plotter(const void* data, DWORD count) {
    if (write_failed) return 0;
    if (m_plotter_io && m_plotter_io->write(data, count) == count) return 0;
    // Reported once; the rest of the job's bytes are dropped.
    if (progress_object) progress_object->query(MX_Progress::Query_Failure);
    write_failed = 1;
    return 1;
}

void job_error_text(int code, MX_String& text) {
    switch (code) {
        case -2: text = L"API Call Procedure Violation"; break;
        case -4: text = L"Failed to write to memory."; break;
        case -5: text = L"Incorrect handle used."; break;
        case -10: text = L"An error has occurred. The cause cannot be identified."; break;
        case -15: text = L"Spooler Error"; break;
        default: text = L"Other Error"; break;
    }
}
