// Benchmark of copies: the sample drawing plotted to the printer with N copies through
// korva-plot's library. The page is drawn and the print-job module runs once; each further copy
// is read back from the copies file and written again, so N copies should cost one render plus N
// stream writes. Prints, for each N, the drawing, the job and the extra time per further copy.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "plot.h"

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n < 1 || std::strcmp(argv[i], "--help") == 0) {
            std::fprintf(stderr, "usage: copies_bench [N ...]\n  default: 1 2 10; writes copies_bench.prn and "
                                 "korva.cpy in the current folder\n");
            return 2;
        }
        counts.push_back(n);
    }
    if (counts.empty()) counts = {1, 2, 10};

    korva_plot::Plot_Options options;
    options.drawing = KORVA_SOURCE_DIR "/samples/test-chart.kpd";
    options.paper = "A1_Roll_Paper_Portrait";
    options.mode = "rgb";
    options.dpi = 360;
    options.output = "copies_bench.prn";
    options.plot_file = "";  // to the printer: the copies file goes to the current folder

    const auto start = std::chrono::steady_clock::now();
    try {
        // A first plot warms the memory that every plot's page image takes again: the figures
        // below are of memory just freed, not of memory touched for the first time.
        options.copies = 1;
        korva_plot::plot(options);
        std::printf("copies of %s on %s at %d dpi (%s), to the printer, warm memory\n", options.drawing.c_str(),
                    options.paper.c_str(), options.dpi, options.mode.c_str());
        std::printf("  copies   drawing s    job s   job per further copy s   output MiB   stream MiB/s\n");
        double one_copy_job = -1;
        for (int n : counts) {
            options.copies = n;
            const korva_plot::Plot_Result result = korva_plot::plot(options);
            if (n == 1) one_copy_job = result.job_seconds;
            const double mib = double(result.output_bytes) / (1024.0 * 1024.0);
            char per_copy[32] = "-";
            if (n > 1 && one_copy_job >= 0)
                std::snprintf(per_copy, sizeof per_copy, "%.3f", (result.job_seconds - one_copy_job) / (n - 1));
            // The further copies' bytes over the time they took beyond the first copy's job.
            char rate[32] = "-";
            if (n > 1 && one_copy_job >= 0 && result.job_seconds > one_copy_job)
                std::snprintf(rate, sizeof rate, "%.0f", mib * (n - 1) / n / (result.job_seconds - one_copy_job));
            std::printf("  %6d   %9.3f   %6.3f   %22s   %10.1f   %12s\n", n, result.drawing_seconds, result.job_seconds,
                        per_copy, mib, rate);
        }
        std::printf("  peak memory (VmHWM) %.0f MiB, %.1f s in all\n", proc_mib("/proc/self/status", "VmHWM"),
                    seconds_since(start));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "copies_bench: %s\n", error.what());
        return 1;
    }
}
