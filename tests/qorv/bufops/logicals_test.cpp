// LOGICALS: each mode against a bit-by-bit reference, the operand field,
// CMP without one, and runs past position 65,535, on the work buffer and in
// memory mode.
#include "qorv/bufops/logicals.hpp"

#include <gtest/gtest.h>

#include "qorv/dialogs/option_sets.hpp"
#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

// Bit i of the result from bit i of x and of b, for AND, OR and XOR; the
// shifts as multiplication and division by powers of two; CMP as 255 - x.
unsigned reference(unsigned x, std::uint16_t mode, unsigned b) {
  // Stops growing at 256, so an operand of 255 cannot overflow it; from 8 upwards each shift has
  // pushed out all eight bits.
  unsigned power = 1;
  for (unsigned i = 0; i < b && power < 256; ++i) power *= 2;
  switch (mode) {
    case option::RSH:
      return power >= 256 ? 0 : x / power;
    case option::LSH:
      // The remainder drops the bits pushed out at the top: 0x81 by 1 is 258, which leaves 2.
      return power >= 256 ? 0 : x * power % 256;
    case option::CMP:
      return 255 - x;
    default:
      break;
  }
  unsigned r = 0;
  // Takes bits 0 to 7 apart by division, without the operators under test, and adds up those that
  // are on. Whatever is neither AND nor OR is treated as XOR here, so a new mode needs its own
  // case above.
  for (unsigned bit = 1; bit < 256; bit *= 2) {
    const bool xb = (x / bit) % 2 == 1, bb = (b / bit) % 2 == 1;
    const bool on = mode == option::AND ? (xb && bb) : mode == option::OR ? (xb || bb) : xb != bb;
    if (on) r += bit;
  }
  return r;
}

TEST(ApplyLogical, EveryModeAgreesWithTheReferenceOnEveryByte) {
  // Counting through the modes relies on their values being consecutive, with AND first and CMP
  // last; a mode numbered outside that span would go untested.
  for (std::uint16_t mode = option::AND; mode <= option::CMP; ++mode)
    for (unsigned b : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 0x0Fu, 0x55u, 0xF0u, 0xFFu})
      for (unsigned x = 0; x < 256; ++x)
        ASSERT_EQ(apply_logical(std::uint8_t(x), mode, std::uint8_t(b)), reference(x, mode, b))
            << "mode " << mode << " x " << x << " b " << b;
}

// Results written out by hand, so they hold even if the reference is wrong. Shifts by 8 and 0xFF
// must give 0: a count cut to three bits would shift 0xFF by 0 and by 7 instead, giving 0xFF and,
// to the right, 1.
TEST(ApplyLogical, EdgeCases) {
  struct Case {
    std::uint8_t x;
    std::uint16_t mode;
    std::uint8_t b, result;
  };
  for (const Case& c : {Case{0xA5, option::AND, 0x0F, 0x05}, Case{0x05, option::OR, 0xF0, 0xF5},
                        Case{0x5A, option::XOR, 0xFF, 0xA5}, Case{0x81, option::RSH, 1, 0x40},
                        Case{0x81, option::LSH, 1, 0x02}, Case{0xFF, option::RSH, 8, 0},
                        Case{0xFF, option::LSH, 8, 0}, Case{0xFF, option::RSH, 0xFF, 0},
                        Case{0xFF, option::LSH, 0xFF, 0}, Case{0x81, option::RSH, 0, 0x81},
                        Case{0x81, option::LSH, 0, 0x81}, Case{0x00, option::CMP, 0, 0xFF}})
    EXPECT_EQ(apply_logical(c.x, c.mode, c.b), c.result) << int{c.x} << " mode " << c.mode;
}

class Logicals : public BufopsTest {};

TEST_P(Logicals, ChangeEveryByteOfTheRunAndShowStartByte) {
  struct Case {
    const char* what;
    // The first l picks LOGICALS and the next letter the mode, so "ll" is LSH. The CMP entries
    // stop after the count, as no operand is read.
    const char* keys;  // after B: mode, START BYTE, # OF BYTES, operand
    std::uint16_t mode;
    std::uint16_t start;
    std::uint32_t count;
    // Stays 0 for CMP, where the reference ignores it.
    std::uint8_t operand;
  };
  const Case cases[] = {
      {"AND past the end", "la65530\r10\r0F\r", option::AND, 65530, 10, 0x0F},
      {"OR, one digit", "lo100\r3\r7\r", option::OR, 100, 3, 7},
      {"XOR, lower-case digits", "lx100\r3\rab\r", option::XOR, 100, 3, 0xAB},
      {"XOR FF, as CMP", "lx0\r300\rff\r", option::XOR, 0, 300, 0xFF},
      {"RSH", "lr7\r4\r1\r", option::RSH, 7, 4, 1},
      {"LSH by FF", "ll7\r4\rFF\r", option::LSH, 7, 4, 0xFF},
      {"LSH by 0", "ll7\r4\r0\r", option::LSH, 7, 4, 0},
      {"CMP asks no operand", "lc65535\r2\r", option::CMP, 65535, 2, 0},
      {"count typed as 70,000", "lc0\r70000\r", option::CMP, 0, 4464, 0},
      {"two digits at most", "la0\r1\r0F7\r", option::AND, 0, 1, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Range before = pattern();
    set_range(before);
    operate(c.keys);
    Range want = before;
    for (std::uint32_t k = 0; k < c.count; ++k) {
      const auto at = std::uint16_t(c.start + k);
      // Each result depends on its own old byte and the operand alone, so the order within the run
      // does not matter. The cast on the position wraps it: CMP from 65535 with count 2 changes
      // 65535 and 0.
      want[at] = std::uint8_t(reference(before[at], c.mode, c.operand));
    }
    EXPECT_TRUE(same_range(want, range()));
    EXPECT_EQ(top(), c.start);
    EXPECT_EQ(shown_offset(0), c.start);
    EXPECT_TRUE(panel_clear());
  }
}

TEST_P(Logicals, TheOperandIsAskedInHexadecimalButNotForCmp) {
  operate("la5\r1\r0F\r");
  EXPECT_EQ(panel_row_at_last_key(5), "START BYTE: 5");
  EXPECT_EQ(panel_row_at_last_key(7), "# OF BYTES: 1");
  EXPECT_EQ(panel_row_at_last_key(9), "HEX");
  EXPECT_EQ(cell_at_last_key(11, 59).attr, ps.highlight_attr);
  EXPECT_EQ(panel_row_at_last_key(11), "LOGICAL BYTE: 0F");
  // Run after an operation that filled rows 9 and 11, so their being blank also shows that nothing
  // of the earlier prompt remains.
  operate("lc5\r1\r");
  EXPECT_EQ(panel_row_at_last_key(7), "# OF BYTES: 1");
  EXPECT_EQ(panel_row_at_last_key(9), "");
  EXPECT_EQ(panel_row_at_last_key(11), "");
}

TEST_P(Logicals, EscAnEmptyEntryOrACountOf0ChangesNothing) {
  // One script for each place to give up: Esc at the mode, then an empty start, count or operand.
  // With a count of 0 no operand is asked, so that script ends there. A hexadecimal digit written
  // straight after \x1b would be read as part of the escape.
  expect_nothing_changed_by({"l\x1b", "la\r", "la5\r\r", "la5\r0\r", "la5\r3\r\r", "lc5\r\r"});
}

INSTANTIATE_TEST_SUITE_P(On, Logicals, ::testing::Values(Where::BUFFER, Where::MEMORY), where_name);

}  // namespace
}  // namespace qorv::testing
