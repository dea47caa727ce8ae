// MATCH's worst case: a destination range of 65,536 equal bytes and a run of
// 32,768 bytes that differs from them only in its last byte, so that every
// start position compares almost the whole run and none matches. The linear
// search of MATCH runs next to the plain double loop over the same memory,
// and the ratio of their times ends the report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.hpp"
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

// How many times faster the linear search was.
std::string summary(const bench_support::Times& ms) {
  const auto linear = ms.find("BM_MatchLinear");
  const auto loop = ms.find("BM_MatchDoubleLoop");
  if (linear == ms.end() || loop == ms.end() || linear->second <= 0) return "";
  char line[128];
  std::snprintf(line, sizeof line,
                "MATCH worst case: %.3f ms, double loop %.1f ms: %.0f times faster\n",
                linear->second, loop->second, loop->second / linear->second);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv, summary);
}
