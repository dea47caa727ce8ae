// Opening, closing and raising windows in any order; screen coordinates.
#include "qorv/screen/window_kit.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::Cell;

// Opens overlapping windows on a headless screen and reads the cells back to see what is visible
// and what comes back on closing. It uses the window kit in ps without starting the program, so no
// other windows are in the way. Tests of restoring compare whole-screen snapshots, which catch
// stray cells that single checks would miss. The others look at how handles are accepted: each kit
// answers only for windows it has open.
class WindowKitTest : public testing::QorvTest {
 protected:
  // Fills the screen with a pattern so that restoring can be checked.
  void paint_background() {
    // The letter depends on row plus column, so restoring cells one row or one column off would
    // change the picture. Row 2, column 10 gets 'm', for example.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        pc.video.put(r, c, Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), 0x07});
  }
  std::vector<Cell> snapshot() const { return test_support::screen_cells(pc); }
};

TEST_F(WindowKitTest, OpenDrawsDoubleFrameAndBlankInteriorAndHidesCursor) {
  paint_background();
  pc.video.set_cursor(3, 4);
  // The sizes are those of the interior, and the frame adds one cell on each side: 5 columns from
  // column 10 end at 16, and 2 rows from row 2 end at 5. The interior takes the first attribute
  // and the frame the second.
  Window w = wn_open(ps.kit, 2, 10, 5, 2, 0x17, 0x71);
  ASSERT_NE(w, nullptr);
  // Frame covers rows 2..5, columns 10..16.
  EXPECT_EQ(pc.video.cell(2, 10), (Cell{201, 0x71}));
  EXPECT_EQ(pc.video.cell(2, 16), (Cell{187, 0x71}));
  EXPECT_EQ(pc.video.cell(5, 10), (Cell{200, 0x71}));
  EXPECT_EQ(pc.video.cell(5, 16), (Cell{188, 0x71}));
  EXPECT_EQ(pc.video.cell(2, 13), (Cell{205, 0x71}));
  EXPECT_EQ(pc.video.cell(4, 10), (Cell{186, 0x71}));
  EXPECT_EQ(pc.video.cell(3, 11), (Cell{' ', 0x17}));
  EXPECT_EQ(pc.video.cell(4, 15), (Cell{' ', 0x17}));
  EXPECT_EQ(pc.video.cell(3, 17).attr, 0x07);  // outside untouched
  EXPECT_FALSE(pc.video.cursor_on_screen());
  EXPECT_EQ(w->csr_row, 1);
  EXPECT_EQ(w->csr_col, 1);
  // Closing also puts the cursor back where it was before the window opened.
  wn_close(ps.kit, w);
  EXPECT_EQ(pc.video.cursor_row(), 3);
  EXPECT_EQ(pc.video.cursor_col(), 4);
}

