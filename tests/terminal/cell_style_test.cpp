// PC attributes to curses styles, in colour and in black and white.
#include "platform/terminal/cell_style.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform::terminal {
namespace {

// Curses colour numbers.
constexpr std::int16_t BLACK = 0, RED = 1, GREEN = 2, YELLOW = 3, BLUE = 4, WHITE = 7;

CellStyle colour(std::int16_t fg, std::int16_t bg, bool bold = false) {
  CellStyle s;
  s.coloured = true;
  s.fg = fg;
  s.bg = bg;
  s.bold = bold;
  return s;
}

CellStyle mono(bool bold, bool reverse, bool hidden = false) {
  CellStyle s;
  s.bold = bold;
  s.reverse = reverse;
  s.hidden = hidden;
  return s;
}

struct Case {
  std::uint8_t attr;
  bool black_and_white;
  int colours;
  CellStyle style;
};

class CellStyleTable : public ::testing::TestWithParam<Case> {};

TEST_P(CellStyleTable, AttributeGivesStyle) {
  const Case& c = GetParam();
  EXPECT_EQ(cell_style(c.attr, c.black_and_white, c.colours), c.style)
      << std::hex << "attr " << int{c.attr} << " bw " << c.black_and_white << " colours "
      << std::dec << c.colours;
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, CellStyleTable,
    ::testing::Values(
        // The program's text and highlight attributes in colour.
        Case{0x17, false, 16, colour(WHITE, BLUE)}, Case{0x71, false, 16, colour(BLUE, WHITE)},
        Case{0x17, false, 8, colour(WHITE, BLUE)}, Case{0x71, false, 8, colour(BLUE, WHITE)},
        Case{0x07, false, 8, colour(WHITE, BLACK)},
        // PC colour order differs from the curses one: red 4, brown 6, cyan 3.
        Case{0x4E, false, 16, colour(YELLOW + 8, RED)},
        Case{0x4E, false, 8, colour(YELLOW, RED, true)}, Case{0x32, false, 16, colour(GREEN, 6)},
        // Bright foreground: colours 8-15, or bold with 8 colours.
        Case{0x1F, false, 16, colour(WHITE + 8, BLUE)},
        Case{0x1F, false, 8, colour(WHITE, BLUE, true)},
        Case{0x08, false, 16, colour(BLACK + 8, BLACK)},
        // Same foreground and background: the character does not show.
        Case{0x00, false, 16,
             [] {
               auto s = colour(BLACK, BLACK);
               s.hidden = true;
               return s;
             }()},
        Case{0x11, false, 8,
             [] {
               auto s = colour(BLUE, BLUE);
               s.hidden = true;
               return s;
             }()},
        // The blink bit is not shown.
        Case{0x97, false, 16, colour(WHITE, BLUE)}, Case{0xF1, false, 16, colour(BLUE, WHITE)},
        // Black and white mode: normal, reverse, bold.
        Case{0x07, true, 16, mono(false, false)}, Case{0x70, true, 16, mono(false, true)},
        Case{0x0F, true, 16, mono(true, false)}, Case{0x78, true, 16, mono(false, true)},
        Case{0x71, true, 16, mono(false, true)}, Case{0x17, true, 16, mono(false, false)},
        Case{0x87, true, 16, mono(false, false)},
        // Nothing shows when foreground and background are the same.
        Case{0x00, true, 16, mono(false, false, true)},
        Case{0x77, true, 16, mono(false, false, true)}, Case{0x08, true, 16, mono(false, false)},
        // A terminal without colours shows colour mode as black and white.
        Case{0x17, false, 0, mono(false, false)}, Case{0x71, false, 0, mono(false, true)},
        Case{0x1F, false, 2, mono(true, false)}),
    [](const auto& info) {
      const Case& c = info.param;
      char name[40];
      std::snprintf(name, sizeof name, "attr%02X_%s_%d_%zu", c.attr,
                    c.black_and_white ? "bw" : "colour", c.colours, info.index);
      return std::string(name);
    });

TEST(CellStyle, EveryColourAttributeUsesValidColours) {
  for (int depth : {8, 16}) {
    for (int a = 0; a < 256; ++a) {
      const CellStyle s = cell_style(static_cast<std::uint8_t>(a), false, depth);
      ASSERT_TRUE(s.coloured);
      EXPECT_GE(s.fg, 0);
      EXPECT_LT(s.fg, depth);
      EXPECT_GE(s.bg, 0);
      EXPECT_LT(s.bg, 8);
      EXPECT_FALSE(s.reverse);
    }
  }
}

}  // namespace
}  // namespace platform::terminal
