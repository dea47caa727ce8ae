// DIFFERENCE's search over two views that agree all the way round (65,535
// compared positions, the worst case), next to a memcmp of two 65,536-byte
// blocks, the floor; the ratio of their times ends the report. Then the
// frames that VALUES and DIFFERENCE cost in the real program, headless: the
// number of times each asks the front end to show the screen (a wait for a
// key or a poll) while it runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "platform/pc.hpp"
#include "qorv/app/dispatch.hpp"
#include "qorv/bufops/difference.hpp"
#include "qorv/shell/startup.hpp"
#include "qorv/views/view_window.hpp"

namespace {

constexpr platform::Address LEFT = 0x20000;  // linear bases of the two ranges
constexpr platform::Address RIGHT = 0x40000;
constexpr std::uint32_t RANGE = 65536;

const platform::Memory& equal_ranges() {
  static const platform::Memory memory = [] {
    platform::Memory m;
    for (std::uint32_t o = 0; o < RANGE; ++o) {
      const auto v = static_cast<std::uint8_t>(o * 13 + o / 251);
      m.write(LEFT + o, v);
      m.write(RIGHT + static_cast<std::uint16_t>(o + 1000), v);
    }
    return m;
  }();
  return memory;
}

void BM_Difference(benchmark::State& state) {
  const platform::Memory& memory = equal_ranges();
  for (auto _ : state) {
    const auto k = qorv::first_difference(memory, LEFT, 0, RIGHT, 1000);
    if (k) state.SkipWithError("the ranges differ");
    benchmark::DoNotOptimize(k);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * RANGE);
}

void BM_Memcmp(benchmark::State& state) {
  std::vector<std::uint8_t> a(RANGE), b(RANGE);
  equal_ranges().read_block(LEFT, a.data(), RANGE);
  equal_ranges().read_block(LEFT, b.data(), RANGE);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    const int same = std::memcmp(a.data(), b.data(), RANGE);
    benchmark::DoNotOptimize(same);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * RANGE);
}

BENCHMARK(BM_Difference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcmp)->Unit(benchmark::kMicrosecond);

// A front end that counts the times it is asked to show the screen and
// gives one key at each wait.
class CountingFrontEnd : public platform::FrontEnd {
 public:
  std::optional<platform::RunEnd> wait_for_key(platform::Pc& pc) override {
    ++frames;
    pc.keys.push(platform::keys::ENTER);
    return std::nullopt;
  }
  std::optional<platform::RunEnd> poll(platform::Pc&) override {
    ++frames;
    return std::nullopt;
  }
  void beep() override {}
  int frames = 0;
};

// The frames a command asks for between its key and its end; a command
// that waits for no key is shown by the loop's next wait.
int frames_of(qorv::CommandCode code) {
  platform::Pc pc;
  CountingFrontEnd front_end;
  pc.attach(&front_end);
  qorv::ProgramState ps(pc);
  if (qorv::start_up(ps, false) || !qorv::ready_for_keys(ps)) return -1;
  qorv::dispatch_command(ps, qorv::CMD_VIEW);
  qorv::dispatch_command(ps, qorv::CMD_VIEW);
  // Both views on the work buffer a byte apart: the one byte set differs
  // from its neighbour at k = 29,999.
  ps.views[qorv::RIGHT_VIEW].top_byte = 1;
  pc.memory.write(ps.work_buffer.address() + 30000, 1);
  front_end.frames = 0;
  qorv::dispatch_command(ps, code);
  const int own = front_end.frames;
  pc.attach(nullptr);
  return own;
}

std::string summary(const bench_support::Times& us) {
  std::string out;
  const auto diff = us.find("BM_Difference");
  const auto floor = us.find("BM_Memcmp");
  char line[160];
  if (diff != us.end() && floor != us.end() && floor->second > 0) {
    std::snprintf(line, sizeof line,
                  "DIFFERENCE over 65,536 bytes: %.2f us, memcmp %.2f us: %.2f times the memcmp\n",
                  diff->second, floor->second, diff->second / floor->second);
    out += line;
  }
  std::snprintf(line, sizeof line,
                "frames within the command: VALUES %d (its wait for the key), DIFFERENCE %d "
                "(shown by the loop's next wait)\n",
                frames_of(qorv::CMD_VALUES), frames_of(qorv::CMD_DIFFERENCE));
  return out + line;
}

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv, summary);
}
