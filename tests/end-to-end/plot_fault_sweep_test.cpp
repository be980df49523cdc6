// Fault sweeps over a whole tiny plot in each colour system: every host allocation failing in turn,
// every print-job module call failing with each of its codes, every write of the plot file cut
// short, and a cancel at every cancel query. Each plot must end in its documented error or as the
// complete plot, without a crash, without leaving host objects behind, and with the target holding
// either the earlier plot or the complete one.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <marlo9.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "job_module_probe.h"
#include "plot_fault_fixture.h"
#include "plugin_host.h"
#include "process_state.h"

using namespace korva_plot;
using namespace plot_faults;

namespace {

using Kind = Plot_Error::Kind;

constexpr char earlier_plot[] = "an earlier plot";

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::usage: return "usage";
        case Kind::drawing: return "drawing";
        case Kind::setup: return "setup";
        case Kind::host: return "host";
        case Kind::output: return "output";
        case Kind::preview: return "preview";
        case Kind::cancelled: return "cancelled";
    }
    return "?";
}

// One kind of fault at its points n = 0, 1, 2, ...: arms point n just before the plot, changing the
// plot's options where the fault lies in them, and answers the check, made after the plot, whether
// the plot reached it (completed: the plot ended as the complete plot). A series ends at its first
// point that the plot does not reach.
struct Fault_Series {
    std::function<std::function<bool(bool completed)>(long n, Plot_Options& options)> arm;
    std::set<Kind> documented;  // the errors a plot may end in
};

// A sweep in a colour system, whole or in parts: part p of P takes the points n = p, p + P, p + 2P,
// ... of each series, so that the parts cost the same.
struct Sweep_Case {
    const char* mode;
    int part = 0, parts = 1;

    std::string name() const {
        return parts == 1 ? mode : std::string(mode) + "_part" + std::to_string(part + 1) + "of" + std::to_string(parts);
    }
};

void PrintTo(const Sweep_Case& c, std::ostream* os) { *os << c.name(); }

constexpr const char* colour_systems[] = {"rgb", "indexed", "grey", "mono"};

std::vector<Sweep_Case> each_colour_system_in_parts(int parts) {
    std::vector<Sweep_Case> cases;
    for (const char* mode : colour_systems)
        for (int part = 0; part < parts; ++part) cases.push_back({mode, part, parts});
    return cases;
}

// What the sweeps found, by outcome ("complete", "host", "output", ...).
struct Sweep_Tally {
    long points = 0;
    std::map<std::string, long> outcomes;
    std::vector<std::string> faults;  // what went wrong, at most a few

    long wrong() const {
        const auto found = outcomes.find("wrong");
        return found == outcomes.end() ? 0 : found->second;
    }

    std::string summary() const {
        std::ostringstream text;
        text << points << " fault points:";
        for (const auto& outcome : outcomes)
            if (outcome.second > 0) text << ' ' << outcome.first << ' ' << outcome.second;
        return text.str();
    }
};

// A sweep that finds this many faults stops: one fault fails it, and a fault at every point would
// otherwise run on without end.
constexpr long faults_before_stopping = 20;

bool unreached(const std::string& outcome) { return outcome.compare(0, 9, "unreached") == 0; }

// An outcome that names what went wrong holds a space ("host, but ..."); a clean one is one word.
bool went_wrong(const std::string& outcome) { return outcome.find(' ') != std::string::npos; }

