// The console report of Google Benchmark, followed by lines that compare
// the times of runs measured in the same process (each by its function's
// name, in the runs' time unit).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

using Times = std::map<std::string, double>;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // summary gives the closing lines from the times of the runs.
  explicit RatioReporter(std::function<std::string(const Times&)> summary)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
        summary_(std::move(summary)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the median stands for the runs.
    for (const Run& run : runs)
      if (!run.error_occurred && (run.aggregate_name.empty() || run.aggregate_name == "median"))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    GetOutputStream() << summary_(times_);
  }

 private:
  std::function<std::string(const Times&)> summary_;
  Times times_;
};

// Runs the benchmarks named on the command line (all by default) and ends
// the report with summary's lines.
inline int run_with_ratios(int argc, char** argv,
                           std::function<std::string(const Times&)> summary) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(summary));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_support
