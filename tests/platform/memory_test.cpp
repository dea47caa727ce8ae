#include "platform/memory.hpp"

#include <gtest/gtest.h>

#include "platform/dos_memory.hpp"

namespace platform {
namespace {

TEST(Memory, SegmentOffsetWrapsAtOneMegabyte) {
  EXPECT_EQ(linear(0xB800, 0), 0xB8000u);
  EXPECT_EQ(linear(0x0040, 0x006C), 0x46Cu);
  EXPECT_EQ(linear(0xFFFF, 0x0010), 0u);
  EXPECT_EQ(linear(0xF000, 0xFFFF) + 1, 0x100000u);  // callers mask
  Memory m;
  m.write(0xFFFFF, 0x12);
  m.write(0x100000, 0x34);  // wraps to 0
  EXPECT_EQ(m.read(0), 0x34);
  // The low byte goes to 0xFFFFF and the high byte wraps to 0.
  m.write_word(0xFFFFF, 0xABCD);
  EXPECT_EQ(m.read(0xFFFFF), 0xCD);
  EXPECT_EQ(m.read(0), 0xAB);
  EXPECT_EQ(m.read_word(0xFFFFF), 0xABCD);
}

TEST(Memory, StartsZeroed) {
  Memory m;
  for (Address a : {0u, 0x400u, 0x9FFFFu, 0xFFFFFu}) EXPECT_EQ(m.read(a), 0) << a;
}

TEST(Memory, BlocksWrap) {
  Memory m;
  const std::uint8_t in[4] = {1, 2, 3, 4};
  m.write_block(0xFFFFE, in, 4);
  std::uint8_t out[4] = {};
  m.read_block(0xFFFFE, out, 4);
  EXPECT_EQ(m.read(0), 3);
  EXPECT_EQ(m.read(1), 4);
  EXPECT_EQ(out[3], 4);
}

TEST(Memory, BytesFromRunToTheEndOfTheAddressSpace) {
  Memory m;
  m.write(0xFFFFE, 7);
  m.write(0xFFFFF, 8);
  const auto run = m.bytes_from(0x1FFFFE);  // taken modulo 1 MiB
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0], 7);
  EXPECT_EQ(run[1], 8);
  EXPECT_EQ(m.bytes_from(0).size(), MEMORY_SIZE);
}

TEST(Memory, ClearZeroesARangeAndWraps) {
  Memory m;
  for (Address a : {0xFFFF0u, 0xFFFFFu, 0u, 5u, 6u, 0x20000u}) m.write(a, 0x5A);
  // The 22 bytes are 16 up to the top of memory and 6 from address 0, so address 6 must survive.
  m.clear(0xFFFF0, 22);  // 0xFFFF0..0xFFFFF and 0..5
  for (Address a : {0xFFFF0u, 0xFFFFFu, 0u, 5u}) EXPECT_EQ(m.read(a), 0) << a;
  EXPECT_EQ(m.read(6), 0x5A);
  EXPECT_EQ(m.read(0x20000), 0x5A);
  m.clear(0x1F000, 0x2000);
  EXPECT_EQ(m.read(0x20000), 0);
}

TEST(DosMemory, AllocatesDistinctSegmentsUntilExhausted) {
  DosMemory dos;
  const auto a = dos.allocate(80);
  const auto b = dos.allocate(65536);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, FIRST_FREE_SEG);
  // The first block's 80 bytes take 5 paragraphs of 16 bytes.
  EXPECT_EQ(*b, FIRST_FREE_SEG + 5);
  // A 65,536-byte block needs 0x1000 paragraphs. This end leaves 10 after b, so the next request
  // fails until b is released.
  dos.set_end(*b + 0x1000 + 10);
  EXPECT_FALSE(dos.allocate(65536));
  dos.release(*b);
  const auto c = dos.allocate(65536);
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, *b);
}

}  // namespace
}  // namespace platform