TEST_F(WindowKitTest, ClosingInAnyOrderRestoresTheScreen) {
  paint_background();
  const auto before = snapshot();
  Window a = wn_open(ps.kit, 1, 1, 20, 10, 0x17, 0x71);
  Window b = wn_open(ps.kit, 5, 10, 20, 10, 0x17, 0x71);
  Window c = wn_open(ps.kit, 8, 5, 30, 3, 0x17, 0x71);
  // All three overlap in rows 8 to 12, columns 10 to 22. Closing the lowest first is the hard
  // case: the background it covered must still come back once c and b are gone.
  wn_close(ps.kit, a);
  wn_close(ps.kit, c);
  wn_close(ps.kit, b);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(WindowKitTest, WritesToACoveredWindowShowWhenTheCoverCloses) {
  Window a = wn_open(ps.kit, 1, 1, 20, 5, 0x17, 0x71);
  Window b = wn_open(ps.kit, 2, 5, 10, 3, 0x70, 0x70);
  wn_puts(a, 1, 2, "under");  // screen row 3, columns 4..8; b covers 5 onwards
  EXPECT_EQ(char_at(3, 4), 'u');
  EXPECT_EQ(char_at(3, 5), 186);  // b's frame
  EXPECT_EQ(char_at(3, 6), ' ');
  // The hidden part of the text was never on screen, so it can appear now only if the kit kept it
  // while b was on top.
  wn_close(ps.kit, b);
  EXPECT_EQ(text_at(3, 4, 5), "under");
  EXPECT_EQ(attr_at(3, 6), 0x17);
}

TEST_F(WindowKitTest, ActivateRaisesAWindowAndKeepsWhatItCovered) {
  paint_background();
  const auto before = snapshot();
  Window a = wn_open(ps.kit, 1, 1, 20, 5, 0x17, 0x71);
  wn_puts(a, 1, 0, "AAAAAAAAAAAAAAAAAAAA");
  Window b = wn_open(ps.kit, 2, 5, 10, 3, 0x70, 0x70);
  wn_puts(b, 1, 0, "BBBBBBBBBB");
  EXPECT_EQ(char_at(4, 6), 'B');  // b's interior row 1 is screen row 4
  const auto with_b_on_top = snapshot();
  // The frame of a spans rows 1 to 7 and columns 1 to 22, so raising it hides b completely.
  ASSERT_EQ(wn_activate(ps.kit, a), 1);
  EXPECT_EQ(char_at(3, 6), 'A');  // a's row 1 (screen row 3) now covers b
  EXPECT_EQ(char_at(3, 2), 'A');
  ASSERT_EQ(wn_activate(ps.kit, b), 1);
  EXPECT_EQ(snapshot(), with_b_on_top);
  wn_activate(ps.kit, a);
  // b closes while it lies hidden under a. The screen must not change, and b must also leave what
  // a covers, or closing a would bring b back instead of the background.
  wn_close(ps.kit, b);
  EXPECT_EQ(char_at(3, 6), 'A');
  EXPECT_EQ(char_at(4, 6), ' ');  // a's blank interior, not b's text
  wn_close(ps.kit, a);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(WindowKitTest, OpeningFailsWhenTheWindowDoesNotFitOrTooManyAreOpen) {
  EXPECT_EQ(wn_open(ps.kit, 0, 0, 79, 23, 0x17, 0x71), nullptr);  // 81 columns
  EXPECT_EQ(wn_open(ps.kit, 1, 0, 78, 23, 0x17, 0x71), nullptr);  // 26 rows
  EXPECT_NE(wn_open(ps.kit, 0, 0, 78, 23, 0x17, 0x71), nullptr);  // the whole screen
  // With the limit at one and the full-screen window open, the next is refused although it would
  // fit.
  ps.kit.set_max_windows(1);
  EXPECT_EQ(wn_open(ps.kit, 2, 2, 5, 5, 0x17, 0x71), nullptr);
}

TEST_F(WindowKitTest, ActivateFailsOnAClosedWindow) {
  Window a = wn_open(ps.kit, 1, 1, 5, 5, 0x17, 0x71);
  wn_close(ps.kit, a);
  // A closed handle and a null one get the same answer, 0, where a successful raise gives 1.
  EXPECT_EQ(wn_activate(ps.kit, a), 0);
  EXPECT_EQ(wn_activate(ps.kit, nullptr), 0);
}

TEST_F(WindowKitTest, CheckHandleEndsTheProgramOnAClosedWindow) {
  Window a = wn_open(ps.kit, 1, 1, 5, 5, 0x17, 0x71);
  EXPECT_NO_THROW(wn_check_handle(ps.kit, a, "wn_getz"));
  wn_close(ps.kit, a);
  // The end of the program arrives as an exception carrying the caller's name in its message. If
  // none is thrown, FAIL returns from the test at once.
  try {
    wn_check_handle(ps.kit, a, "wn_getz");
    FAIL() << "no end";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.message, "wn_getz called with a bad handle!!");
    EXPECT_EQ(end.why, platform::RunEnd::Why::FAILED);
  }
  // The message also goes to the top left of the screen, and the row below it stays blank.
  EXPECT_EQ(text_at(0, 0, 34), "wn_getz called with a bad handle!!");
  EXPECT_EQ(text_at(1, 0, 10), std::string(10, ' '));
}

TEST_F(WindowKitTest, AHandleIsCheckedAgainstItsOwnKitOnly) {
  platform::Pc other_pc;
  WindowKit other(other_pc);
  Window theirs = wn_open(other, 0, 0, 5, 5, 0x17, 0x71);
  ASSERT_NE(theirs, nullptr);
  // Row 0 is kept because the message would be written there, over the frame of this window, if
  // the wrong screen were used.
  const std::string their_top = other_pc.video.row_text(0);
  EXPECT_EQ(wn_activate(ps.kit, theirs), 0);
  wn_close(ps.kit, theirs);  // not this kit's: nothing happens
  EXPECT_TRUE(other.is_open(theirs));
  // The same foreign handle that wn_close() ignores ends the program here, and the message appears
  // on the screen of the kit that was asked.
  EXPECT_THROW(wn_check_handle(ps.kit, theirs, "wn_getz"), platform::RunEnd);
  EXPECT_EQ(text_at(0, 0, 34), "wn_getz called with a bad handle!!");
  EXPECT_EQ(other_pc.video.row_text(0), their_top);  // the other screen stays as it was
  EXPECT_NO_THROW(wn_check_handle(other, theirs, "wn_getz"));
}

TEST_F(WindowKitTest, DborderRedrawsTheFrameInTheBorderAttribute) {
  // The frame reaches row 1 + 21 + 1 = 23 and column 1 + 26 + 1 = 28. The cells checked are its
  // four corners and a point on the top, left and right edges.
  Window w = wn_open(ps.kit, 1, 1, 26, 21, 0x17, 0x71);
  wn_dborder(w, 176, 176, 176, 176, 176, 176);
  for (auto [r, c] : {std::pair{1, 1}, {1, 28}, {23, 1}, {23, 28}, {1, 10}, {12, 1}, {12, 28}})
    EXPECT_EQ(pc.video.cell(r, c), (Cell{176, 0x71})) << r << "," << c;
  // The interior keeps its blank and its own attribute, as only the frame is redrawn.
  EXPECT_EQ(pc.video.cell(2, 2), (Cell{' ', 0x17}));
}

}  // namespace
}  // namespace qorv