// The points of a sweep run one after another in one child process, each from the state of a fresh
// process (the test support's reset), as a host plots again after a failed plot: a fork of this
// program costs several times the tiny plot, under the sanitizers and under qemu alike. A point
// that crashes or goes wrong may leave the process unusable, so the sweep goes on from the next
// point in a new child.
class FaultSweep : public Fault_Plot, public testing::WithParamInterface<Sweep_Case> {
protected:
    // The plug-in and the print-job module stay loaded in this process, as in a host that keeps
    // its drivers: each point's plot then loads them as a host's second plot does, and the sweep
    // costs far less. Every allocation of the plot itself is still swept.
    FaultSweep()
        : plugin(test_support::widen(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx")),
          probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL"))) {}

    void SetUp() override {
        ASSERT_TRUE(plugin.loaded());
        ASSERT_TRUE(probe.loaded());
        options = tiny_plot(GetParam().mode);
        plot(options);
        complete_plot = content_of(output);
        ASSERT_FALSE(complete_plot.empty());
    }

    // Plots once with point n of the series armed. Answers the outcome ("complete", "host", ...),
    // what went wrong with it, or "unreached" once the point lies beyond the plot.
    std::string plot_at(const Fault_Series& series, long n) {
        test_support::reset_process_state();
        folder.write_file("plot.prn", earlier_plot);
        const long objects = devmodel9_test::live_objects(), storage = mx_test::live_allocations();
        const long references = SPMP::outstanding();
        Plot_Options plotted = options;
        const std::function<bool(bool)> reached = series.arm(n, plotted);
        std::string outcome;
        try {
            plot(plotted);
            outcome = "complete";
        } catch (const Plot_Error& error) {
            outcome = kind_name(error.kind());
            if (!series.documented.count(error.kind())) outcome = std::string("undocumented ") + error.what();
        } catch (const std::exception& error) {
            outcome = std::string("exception ") + error.what();
        } catch (...) {
            outcome = "unknown exception";
        }
        const bool was_reached = reached(outcome == "complete");
        // Nothing armed may fire in the checks.
        mx_test::fail_allocation(0);
        devmodel9_test::clear_switches();
        if (!was_reached) return outcome == "complete" ? "unreached" : "unreached but " + outcome;
        const std::string target = content_of(output);
        if (outcome == "complete" ? target != complete_plot : target != earlier_plot)
            return outcome + ", but the target holds " + std::to_string(target.size()) + " other bytes";
        if (entries_of(folder.dir()) != std::vector<std::string>{"drawing.kpd", "plot.prn"})
            return outcome + ", but the folder holds other files";
        if (devmodel9_test::live_objects() != objects || mx_test::live_allocations() != storage ||
            SPMP::outstanding() != references)
            return outcome + ", but host objects were left behind";
        return outcome;
    }

    // In a child: the points of this part from point `first` of series `from` on, each said as a
    // line "<series> <point> <outcome>", up to the end or up to a point that went wrong.
    void run_points(const std::vector<Fault_Series>& series, std::size_t from, long first,
                    const std::function<void(const std::string&)>& say) {
        const Sweep_Case& part = GetParam();
        for (std::size_t s = from; s < series.size(); ++s) {
            for (long n = s == from ? first : part.part;; n += part.parts) {
                const std::string outcome = plot_at(series[s], n);
                say(std::to_string(s) + ' ' + std::to_string(n) + ' ' + outcome + '\n');
                if (went_wrong(outcome)) return;
                if (unreached(outcome)) break;
            }
        }
    }

    Sweep_Tally sweep(const std::vector<Fault_Series>& series) {
        const Sweep_Case& part = GetParam();
        Sweep_Tally tally;
        std::size_t s = 0;  // the next point: point n of series s
        long n = part.part;
        while (s < series.size() && tally.wrong() < faults_before_stopping) {
            const Child_End end = in_child_saying(
                [&](const std::function<void(const std::string&)>& say) { run_points(series, s, n, say); });
            const std::size_t s_before = s;
            const long n_before = n;
            std::istringstream lines(end.said);
            std::string line;
            while (std::getline(lines, line)) {
                std::istringstream fields(line);
                std::size_t at_series = 0;
                long at_point = 0;
                std::string outcome;
                fields >> at_series >> at_point;
                std::getline(fields >> std::ws, outcome);
                if (unreached(outcome)) {
                    if (outcome != "unreached") record(tally, outcome);
                    s = at_series + 1;
                    n = part.part;
                    continue;
                }
                ++tally.points;
                if (went_wrong(outcome))
                    record(tally, outcome);
                else
                    ++tally.outcomes[outcome];
                s = at_series;
                n = at_point + part.parts;
            }
            if (!end.exited || end.status != 0) {
                // It ended in point n: the sweep goes on after it.
                record(tally, "series " + std::to_string(s) + " point " + std::to_string(n) +
                                  (end.exited ? " exited with status " : " crashed with signal ") +
                                  std::to_string(end.status));
                n += part.parts;
            } else if (s == s_before && n == n_before) {
                record(tally, "a child ended without plotting");
                break;
            }
        }
        return tally;
    }

    void record(Sweep_Tally& tally, const std::string& fault) {
        ++tally.outcomes["wrong"];
        if (tally.faults.size() < 5) tally.faults.push_back(fault);
    }

    void report(const std::string& sweep, const Sweep_Tally& tally) {
        const Sweep_Case& part = GetParam();
        std::cout << "[ sweep    ] " << sweep << " (" << part.mode;
        if (part.parts > 1) std::cout << ", part " << part.part + 1 << " of " << part.parts;
        std::cout << "): " << tally.summary() << '\n';
        RecordProperty("fault_points", std::to_string(tally.points));
        EXPECT_EQ(tally.outcomes.count("wrong"), 0u) << testing::PrintToString(tally.faults);
        EXPECT_GT(tally.points, 0);
    }

    Plugin_Host plugin;
    test_support::Job_Module_Probe probe;
    Plot_Options options;
    std::string complete_plot;
};

// The allocation sweep has the most points: it runs in parts, each a test of its own.
class FaultSweepInParts : public FaultSweep {};

TEST_P(FaultSweepInParts, EveryHostAllocationFailingInTurn) {
    const Fault_Series allocations{[](long n, Plot_Options&) {
                                       const unsigned long start = mx_test::allocation_count();
                                       const unsigned nth = unsigned(n) + 1;
                                       mx_test::fail_allocation(nth);
                                       return [start, nth](bool) { return mx_test::allocation_count() - start >= nth; };
                                   },
                                   {Kind::host, Kind::setup}};
    report("host allocations", sweep({allocations}));
}

TEST_P(FaultSweep, EveryPrintJobModuleCallFailingWithEachCode) {
    // The module's codes, and one it does not name.
    constexpr int codes[] = {-2, -4, -5, -10, -15, 7};
    constexpr const char* calls[] = {"InitJob", "InitPage", "BandOut", "TerminatePage", "DestroyJob"};
    std::vector<Fault_Series> series;
    for (const char* call : calls) {
        // A refused page or job end leaves a stream without its end: an output failure.
        const bool ends = std::string(call) == "TerminatePage" || std::string(call) == "DestroyJob";
        for (int code : codes)
            // Point n: the call fails after n calls that went through.
            series.push_back({[this, call, code](long n, Plot_Options&) {
                                  const int start = probe.calls(call);
                                  probe.fail(call, code, int(n));
                                  return [this, call, start, n](bool) { return probe.calls(call) - start > n; };
                              },
                              {ends ? Kind::output : Kind::host}});
    }
    report("print-job module calls", sweep(series));
}

TEST_P(FaultSweep, EveryWriteOfThePlotFileCutShort) {
    // The plot fails when the short write came; a complete plot had fewer writes.
    const Fault_Series writes{[](long n, Plot_Options&) {
                                  devmodel9_test::short_io_write(unsigned(n) + 1);
                                  return [](bool completed) { return !completed; };
                              },
                              {Kind::output}};
    report("plot-file writes", sweep({writes}));
}

TEST_P(FaultSweep, CancelAtEveryCancelQuery) {
    const Fault_Series cancels{[](long n, Plot_Options& options) {
                                   const auto queries = std::make_shared<long>(0);
                                   options.user_cancels = [queries, n] { return ++*queries > n; };
                                   return [queries, n](bool) { return *queries > n; };
                               },
                               {Kind::cancelled}};
    report("cancel queries", sweep({cancels}));
}

std::string case_name(const testing::TestParamInfo<Sweep_Case>& info) { return info.param.name(); }

INSTANTIATE_TEST_SUITE_P(EachColourSystem, FaultSweep, testing::ValuesIn(each_colour_system_in_parts(1)), case_name);
INSTANTIATE_TEST_SUITE_P(EachColourSystem, FaultSweepInParts, testing::ValuesIn(each_colour_system_in_parts(2)),
                         case_name);

}  // namespace
