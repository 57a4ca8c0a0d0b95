#pragma once
// What every benchmark program here shares: run the registered benchmarks with the console
// reporter, keep each run's time and counters by name, and print the ratio lines the targets
// are stated in once everything has run.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kv::bench {

class BenchResults {
public:
    // Adjusted real time of a benchmark's run, in its time unit; 0 when it did not run.
    double time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }
    // A counter of a benchmark's run; 0 when absent.
    double counter(const std::string& name, const std::string& key) const {
        auto b = counters_.find(name);
        if (b == counters_.end()) return 0.0;
        auto c = b->second.find(key);
        return c == b->second.end() ? 0.0 : c->second;
    }
    // time(a) / time(b); 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const {
        const double x = time(a), y = time(b);
        return x > 0 && y > 0 ? x / y : 0.0;
    }

    void record(const benchmark::BenchmarkReporter::Run& r) {
        const std::string& name = r.run_name.function_name;
        times_[name] = r.GetAdjustedRealTime();
        for (const auto& [k, v] : r.counters) counters_[name][k] = v.value;
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

namespace detail {
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(std::function<void(const BenchResults&)> summarise) : summarise_(std::move(summarise)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) results_.record(r);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (summarise_) summarise_(results_);
    }

private:
    std::function<void(const BenchResults&)> summarise_;
    BenchResults results_;
};
} // namespace detail

// The body of a benchmark program's main: the game's log stays quiet, the benchmarks run, and
// `summarise` prints the ratios from their results.
inline void runBenchmarks(int& argc, char** argv, std::function<void(const BenchResults&)> summarise) {
    Log::setEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    detail::SummaryReporter reporter(std::move(summarise));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace kv::bench
