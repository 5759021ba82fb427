#pragma once
// A console reporter that also keeps the time of every run (real time, or CPU time for single-threaded work
// on a loaded machine), and prints the ratios of engine runs to their plain baselines at the end (the median
// over repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kvrbench {

struct SRatio {
    std::string label, engine, baseline; // run names as the console shows them
};

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit CRatioReporter(bool cpuTime) : m_cpu(cpuTime) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") m_median[name] = TimeOf(r);
            } else {
                m_times[name].push_back(TimeOf(r));
            }
        }
    }
    // Median real time of a run; negative when it did not run.
    double Time(const std::string& name) const {
        if (auto it = m_median.find(name); it != m_median.end()) return it->second;
        auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty()) return -1.0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }
    void PrintRatios(const std::vector<SRatio>& ratios) const {
        std::printf("\nRatios (engine time / baseline time, median %s time):\n", m_cpu ? "CPU" : "real");
        for (const SRatio& r : ratios) {
            const double e = Time(r.engine), b = Time(r.baseline);
            if (e > 0 && b > 0)
                std::printf("  %-40s %6.2fx\n", r.label.c_str(), e / b);
            else
                std::printf("  %-40s (not run)\n", r.label.c_str());
        }
    }

private:
    double TimeOf(const Run& r) const { return m_cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime(); }
    bool m_cpu;
    std::map<std::string, double> m_median;
    std::map<std::string, std::vector<double>> m_times;
};

// Runs the registered benchmarks (by default three repetitions in random interleaving, so that the order of
// engine and baseline runs cannot favour either) and prints the ratios.
inline int RunWithRatios(int argc, char** argv, const std::vector<SRatio>& ratios, bool cpuTime = false) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true",
                reps = "--benchmark_repetitions=3";
    bool hasReps = false, hasInterleave = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        hasReps |= a.rfind("--benchmark_repetitions", 0) == 0;
        hasInterleave |= a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
    }
    if (!hasInterleave) args.push_back(interleave.data());
    if (!hasReps) args.push_back(reps.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    CRatioReporter reporter(cpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace kvrbench
