// COPY and EXCHANGE: overlaps in both directions, runs past position 65,535,
// long counts and counts typed past 65,535, on the work buffer and in memory
// mode.
#include <gtest/gtest.h>

#include <utility>

#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

enum class Op { COPY, EXCHANGE };

struct RunCase {
  const char* what;
  Op op;
  const char* typed;      // SOURCE, DESTIN and COUNT as typed, each ending in Enter
  std::uint16_t s, d, c;  // what they stand for
};

// What the operation must give, from its definition: COPY as through a
// separate block; EXCHANGE pair by pair, upwards when (s + c) modulo 65,536
// is below d, else downwards.
Range expected(Range r, const RunCase& c) {
  auto at = [](std::uint16_t base, std::uint32_t k) { return std::uint16_t(base + k); };
  if (c.op == Op::COPY) {
    const Range before = r;
    for (std::uint32_t k = 0; k < c.c; ++k) r[at(c.d, k)] = before[at(c.s, k)];
    return r;
  }
  const bool upwards = at(c.s, c.c) < c.d;
  for (std::uint32_t i = 0; i < c.c; ++i) {
    const std::uint32_t k = upwards ? i : c.c - 1 - i;
    std::swap(r[at(c.s, k)], r[at(c.d, k)]);
  }
  return r;
}

class CopyExchange : public BufopsTest {};

TEST_P(CopyExchange, GiveWhatTheirDefinitionSaysAndShowDestin) {
  const RunCase cases[] = {
      {"copy past the end", Op::COPY, "65530\r100\r10\r", 65530, 100, 10},
      {"copy onto a lower overlap", Op::COPY, "10\r5\r10\r", 10, 5, 10},
      {"copy onto a higher overlap", Op::COPY, "5\r10\r10\r", 5, 10, 10},
      {"copy into a run that wraps", Op::COPY, "0\r65530\r20\r", 0, 65530, 20},
      {"copy of 40,000 bytes over themselves", Op::COPY, "1000\r20000\r40000\r", 1000, 20000,
       40000},
      {"copy of 65,535 bytes one up", Op::COPY, "0\r1\r65535\r", 0, 1, 65535},
      {"copy with every entry typed past 65,535", Op::COPY, "70000\r70100\r70000\r", 4464, 4564,
       4464},
      {"exchange, source first", Op::EXCHANGE, "100\r1000\r50\r", 100, 1000, 50},
      {"exchange, destination first", Op::EXCHANGE, "1000\r100\r50\r", 1000, 100, 50},
      {"exchange across the end", Op::EXCHANGE, "65500\r200\r100\r", 65500, 200, 100},
      {"exchange overlapping, destination above", Op::EXCHANGE, "0\r3\r10\r", 0, 3, 10},
      {"exchange overlapping, destination below", Op::EXCHANGE, "3\r0\r10\r", 3, 0, 10},
      {"exchange overlapping upwards past the end", Op::EXCHANGE, "65530\r65533\r10\r", 65530,
       65533, 10},
      {"exchange of 40,000 bytes", Op::EXCHANGE, "0\r30000\r40000\r", 0, 30000, 40000},
      {"exchange with a count typed as 70,000", Op::EXCHANGE, "9\r20000\r70000\r", 9, 20000, 4464},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Range before = pattern();
    set_range(before);
    operate(std::string(c.op == Op::COPY ? "c" : "e") + c.typed);
    EXPECT_TRUE(same_range(expected(before, c), range()));
    EXPECT_EQ(top(), c.d);
    EXPECT_EQ(shown_offset(0), c.d);
    EXPECT_TRUE(panel_clear());
  }
}

// Literal results where the order of EXCHANGE decides them.
TEST_P(CopyExchange, ExchangeOrderDecidesOverlappingRuns) {
  struct Case {
    const char* what;
    const char* typed;
    std::uint16_t first;
    std::vector<std::uint8_t> before, after;
  };
  const Case cases[] = {
      // (0 + 3) is not below 1: downwards, and the run turns right by one.
      {"downwards", "e0\r1\r3\r", 0, {1, 2, 3, 4, 5}, {4, 1, 2, 3, 5}},
      {"downwards, destination below", "e1\r0\r3\r", 0, {1, 2, 3, 4, 5}, {4, 1, 2, 3, 5}},
      // (65534 + 4) is 2, below 65535: upwards, and the run turns left.
      {"upwards past the end", "e65534\r65535\r4\r", 65534, {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 1, 6}},
      {"separate runs",
       "e0\r10\r2\r",
       0,
       {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 8, 9},
       {8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_range(Range(BUFFER_BYTES, 0));
    set_bytes(c.first, c.before);
    operate(c.typed);
    EXPECT_EQ(bytes(c.first, c.after.size()), c.after);
  }
}

TEST_P(CopyExchange, AnEmptyEntryOrACountOf0ChangesNothing) {
  expect_nothing_changed_by({"c\r", "c5\r\r", "c5\r10\r\r", "c5\r10\r0\r", "e\r", "e5\r\r",
                             "e5\r10\r\r", "e5\r10\r0\r", "c5\r10\r00\r"});
}

TEST_P(CopyExchange, PromptsStandOnTheirRows) {
  operate("c1\r2\r3\r");
  EXPECT_EQ(panel_row_at_last_key(5), "SOURCE: 1");
  EXPECT_EQ(panel_row_at_last_key(7), "DESTIN: 2");
  EXPECT_EQ(panel_row_at_last_key(9), " COUNT: 3");
}

INSTANTIATE_TEST_SUITE_P(On, CopyExchange, ::testing::Values(Where::BUFFER, Where::MEMORY),
                         where_name);

}  // namespace
}  // namespace qorv::testing
