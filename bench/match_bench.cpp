// MATCH's worst case: a destination range of 65,536 equal bytes and a run of
// 32,768 bytes that differs from them only in its last byte, so that every
// start position compares almost the whole run and none matches. The linear
// search of MATCH runs next to the plain double loop over the same memory,
// and the ratio of their times ends the report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/memory.hpp"
#include "qorv/bufops/wrapped_search.hpp"
#include "tests/support/naive_match.hpp"

namespace {

constexpr platform::Address SOURCE = 0x20000;       // linear base of the source view
constexpr platform::Address DESTINATION = 0x40000;  // and of the destination view
constexpr std::uint16_t RUN_LENGTH = 32768;

const platform::Memory& worst_case() {
  static const platform::Memory memory = [] {
    platform::Memory m;
    for (std::uint32_t o = 0; o < 65536; ++o) m.write(DESTINATION + o, 0x55);
    for (std::uint32_t o = 0; o < RUN_LENGTH; ++o) m.write(SOURCE + o, 0x55);
    m.write(SOURCE + RUN_LENGTH - 1, 0x56);
    return m;
  }();
  return memory;
}

template <typename Search>
void run_search(benchmark::State& state, Search search) {
  const platform::Memory& memory = worst_case();
  for (auto _ : state) {
    const auto found = search(memory, SOURCE, 0, RUN_LENGTH, DESTINATION, 0);
    if (found) state.SkipWithError("the worst case matched");
    benchmark::DoNotOptimize(found);
  }
}

void BM_MatchLinear(benchmark::State& state) {
  run_search(state, qorv::find_run);
}
void BM_MatchDoubleLoop(benchmark::State& state) {
  run_search(state, test_support::naive_find_run);
}

BENCHMARK(BM_MatchLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchDoubleLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

// The console report, then how many times faster the linear search was.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto linear = seconds_.find("BM_MatchLinear");
    const auto loop = seconds_.find("BM_MatchDoubleLoop");
    if (linear == seconds_.end() || loop == seconds_.end() || linear->second <= 0) return;
    char line[128];
    std::snprintf(line, sizeof line,
                  "MATCH worst case: %.3f ms, double loop %.1f ms: %.0f times faster",
                  linear->second, loop->second, loop->second / linear->second);
    GetOutputStream() << line << "\n";
  }

 private:
  std::map<std::string, double> seconds_;  // in the runs' time unit (ms)
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
