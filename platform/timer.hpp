// The 18.2 Hz timer tick (1,193,182 Hz / 65,536), from a clock that tests can
// replace.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since the clock started.
  virtual std::uint32_t ticks() = 0;
  // Returns once ticks() has moved on from what it was on entry; sleeps, never spins.
  virtual void wait_for_next_tick() = 0;
};

class HostClock : public Clock {
 public:
  HostClock() : start_(std::chrono::steady_clock::now()) {}
  std::uint32_t ticks() override;
  void wait_for_next_tick() override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Moves one tick forward each time it is read or waited on, so delays and
// polling loops end deterministically in tests.
class FakeClock : public Clock {
 public:
  std::uint32_t ticks() override { return now_++; }
  void wait_for_next_tick() override { ++now_; }
  std::uint32_t now() const { return now_; }

 private:
  std::uint32_t now_ = 0;
};

}  // namespace platform
