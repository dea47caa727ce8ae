// The screen model that replays console output; rows and columns from 1.
#include "platform/terminal/console/ansi_screen.hpp"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

// Feeds escape sequences to a fresh model of 25 rows by 80 columns in each test, then reads back
// text, cell attributes and the cursor.
TEST(AnsiScreen, CursorMoveTextAndErase) {
  AnsiScreen s;
  s.feed("\x1b[3;5Habcdef\x1b[3;7H\x1b[K");
  EXPECT_EQ(s.text(3, 5, 10), "ab    ");
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_col(), 7);
}

TEST(AnsiScreen, ReverseVideoMarksCells) {
  AnsiScreen s;
  s.feed("a\x1b[7mb\x1b[0mc");
  EXPECT_FALSE(s.cell(1, 1).reverse);
  EXPECT_TRUE(s.cell(1, 2).reverse);
  EXPECT_FALSE(s.cell(1, 3).reverse);
}

TEST(AnsiScreen, ClearKeepsTheCursor) {
  AnsiScreen s;
  s.feed("\x1b[10;10Hxyz\x1b[2J");
  // A cleared screen dumps as 24 line feeds: the 25 rows are joined by line feeds, not ended by
  // them, and blank cells leave no spaces.
  EXPECT_EQ(s.dump(), std::string(24, '\n'));
  EXPECT_EQ(s.cursor_row(), 10);
  EXPECT_EQ(s.cursor_col(), 13);
}

TEST(AnsiScreen, LineFeedAtTheBottomScrollsTheWholeScreen) {
  AnsiScreen s;
  s.feed("\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;1Hlast\r\nnew");
  EXPECT_EQ(s.text(1, 1, 6), "second");
  EXPECT_EQ(s.text(24, 1, 4), "last");
  EXPECT_EQ(s.text(25, 1, 3), "new");
}

TEST(AnsiScreen, BackspaceAndWrapAtColumnEighty) {
  AnsiScreen s;
  s.feed("\x1b[1;79Hxy");
  // x fills column 79 and y column 80, where the cursor stays; the wrap waits until z arrives.
  EXPECT_EQ(s.cursor_col(), 80);
  s.feed("z");
  EXPECT_EQ(s.text(2, 1, 1), "z");
  s.feed("\x1b[5;5Hab\b\bc");
  EXPECT_EQ(s.text(5, 5, 6), "cb");
}

TEST(AnsiScreen, UnknownSequencesAreSwallowed) {
  AnsiScreen s;
  s.feed("\x1b[?25lA\x1b[1;31mB");
  EXPECT_EQ(s.text(1, 1, 2), "AB");
}

}  // namespace
}  // namespace platform::terminal
