#pragma once

// What the benchmarks against an anchor share: repetitions in random interleaving (a busy moment
// of the shared machine falls on both sides alike), the median of each benchmark's processor time,
// and one printed line per ratio.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchRatio {

// Prints as usual and keeps the median processor time of every benchmark, by its full name
// ("BM_LoadPage/2000").
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }

    // The median of name, or 0 when it did not run.
    double median(const std::string &name) const
    {
        const auto it = medians.find(name);
        return it == medians.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> medians;
};

// Initializes Google Benchmark with interleaved repetitions; arguments given on the command line
// come later and win.
inline void initialize(int &argc, char **&argv, int repetitions = 15)
{
    static std::vector<char *> arguments;
    static std::string repetitionArgument;
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::string aggregates = "--benchmark_report_aggregates_only=true";
    repetitionArgument = "--benchmark_repetitions=" + std::to_string(repetitions);
    arguments.assign(argv, argv + argc);
    arguments.insert(arguments.begin() + 1,
                     {repetitionArgument.data(), interleave.data(), aggregates.data()});
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

// "label: 1.23 (goal <= 1.0)", or a note that a side is missing.
inline void print(const char *label, double measured, double anchor, const char *goal)
{
    if (measured > 0 && anchor > 0)
        std::printf("%s: %.2f (goal %s)\n", label, measured / anchor, goal);
    else
        std::printf("%s: not measured\n", label);
    std::fflush(stdout);
}

} // namespace BenchRatio
