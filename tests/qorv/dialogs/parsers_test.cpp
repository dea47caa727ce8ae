// The number parsers on entered texts, including their wrap-around.
#include "qorv/dialogs/parsers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qorv {
namespace {

// Feeds text straight to the four number parsers and compares what they return. The three 16-bit
// parsers share the signature ParseFn, so expect_all runs their tables; the 32-bit decimal parser
// has a table and loop of its own. The last test gives one text with a zero byte inside it to all
// four.
struct Case16 {
  const char* text;
  std::uint16_t value;
};

using ParseFn = std::uint16_t (*)(std::string_view);

void expect_all(ParseFn parse, std::initializer_list<Case16> cases) {
  for (const Case16& c : cases) EXPECT_EQ(parse(c.text), c.value) << '"' << c.text << '"';
}

// Blanks are skipped wherever they stand, and the result is kept modulo 65,536: 99999 - 65536 =
// 34463.
TEST(ParseDecimal, DigitsBlanksAndWrapAround) {
  expect_all(parse_decimal, {
                                {"", 0},
                                {"12", 12},
                                {" 1 2", 12},
                                {"12  ", 12},
                                {"65535", 65535},
                                {"65536", 0},
                                {"99999", 34463},
                                {"00007", 7},
                                {"-1", 65507},  // "-" counts as -3: (-3 * 10 + 1) mod 65,536
                            });
}

TEST(ParseOctal, DigitsBlanksAndWrapAround) {
  expect_all(parse_octal, {
                              {"17", 15},
                              {" 7 7", 63},
                              {"177777", 65535},
                              {"200000", 0},
                              {"8", 8},  // not checked: the field's digit set keeps 8 out
                          });
}

// A lower-case letter counts as its distance from a plus 10, so g is 16 and 1g is 1 * 16 + 16 =
// 32.
TEST(ParseHex, BothCasesOtherCharactersAndWrapAround) {
  expect_all(parse_hex, {
                            {"ff", 255},
                            {"FF", 255},
                            {"B800", 47104},
                            {"b800", 47104},
                            {"FFFF", 65535},
                            {"10000", 0},
                            {"b 8", 0xB8},
                            {"g", 16},  // lower-case letters run on past f
                            {"z", 35},
                            {"G", 71},  // an upper-case letter past F counts with its own code
                            {"1g", 32},
                        });
}

// Only the blanks in front are skipped here. The inner-blank case comes to -58, which wraps to
// 4294967296 - 58.
TEST(ParseLongDecimal, LeadingBlanksOnlyAndWrapAround) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  for (const Case& c : {
           Case{"", 0}, Case{"   ", 0}, Case{"  4294967295", 4294967295u}, Case{"4294967296", 0},
           Case{"   65536", 65536}, Case{"70000", 70000},
           Case{" 1 2", 4294967238u},  // an inner blank counts as -16: (10 - 16) * 10 + 2
       })
    EXPECT_EQ(parse_long_decimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Parsers, StopAtTheZeroByte) {
  // The literal is in two pieces because \034 would be read as one octal escape. The length 5 is
  // given because a view made from the bare literal would end at the zero byte.
  const std::string_view text(
      "12\0"
      "34",
      5);
  EXPECT_EQ(parse_decimal(text), 12);
  EXPECT_EQ(parse_octal(text), 10);
  EXPECT_EQ(parse_hex(text), 0x12);
  EXPECT_EQ(parse_long_decimal(text), 12u);
}

}  // namespace
}  // namespace qorv
