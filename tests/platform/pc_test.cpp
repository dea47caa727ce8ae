#include "platform/pc.hpp"

#include <gtest/gtest.h>

#include "platform/bios_data.hpp"

namespace platform {
namespace {

TEST(Pc, ReadKeyTakesQueuedKeysThenEndsInput) {
  Pc pc(std::make_unique<FakeClock>());
  pc.keys.push(keys::ENTER);
  EXPECT_EQ(pc.read_key(), keys::ENTER);
  EXPECT_FALSE(pc.key_ready());
  EXPECT_THROW(pc.read_key(), RunEnd);
}

TEST(Pc, KeyReadyLeavesTheKeyQueued) {
  Pc pc(std::make_unique<FakeClock>());
  pc.keys.push(keys::ESC);
  EXPECT_TRUE(pc.key_ready());
  EXPECT_TRUE(pc.key_ready());
  EXPECT_EQ(pc.read_key(), keys::ESC);
}

TEST(Pc, DelayTicksCountsChanges) {
  Pc pc(std::make_unique<FakeClock>());
  auto& clock = static_cast<FakeClock&>(pc.clock());
  const auto before = clock.now();
  // A zero delay must leave the clock where it was, which also shows that now() does not advance
  // it.
  pc.delay_ticks(0);
  EXPECT_EQ(clock.now(), before);
  pc.delay_ticks(5);
  EXPECT_GE(clock.now(), before + 5);
}

TEST(Pc, TickCountIsKeptInTheBiosDataArea) {
  Pc pc(std::make_unique<FakeClock>());
  const std::uint16_t t = pc.read_ticks();
  EXPECT_EQ(pc.memory.read_word(BDA_TICK_COUNT), t);
  EXPECT_NE(pc.read_ticks(), t);  // the fake clock moves as it is read
}

TEST(HostClock, RunsAtAboutEighteenTicksASecond) {
  HostClock clock;
  const std::uint32_t t0 = clock.ticks();
  clock.wait_for_next_tick();
  // Waiting ends just as a tick begins, which leaves nearly a whole tick, about 55 ms, for this
  // read.
  EXPECT_EQ(clock.ticks(), t0 + 1);
}

}  // namespace
}  // namespace platform
