/*
 * Turns steady-clock time since start_ into timer ticks, and sleeps up to the computed start of
 * the next one.
 */
#include "platform/timer.hpp"

#include <thread>

namespace platform {

namespace {
constexpr std::uint64_t PIT_HZ = 1193182;
constexpr std::uint64_t TICK_DIVISOR = 65536;
constexpr std::uint64_t NS_PER_S = 1000000000;
constexpr double TICKS_PER_NS = double(PIT_HZ) / double(TICK_DIVISOR) / double(NS_PER_S);

// The first nanosecond of tick t, rounded up.
std::uint64_t tick_start_ns(std::uint64_t t) {
  const std::uint64_t periods = t * TICK_DIVISOR;  // in PIT clock periods
  // Whole seconds and the remainder are scaled apart, since t * 65536 * 1000000000 would overflow
  // 64 bits from tick 281475, about 4.3 hours in. Tick 1 starts at 54925402 ns.
  return periods / PIT_HZ * NS_PER_S + (periods % PIT_HZ * NS_PER_S + PIT_HZ - 1) / PIT_HZ;
}
}  // namespace

std::uint32_t HostClock::ticks() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  return static_cast<std::uint32_t>(static_cast<double>(ns) * TICKS_PER_NS);
}

void HostClock::wait_for_next_tick() {
  const std::uint32_t now = ticks();
  const auto next_ns = static_cast<std::int64_t>(tick_start_ns(std::uint64_t{now} + 1));
  std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(next_ns));
  // ticks() works in floating point and may still give the old tick at the computed start, so it
  // is asked until it changes.
  constexpr std::chrono::microseconds LOOK_AGAIN{200};
  while (ticks() == now) std::this_thread::sleep_for(LOOK_AGAIN);
}

}  // namespace platform
