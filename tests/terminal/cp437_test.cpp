// The CP437 glyph table and its reverse lookup.
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <set>

namespace platform::terminal {
namespace {

// This checks the forward direction only, on samples from the low codes, ASCII, the accented
// letters, the box and shade characters, and the Greek and maths signs.
TEST(Cp437, KnownGlyphs) {
  const struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x18, U'\u2191'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {'A', U'A'},       {'~', U'~'},
      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'},
      {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'},
      {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xDB, U'\u2588'},
      {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF0, U'\u2261'}, {0xFB, U'\u221A'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  // The code is widened to int for the message because a uint8_t would be streamed as a character.
  for (const auto& c : cases)
    EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << "code " << int{c.code};
}

// The set catches duplicates: 256 codes with a single shared glyph leave 255 entries, so one more
// collision would give 254.
TEST(Cp437, EveryCodeHasADistinctPrintableGlyph) {
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
    EXPECT_GE(u, U' ') << "code " << c;
    // The range 0x7F to 0x9F holds DEL and the C1 controls. U+00A0 just above it must pass, as
    // code 0xFF maps there.
    EXPECT_FALSE(u >= 0x7F && u < 0xA0) << "code " << c << " is a control character";
    seen.insert(u);
  }
  // Code 0 and code 32 both show as a blank.
  EXPECT_EQ(seen.size(), 255u);
}

// Code 0 is left out because it shares the blank with code 32, and the reverse lookup can return
// only one of them: 32.
TEST(Cp437, RoundTripForEveryCodeButZero) {
  for (int c = 1; c < 256; ++c) {
    const auto back = cp437_from_unicode(cp437_to_unicode(static_cast<std::uint8_t>(c)));
    ASSERT_TRUE(back.has_value()) << "code " << c;
    EXPECT_EQ(*back, c);
  }
  EXPECT_EQ(cp437_from_unicode(U' '), std::uint8_t{' '});
}

// Codes 0x1B and 0x7F do have glyphs (an arrow and a house), yet the control characters with those
// numbers must not be found.
TEST(Cp437, CharactersItLacks) {
  for (const char32_t u : {U'\0', U'\x1b', U'\x7f', U'\u0085', U'\u20AC', U'\u00E3', U'\U0001F600'})
    EXPECT_FALSE(cp437_from_unicode(u).has_value()) << "U+" << std::hex << std::uint32_t{u};
}

// The reverse lookup is wider than the table: U+03B2 gives 0xE1, although 0xE1 itself shows as
// U+00DF.
TEST(Cp437, LookAlikes) {
  EXPECT_EQ(cp437_from_unicode(U'\u03B2'), std::uint8_t{0xE1});
  EXPECT_EQ(cp437_from_unicode(U'\u03BC'), std::uint8_t{0xE6});
  EXPECT_EQ(cp437_from_unicode(U'\u2126'), std::uint8_t{0xEA});
}

// One sample for each UTF-8 length from one to four bytes.
TEST(Utf8Encode, Lengths) {
  EXPECT_EQ(utf8_encode(U'A'), "A");
  EXPECT_EQ(utf8_encode(U'\u00E9'), "\xc3\xa9");
  EXPECT_EQ(utf8_encode(U'\u2554'), "\xe2\x95\x94");
  EXPECT_EQ(utf8_encode(U'\U0001F600'), "\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace platform::terminal
