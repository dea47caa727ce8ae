/*
 * Checks that the text screen is a view of emulated memory: cells, mode, width and cursor position
 * are read back from the addresses where PC programs expect them. Setting a mode comes before cell
 * checks because it fills the page with blanks. Cursor positions and repeated writes are held to
 * their limits.
 */
#include "platform/video.hpp"

#include <gtest/gtest.h>

#include "platform/bios_data.hpp"

namespace platform {
namespace {

TEST(Video, CellsLiveInTextPageAtB800) {
  Memory m;
  Video v(m);
  v.set_mode(MODE_CO80);
  EXPECT_EQ(m.read(BDA_VIDEO_MODE), 3);
  EXPECT_EQ(m.read_word(BDA_COLUMNS), 80);
  v.put(1, 2, Cell{'A', 0x17});
  // Each cell is two bytes, character then attribute: row 1, column 2 starts at (80 + 2) * 2 =
  // 164.
  EXPECT_EQ(m.read(linear(0xB800, (1 * 80 + 2) * 2)), 'A');
  EXPECT_EQ(m.read(linear(0xB800, (1 * 80 + 2) * 2 + 1)), 0x17);
  m.write(linear(0xB800, 0), 'Z');  // memory writes show on the screen
  EXPECT_EQ(v.cell(0, 0).ch, 'Z');
}

TEST(Video, CursorIsHeldToTheScreenPlusOne) {
  Memory m;
  Video v(m);
  struct Case {
    int row, col, want_row, want_col;
  };
  // Row 25 and column 80 are one past the last, and still allowed; 30 and 90 come down to them,
  // and -1 comes up to 0.
  for (const Case& c : {Case{30, 5, 25, 5}, Case{-1, 90, 0, 80}, Case{24, 79, 24, 79}}) {
    v.set_cursor(c.row, c.col);
    EXPECT_EQ(v.cursor_row(), c.want_row);
    EXPECT_EQ(v.cursor_col(), c.want_col);
  }
  v.set_cursor(25, 80);
  EXPECT_FALSE(v.cursor_on_screen());
  EXPECT_EQ(m.read(BDA_CURSOR_0), 80);
  EXPECT_EQ(m.read(BDA_CURSOR_0 + 1), 25);
}

TEST(Video, WriteCellRepeatsWithoutMovingTheCursor) {
  Memory m;
  Video v(m);
  v.set_mode(MODE_BW80);
  v.set_cursor(0, 78);
  v.write_cell('x', 0x70, 3);  // runs on to the next row
  EXPECT_EQ(v.cell(0, 78), (Cell{'x', 0x70}));
  EXPECT_EQ(v.cell(1, 0), (Cell{'x', 0x70}));
  EXPECT_EQ(v.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(v.cursor_col(), 78);
  v.set_cursor(24, 79);
  v.write_cell('y', 0x07, 5);  // stops at the end of the page
  EXPECT_EQ(v.cell(24, 79).ch, 'y');
  // Four of the five repeats have no cell left, and the byte after the page must stay untouched.
  EXPECT_EQ(m.read(TEXT_PAGE_0 + TEXT_PAGE_BYTES), 0);
}

}  // namespace
}  // namespace platform
