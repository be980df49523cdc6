// Benchmark of a whole plot: the sample drawing on ARCH E roll paper at 720 dpi in one colour
// system, through korva-plot's library; prints the time of the set-up, the drawing and the job,
// and the peak memory of the process, then the same as one line for scripts (bench/run.sh).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "plot.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: plot_bench [--mode rgb|indexed|grey|mono] [--drawing FILE] [--preview FILE.png] [PLOT_FILE]\n"
                 "  default: rgb, the sample drawing, plot file plot_bench.prn\n");
}

}  // namespace

int main(int argc, char** argv) {
    korva_plot::Plot_Options options;
    options.drawing = KORVA_SOURCE_DIR "/samples/test-chart.kpd";
    options.paper = "ARCH_E_Roll_Paper_Portrait";
    options.mode = "rgb";
    options.dpi = 720;
    options.output = "plot_bench.prn";
    bool have_output = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--mode" || arg == "--drawing" || arg == "--preview") && i + 1 < argc) {
            (arg == "--mode" ? options.mode : arg == "--drawing" ? options.drawing : options.preview) = argv[++i];
        } else if (arg.empty() || arg[0] == '-' || have_output) {
            usage();
            return 2;
        } else {
            options.output = arg;
            have_output = true;
        }
    }
    // ARCH E roll paper is a paper of the device variant 1.
    options.items.push_back({"Device_ID", 1});
    // The drawing is made for white paper; the palette systems print the background otherwise.
    if (options.mode != "rgb") options.items.push_back({"RASTER_RGB_Back_Color", 0xFFFFFF});

    try {
        const korva_plot::Plot_Result result = korva_plot::plot(options);
        const double total = result.setup_seconds + result.drawing_seconds + result.job_seconds;
        const double peak = proc_mib("/proc/self/status", "VmHWM");
        std::printf("plot: %s on %s at %d dpi (%s)\n", options.drawing.c_str(), options.paper.c_str(), options.dpi,
                    options.mode.c_str());
        std::printf("  set-up   %8.3f s   (driver, catalog, configuration, device)\n", result.setup_seconds);
        std::printf("  drawing  %8.3f s   (page image and the drawing's commands)\n", result.drawing_seconds);
        std::printf("  job      %8.3f s   (%ld rows to the print-job module)\n", result.job_seconds, result.rows_sent);
        std::printf("  total    %8.3f s\n", total);
        double preview_mib = 0;
        if (!options.preview.empty()) {
            std::error_code error;
            preview_mib = double(std::filesystem::file_size(options.preview, error)) / (1024.0 * 1024.0);
            std::printf("  preview  %8.3f s   (%s, %.1f MiB)\n", result.preview_seconds, options.preview.c_str(),
                        preview_mib);
        }
        std::printf("  plot file %s: %.1f MiB\n", options.output.c_str(), double(result.output_bytes) / (1024.0 * 1024.0));
        std::printf("  peak memory (VmHWM) %.0f MiB\n", peak);
        std::printf("result setup=%.3f drawing=%.3f job=%.3f total=%.3f peak_mib=%.0f preview=%.3f preview_mib=%.1f\n",
                    result.setup_seconds, result.drawing_seconds, result.job_seconds, total, peak,
                    result.preview_seconds, preview_mib);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plot_bench: %s\n", error.what());
        return 1;
    }
}
