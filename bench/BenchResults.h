#pragma once
// What every benchmark program here shares: run the registered benchmarks with the console
// reporter, keep each run's time and counters by name, and print the ratio lines the targets
// are stated in once everything has run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kv::bench {

// Each benchmark's result is the median over its repetitions (--benchmark_repetitions), with
// the fastest and slowest kept beside it; aggregate rows are ignored, so the ratios below stay
// right however many repetitions run. A benchmark is named by its function and arguments
// ("BM_FixedStep/800").
class BenchResults {
public:
    struct Spread {
        double median = 0, min = 0, max = 0;
        int repetitions = 0;
    };
    // Adjusted real time of a benchmark, in its time unit: the median of its repetitions; 0 when
    // it did not run.
    double time(const std::string& name) const { return spread(name).median; }
    Spread spread(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? Spread{} : spreadOf(it->second);
    }
    // A counter of a benchmark (median of its repetitions); 0 when absent.
    double counter(const std::string& name, const std::string& key) const {
        auto b = counters_.find(name);
        if (b == counters_.end()) return 0.0;
        auto c = b->second.find(key);
        return c == b->second.end() ? 0.0 : spreadOf(c->second).median;
    }
    // A counter's median, fastest and slowest over the repetitions.
    Spread spreadOf(const std::string& name, const std::string& key) const {
        auto b = counters_.find(name);
        if (b == counters_.end()) return {};
        auto c = b->second.find(key);
        return c == b->second.end() ? Spread{} : spreadOf(c->second);
    }
    // "1.23 (min 1.20, max 1.30 over 5 repetitions)" for a counter, just "1.23" after one run.
    std::string counterText(const std::string& name, const std::string& key) const {
        return text(spreadOf(name, key));
    }
    // time(a) / time(b); 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const {
        const double x = time(a), y = time(b);
        return x > 0 && y > 0 ? x / y : 0.0;
    }
    // "1.23 (min 1.20, max 1.30 over 5 repetitions)" for a ratio of medians, the bounds from the
    // slowest and fastest repetitions; just the ratio after a single run.
    std::string ratioText(const std::string& a, const std::string& b) const {
        const Spread x = spread(a), y = spread(b);
        if (!(x.median > 0 && y.median > 0)) return "n/a";
        char buf[128];
        if (x.repetitions > 1 || y.repetitions > 1)
            std::snprintf(buf, sizeof buf, "%.2f (min %.2f, max %.2f over %d repetitions)", x.median / y.median,
                          x.min / y.max, x.max / y.min, std::max(x.repetitions, y.repetitions));
        else
            std::snprintf(buf, sizeof buf, "%.2f", x.median / y.median);
        return buf;
    }

    void record(const benchmark::BenchmarkReporter::Run& r) {
        if (r.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || r.error_occurred) return;
        std::string name = r.run_name.function_name;
        if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
        times_[name].push_back(r.GetAdjustedRealTime());
        for (const auto& [k, v] : r.counters) counters_[name][k].push_back(v.value);
    }

private:
    static std::string text(const Spread& s) {
        char buf[128];
        if (s.repetitions > 1)
            std::snprintf(buf, sizeof buf, "%.2f (min %.2f, max %.2f over %d repetitions)", s.median, s.min, s.max,
                          s.repetitions);
        else
            std::snprintf(buf, sizeof buf, "%.2f", s.median);
        return buf;
    }
    static Spread spreadOf(std::vector<double> v) {
        Spread s;
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        s.median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
        s.min = v.front();
        s.max = v.back();
        s.repetitions = static_cast<int>(n);
        return s;
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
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
