// FIND's pattern as typed in each display mode, its errors, and its text
// offered again in a mode.
#include "qorv/transfer/find_pattern.hpp"

#include <gtest/gtest.h>

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the table: `text` as typed in `mode`, and what parse_pattern must give for it.
struct ParseCase {
  DisplayMode mode;
  const char* text;
  Bytes bytes;
  // 0 is no error; 3 goes with NOT A VALID ENTRY! and 4 with ENTRY OUT OF RANGE!
  ErrorCode error;
};

TEST(FindPattern, ParsesEachModeAndRefusesWhatIsNoPattern) {
  const ParseCase cases[] = {
      {HEX, "4142", {0x41, 0x42}, 0},
      {HEX, "41 42  ff", {0x41, 0x42, 0xFF}, 0},
      {HEX, " aBcD ", {0xAB, 0xCD}, 0},
      {HEX, "414", {}, 3},
      {HEX, "41 4 2", {}, 3},
      {HEX, "   ", {}, 0},
      {HEX, "", {}, 0},
      {DEC, "0 65 255", {0, 65, 255}, 0},
      {DEC, "007", {7}, 0},
      {DEC, "256", {}, 4},
      {DEC, "1 99999999999", {}, 4},
      {OCT, "377 0 101", {0xFF, 0, 0x41}, 0},
      {OCT, "400", {}, 4},
      {ASC, "Ab 1", {'A', 'b', ' ', '1'}, 0},
      {ASC, " ", {' '}, 0},
      {ASC, "", {}, 0},
  };
  for (const ParseCase& c : cases) {
    // HEX pairs digits within each blank-separated group, so "41 4 2" fails though it has four
    // digits. Blanks alone give no bytes and no error, except in ASC, where a blank is itself a
    // byte.
    const ParsedPattern p = parse_pattern(c.text, c.mode);
    EXPECT_EQ(p.error, c.error) << c.text;
    EXPECT_EQ(p.bytes, c.bytes) << c.text;
  }
}

TEST(FindPattern, FieldsTakeTheModesDigitsAndTheBlank) {
  EXPECT_EQ(pattern_charset(HEX), "0123456789ABCDEFabcdef ");
  EXPECT_EQ(pattern_charset(DEC), "0123456789 ");
  EXPECT_EQ(pattern_charset(OCT), "01234567 ");
  EXPECT_EQ(pattern_charset(ASC), "");
}

TEST(FindPattern, IsOfferedInTheModeThenActiveAndReadsBackTheSame) {
  const Bytes abc{'a', 'b', 'c'};
  EXPECT_EQ(pattern_text(abc, HEX), "61 62 63");
  EXPECT_EQ(pattern_text(abc, DEC), "97 98 99");
  EXPECT_EQ(pattern_text(abc, OCT), "141 142 143");
  EXPECT_EQ(pattern_text(abc, ASC), "abc");
  EXPECT_EQ(pattern_text({0x00, 0x0A}, HEX), "00 0A");
  // An ASC field cannot take a control byte; 50 characters is the most.
  EXPECT_EQ(pattern_text({0x00, 0x41}, ASC), std::nullopt);
  const Bytes twenty(20, 0xAB);
  // Twenty bytes with blanks take 59 characters: the digits go without them.
  std::string twenty_ab;
  for (int k = 0; k < 20; ++k) twenty_ab += "AB";
  EXPECT_EQ(pattern_text(twenty, HEX), twenty_ab);
  // Even without blanks, 26 bytes need 52 digits, two over the limit.
  EXPECT_EQ(pattern_text(Bytes(26, 1), HEX), std::nullopt);
  // With blanks this takes 13 * 3 + 12 = 51 characters. DEC has no shorter form: run together, the
  // digits would read as one number.
  EXPECT_EQ(pattern_text(Bytes(13, 200), DEC), std::nullopt);
  for (const DisplayMode mode : {HEX, DEC, OCT, ASC}) {
    // The blank is a byte here: ASC must keep it, while HEX writes it as 20 between separators.
    const Bytes some{'Q', ' ', '~', 0x30};
    const auto text = pattern_text(some, mode);
    // Stops here on no text, since the next line dereferences it.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(parse_pattern(*text, mode).bytes, some) << mode_code(mode);
  }
}

}  // namespace
}  // namespace qorv
