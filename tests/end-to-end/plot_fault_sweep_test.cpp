// Fault sweeps over a whole tiny plot in each colour system, each fault point in a child process
// of its own: every host allocation failing in turn, every print-job module call failing with each
// of its codes, every write of the plot file cut short, and a cancel at every cancel query. Each
// plot must end in its documented error or as the complete plot, without a crash, without leaving
// host objects behind, and with the target holding either the earlier plot or the complete one.
#include <gtest/gtest.h>

#include <devmodel9.h>
#include <marlo9.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "job_module_probe.h"
#include "plot_fault_fixture.h"
#include "plugin_host.h"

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

// One fault point: arms the fault just before the plot, and tells afterwards whether the plot
// reached it.
struct Fault_Point {
    std::function<void()> arm;
    std::function<bool()> reached;
};

// What the sweeps found, by outcome ("complete", "host", "output", ...).
struct Sweep_Tally {
    long points = 0;
    std::map<std::string, long> outcomes;
    std::vector<std::string> faults;  // what went wrong, at most a few

    std::string summary() const {
        std::ostringstream text;
        text << points << " fault points:";
        for (const auto& outcome : outcomes)
            if (outcome.second > 0) text << ' ' << outcome.first << ' ' << outcome.second;
        return text.str();
    }
};

class FaultSweep : public Fault_Plot, public testing::WithParamInterface<const char*> {
protected:
    // The plug-in and the print-job module stay loaded in this process, as in a host that keeps
    // its drivers: each child's plot then loads them as a host's second plot does, and the sweep
    // costs far less. Every allocation of the plot itself is still swept.
    FaultSweep()
        : plugin(test_support::widen(test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx")),
          probe(test_support::widen(test_support::built_file("tests/drv/K_RJOB12.DLL"))) {}

    void SetUp() override {
        ASSERT_TRUE(plugin.loaded());
        ASSERT_TRUE(probe.loaded());
        options = tiny_plot(GetParam());
        plot(options);
        complete_plot = content_of(output);
        ASSERT_FALSE(complete_plot.empty());
    }

    // Plots once in a child with the fault armed. Answers false once the fault lies beyond the
    // plot (the plot never reached it).
    bool sweep_point(const Fault_Point& point, const std::set<Kind>& documented, Sweep_Tally& tally) {
        folder.write_file("plot.prn", earlier_plot);
        const Child_End end = in_child([&]() -> std::string {
            const long objects = devmodel9_test::live_objects(), storage = mx_test::live_allocations();
            const long references = SPMP::outstanding();
            std::string outcome;
            point.arm();
            try {
                plot(options);
                outcome = "complete";
            } catch (const Plot_Error& error) {
                outcome = kind_name(error.kind());
                if (!documented.count(error.kind())) outcome = std::string("undocumented ") + error.what();
            } catch (const std::exception& error) {
                outcome = std::string("exception ") + error.what();
            } catch (...) {
                outcome = "unknown exception";
            }
            const bool reached = point.reached();
            mx_test::fail_allocation(0);
            devmodel9_test::clear_switches();
            if (!reached) return outcome == "complete" ? "unreached" : "unreached but " + outcome;
            const std::string target = content_of(output);
            if (outcome == "complete" ? target != complete_plot : target != earlier_plot)
                return outcome + ", but the target holds " + std::to_string(target.size()) + " other bytes";
            if (entries_of(folder.dir()) != std::vector<std::string>{"drawing.kpd", "plot.prn"})
                return outcome + ", but the folder holds other files";
            if (devmodel9_test::live_objects() != objects || mx_test::live_allocations() != storage ||
                SPMP::outstanding() != references)
                return outcome + ", but host objects were left behind";
            return outcome;
        });
        if (!end.exited) {
            record(tally, "crashed with signal " + std::to_string(end.status));
            return true;
        }
        if (end.said.compare(0, 9, "unreached") == 0) {
            if (end.said != "unreached") record(tally, end.said);
            return false;
        }
        ++tally.points;
        if (end.said.find(' ') != std::string::npos)
            record(tally, end.said);
        else
            ++tally.outcomes[end.said];
        return true;
    }

    void record(Sweep_Tally& tally, const std::string& fault) {
        ++tally.outcomes["wrong"];
        if (tally.faults.size() < 5) tally.faults.push_back(fault);
    }

    void report(const std::string& sweep, const Sweep_Tally& tally) {
        std::cout << "[ sweep    ] " << sweep << " (" << GetParam() << "): " << tally.summary() << '\n';
        RecordProperty("fault_points", std::to_string(tally.points));
        EXPECT_EQ(tally.outcomes.count("wrong"), 0u) << testing::PrintToString(tally.faults);
        EXPECT_GT(tally.points, 0);
    }

    Plugin_Host plugin;
    test_support::Job_Module_Probe probe;
    Plot_Options options;
    std::string complete_plot;
};

TEST_P(FaultSweep, EveryHostAllocationFailingInTurn) {
    Sweep_Tally tally;
    unsigned long start = 0;
    for (unsigned n = 1;; ++n) {
        const Fault_Point point{[&] {
                                    start = mx_test::allocation_count();
                                    mx_test::fail_allocation(n);
                                },
                                [&] { return mx_test::allocation_count() - start >= n; }};
        if (!sweep_point(point, {Kind::host, Kind::setup}, tally)) break;
    }
    report("host allocations", tally);
}

TEST_P(FaultSweep, EveryPrintJobModuleCallFailingWithEachCode) {
    // The module's codes, and one it does not name.
    constexpr int codes[] = {-2, -4, -5, -10, -15, 7};
    constexpr const char* calls[] = {"InitJob", "InitPage", "BandOut", "TerminatePage", "DestroyJob"};
    Sweep_Tally tally;
    for (const char* call : calls) {
        // A refused page or job end leaves a stream without its end: an output failure.
        const bool ends = std::string(call) == "TerminatePage" || std::string(call) == "DestroyJob";
        for (int code : codes) {
            for (int after = 0;; ++after) {
                int start = 0;
                const Fault_Point point{[&] {
                                            start = probe.calls(call);
                                            probe.fail(call, code, after);
                                        },
                                        [&] { return probe.calls(call) - start > after; }};
                if (!sweep_point(point, {ends ? Kind::output : Kind::host}, tally)) break;
            }
        }
    }
    report("print-job module calls", tally);
}

TEST_P(FaultSweep, EveryWriteOfThePlotFileCutShort) {
    Sweep_Tally tally;
    bool failed = false;
    for (unsigned n = 1;; ++n) {
        // The plot fails when the short write came; a complete plot had fewer writes.
        const Fault_Point point{[&] { devmodel9_test::short_io_write(n); }, [&] { return failed; }};
        failed = true;
        Sweep_Tally before = tally;
        if (!sweep_point(point, {Kind::output}, tally)) break;
        if (tally.outcomes["complete"] > before.outcomes["complete"]) {
            // Beyond the last write: not a fault point.
            tally = before;
            break;
        }
    }
    report("plot-file writes", tally);
}

TEST_P(FaultSweep, CancelAtEveryCancelQuery) {
    Sweep_Tally tally;
    long queries = 0;
    for (long n = 1;; ++n) {
        const Fault_Point point{[&] {
                                    queries = 0;
                                    options.user_cancels = [&queries, n] { return ++queries >= n; };
                                },
                                [&] { return queries >= n; }};
        if (!sweep_point(point, {Kind::cancelled}, tally)) break;
    }
    report("cancel queries", tally);
}

INSTANTIATE_TEST_SUITE_P(EachColourSystem, FaultSweep, testing::Values("rgb", "indexed", "grey", "mono"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
