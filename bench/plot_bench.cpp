// Benchmark of a whole plot: the sample drawing on ARCH E roll paper at 720 dpi in colour, through
// korva-plot's library; prints the time of the set-up, the drawing and the job, and the peak
// memory of the process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "plot.h"

namespace {

// A "key:   1234 kB" line of /proc/self/status, in MiB; -1 when missing.
double status_mib(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t key_length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, key_length, key) == 0 && line.size() > key_length && line[key_length] == ':')
            return std::atof(line.c_str() + key_length + 1) / 1024.0;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    korva_plot::Plot_Options options;
    options.drawing = KORVA_SOURCE_DIR "/samples/test-chart.kpd";
    options.paper = "ARCH_E_Roll_Paper_Portrait";
    options.mode = "rgb";
    options.dpi = 720;
    options.output = "plot_bench.prn";
    // ARCH E roll paper is a paper of the device variant 1.
    options.items.push_back({"Device_ID", 1});
    if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--help") == 0)) {
        std::fprintf(stderr, "usage: plot_bench [PLOT_FILE]\n  default plot file: plot_bench.prn\n");
        return 2;
    }
    if (argc == 2) options.output = argv[1];

    try {
        const korva_plot::Plot_Result result = korva_plot::plot(options);
        const double total = result.setup_seconds + result.drawing_seconds + result.job_seconds;
        std::printf("plot: %s on %s at %d dpi (%s)\n", options.drawing.c_str(), options.paper.c_str(), options.dpi,
                    options.mode.c_str());
        std::printf("  set-up   %8.3f s   (driver, catalog, configuration, device)\n", result.setup_seconds);
        std::printf("  drawing  %8.3f s   (page image and the drawing's commands)\n", result.drawing_seconds);
        std::printf("  job      %8.3f s   (%ld rows to the print-job module)\n", result.job_seconds, result.rows_sent);
        std::printf("  total    %8.3f s\n", total);
        std::printf("  plot file %s: %.1f MiB\n", options.output.c_str(), double(result.output_bytes) / (1024.0 * 1024.0));
        std::printf("  peak memory (VmHWM) %.0f MiB\n", status_mib("VmHWM"));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plot_bench: %s\n", error.what());
        return 1;
    }
}
