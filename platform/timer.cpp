#include "platform/timer.hpp"

#include <cmath>
#include <thread>

namespace platform {

namespace {
constexpr double TICKS_PER_NS = 1193182.0 / 65536.0 / 1e9;
}  // namespace

std::uint32_t HostClock::ticks() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  return static_cast<std::uint32_t>(static_cast<double>(ns) * TICKS_PER_NS);
}

void HostClock::wait_for_next_tick() {
  const std::uint32_t now = ticks();
  const auto next_ns = static_cast<std::int64_t>(std::ceil((now + 1.0) / TICKS_PER_NS));
  std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(next_ns));
  while (ticks() == now) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace platform
