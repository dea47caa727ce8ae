// Text inside windows: titles, puts, printf and row moves. Interior
// coordinates unless a test says screen.
#include <gtest/gtest.h>

#include "qorv/screen/window_kit.hpp"
#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

// Text calls go through the window kit to the emulated PC's screen, and each test reads the cells
// back. wn_locate and wn_puts take 0-based interior coordinates, while w->csr_row and w->csr_col
// count the frame as 0, so interior (r, c) is stored as (r + 1, c + 1). wn_insrow and wn_delrow
// take frame-relative rows too.
class WindowTextTest : public testing::QorvTest {
 protected:
  // A 10 x 3 window whose interior starts at screen row 6, column 11.
  Window w = wn_open(ps.kit, 5, 10, 10, 3, 0x17, 0x71);
  std::string interior(int row) const { return text_at(6 + row, 11, 10); }
};

TEST_F(WindowTextTest, TitleIsCentredOnTheTopFrameRow) {
  Window main = wn_open(ps.kit, 0, 0, 78, 23, 0x17, 0x71);
  wn_title(main, "QORV V4.0");
  // The frame is 80 wide (78 plus two sides), which leaves 71 cells beside the 9-character title:
  // 36 go left of it and 35 right.
  EXPECT_EQ(text_at(0, 36, 9), "QORV V4.0");
  EXPECT_EQ(attr_at(0, 36), 0x71);
  Window view = wn_open(ps.kit, 1, 29, 26, 21, 0x17, 0x71);
  wn_title(view, "BBYTE  DEC  OCT  HX  ASC");
  // Here the split is even: the frame starts at column 29 and is 28 wide, so the title starts at
  // 29 + (28 - 24) / 2 = 31.
  EXPECT_EQ(text_at(1, 31, 24), "BBYTE  DEC  OCT  HX  ASC");
}

TEST_F(WindowTextTest, TitleLongerThanTheFrameIsNotDrawn) {
  wn_title(w, "ABCDEFGHIJKLM");  // 13 > 12
  EXPECT_EQ(char_at(5, 11), 205);
  wn_title(w, "ABCDEFGHIJKL");  // exactly the frame's width
  EXPECT_EQ(text_at(5, 10, 12), "ABCDEFGHIJKL");
}

TEST_F(WindowTextTest, PutsWritesUnclippedTextAndMovesTheCursorPastIt) {
  wn_puts(w, 1, 2, "abc");
  EXPECT_EQ(interior(1), "  abc     ");
  // Frame-relative: row 1 + 1, and column 2 + 3 characters + 1.
  EXPECT_EQ(w->csr_row, 2);
  EXPECT_EQ(w->csr_col, 6);
  wn_putsa(w, 0, 0, "X", 0x70);
  EXPECT_EQ(attr_at(6, 11), 0x70);
  EXPECT_EQ(attr_at(7, 13), 0x17);
}

TEST_F(WindowTextTest, PrintfHandlesControlCharactersAndEdges) {
  wn_locate(w, 0, 0);
  wn_printf(w, "%s", "0123456789AB");  // the last two fall off the right edge
  EXPECT_EQ(interior(0), "0123456789");
  wn_printf(w, "\b\b");
  // Two backspaces blank the 9 and the 8, so the clipped text left the cursor just past the last
  // column and not two cells further on.
  EXPECT_EQ(interior(0), "01234567  ");
  wn_printf(w, "\rx\n");
  EXPECT_EQ(interior(0), "x1234567  ");
  EXPECT_EQ(w->csr_row, 2);
  EXPECT_EQ(w->csr_col, 2);  // a line feed keeps the column
  wn_printf(w, "\r\b\b");    // never past the left edge
  EXPECT_EQ(w->csr_col, 1);
  const int beeps = pc.beeps();
  wn_printf(w, "\a");
  EXPECT_EQ(pc.beeps(), beeps + 1);
}

TEST_F(WindowTextTest, LineFeedOnTheBottomRowScrolls) {
  wn_puts(w, 0, 0, "one");
  wn_puts(w, 1, 0, "two");
  wn_puts(w, 2, 0, "three");
  // wn_puts left the cursor behind "three", so it is put back at the start of the bottom row.
  wn_locate(w, 2, 0);
  wn_printf(w, "\n\rfour");
  EXPECT_EQ(interior(0), "two       ");
  EXPECT_EQ(interior(1), "three     ");
  EXPECT_EQ(interior(2), "four      ");
}

TEST_F(WindowTextTest, BackspaceBlanksTheCellToTheLeft) {
  wn_locate(w, 1, 0);
  wn_printf(w, "ab");
  wn_backspace(w);
  EXPECT_EQ(interior(1), "a         ");
  EXPECT_EQ(w->csr_col, 2);
}

TEST_F(WindowTextTest, InsertAndDeleteRowsFromAFrameRelativeRow) {
  wn_puts(w, 0, 0, "one");
  wn_puts(w, 1, 0, "two");
  wn_puts(w, 2, 0, "three");
  // Frame row 2 is interior row 1: "two" moves down and "three" drops off the bottom.
  wn_insrow(w, 2);
  EXPECT_EQ(interior(0), "one       ");
  EXPECT_EQ(interior(1), std::string(10, ' '));
  EXPECT_EQ(interior(2), "two       ");
  // Frame row 1 holds "one"; removing it pulls the rest up and leaves a blank bottom row.
  wn_delrow(w, 1);
  EXPECT_EQ(interior(0), std::string(10, ' '));
  EXPECT_EQ(interior(1), "two       ");
  EXPECT_EQ(interior(2), std::string(10, ' '));
}

TEST_F(WindowTextTest, ClearBlanksAndHomes) {
  wn_puts(w, 2, 3, "abc");
  wn_clr(w);
  EXPECT_EQ(interior(2), std::string(10, ' '));
  EXPECT_EQ(w->csr_row, 1);
  EXPECT_EQ(w->csr_col, 1);
}

TEST_F(WindowTextTest, SyncMakesTheHardwareCursorFollow) {
  wn_sync(w, 1);
  wn_locate(w, 1, 3);
  // Interior (1, 3) is screen (6 + 1, 11 + 3).
  EXPECT_EQ(pc.video.cursor_row(), 7);
  EXPECT_EQ(pc.video.cursor_col(), 14);
  wn_printf(w, "ab");
  EXPECT_EQ(pc.video.cursor_col(), 16);
  wn_sync(w, 0);
  wn_locate(w, 0, 0);
  // With sync off the window cursor moves alone and the hardware cursor stays at 14 + 2.
  EXPECT_EQ(pc.video.cursor_col(), 16);
}

}  // namespace
}  // namespace qorv
