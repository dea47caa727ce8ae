// Edit page mode: the digit arithmetic of each input mode, the cursor moves
// at the edges of the bytes shown, and editing inside the page view. Rows
// and columns are interior positions of the page window.
#include "qorv/pages/edit_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/qorv/pages/pages_fixture.hpp"

namespace qorv {
namespace {

using testing::PagesTest;
namespace keys = platform::keys;
using Result = TypedByte::Result;

// Tests page editing first as plain functions, then through the whole command. type_over_byte
// gives the new byte for a typed character, and the four edit_ functions move a cursor within
// given bounds; both are run from tables. The EditPageTest cases then drive the setup form, the
// page view and edit mode with keys. Keys given to press are used up first; each at_next_wait step
// then runs at a wait with no key left, makes its checks and hands over its own key. That is why a
// step may stand in the code before the press whose effect it checks.
TEST(EditPageDigits, TypedOverADigitOfTheByte) {
  struct Case {
    DisplayMode mode;
    std::uint8_t byte;
    int digit;
    char typed;
    Result result;
    std::uint8_t value;
  };
  // The typed digit replaces one digit of the number as shown, blanks count as 0, and the result
  // is cut to eight bits. OCT 8 shows as 10, so a 7 over digit 3 gives 017; DEC 5 with a 7 over
  // digit 2 gives 075, that is 75.
  const Case cases[] = {
      {DEC, 5, 1, '7', Result::TAKEN, 193},  // "7 5" -> 705 - 512
      {DEC, 5, 2, '7', Result::TAKEN, 75},          {DEC, 5, 3, '7', Result::TAKEN, 7},
      {DEC, 200, 1, '9', Result::TAKEN, 132},  // 900 - 768
      {DEC, 255, 3, '0', Result::TAKEN, 250},       {DEC, 5, 1, 'A', Result::REFUSED, 0},
      {OCT, 5, 1, '7', Result::TAKEN, 0705 & 0xFF}, {OCT, 8, 3, '7', Result::TAKEN, 017},
      {OCT, 5, 2, '8', Result::REFUSED, 0},         {HEX, 0x05, 1, 'A', Result::TAKEN, 0xA5},
      {HEX, 0x05, 2, 'A', Result::TAKEN, 0x0A},     {HEX, 0x05, 1, 'f', Result::TAKEN, 0xF5},
      {HEX, 0xAB, 2, '0', Result::TAKEN, 0xA0},     {HEX, 0x05, 1, 'G', Result::REFUSED, 0},
      {ASC, 0x41, 1, '\r', Result::TAKEN, 0x0D},    {ASC, 0x41, 1, '\x1B', Result::TAKEN, 0x1B},
      {ASC, 0x41, 1, '~', Result::TAKEN, '~'},      {ASC, 0x41, 1, '\x7F', Result::IGNORED, 0},
      {ASC, 0x41, 1, '\x80', Result::IGNORED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(mode_code(c.mode)) + " " + std::to_string(c.byte) + " " + c.typed);
    const TypedByte t = type_over_byte(c.mode, c.byte, c.digit, static_cast<std::uint8_t>(c.typed));
    EXPECT_EQ(t.result, c.result);
    // The value means something only for a character that was taken; the other rows carry 0 as a
    // filler.
    if (c.result == Result::TAKEN) {
      EXPECT_EQ(t.value, c.value);
    }
  }
}

// A move returns false and leaves the cursor as it was when there is no byte in that direction;
// the rows that expect false therefore have the same position twice.
TEST(EditPageCursor, MovesStopAtTheBytesShown) {
  enum Key { UP, DOWN, LEFT, RIGHT };
  struct Case {
    const char* what;
    EditBounds bounds;
    DisplayMode mode;
    EditCursor from;
    Key key;
    bool moves;
    EditCursor to;
  };
  // Data lines start at interior row 4, so a full page of 16 lines ends at row 19. The second
  // number is not simply the last column: 16 goes with a last column of 16, but 8 below goes with
  // 9.
  const EditBounds full{19, 16, 0};
  const EditBounds ragged{10, 8, 5};  // first line from column 6, last line to column 9
  // A vertical move keeps the digit as long as its column holds a byte in the new row. Otherwise
  // the cursor goes to the nearest byte there and back to digit 1: up from {5, 2, 3} lands on {4,
  // 6, 1}. Left into another cell also lands on digit 1, not on that cell's last digit.
  const Case cases[] = {
      {"up on the first row", full, DEC, {4, 3, 2}, UP, false, {4, 3, 2}},
      {"up", full, DEC, {5, 3, 2}, UP, true, {4, 3, 2}},
      {"up onto the lead", ragged, DEC, {5, 2, 3}, UP, true, {4, 6, 1}},
      {"up beside the lead", ragged, DEC, {5, 7, 3}, UP, true, {4, 7, 3}},
      {"down on the last row", full, DEC, {19, 1, 1}, DOWN, false, {19, 1, 1}},
      {"down past the end", ragged, DEC, {9, 12, 2}, DOWN, true, {10, 9, 1}},
      {"down inside the end", ragged, DEC, {9, 9, 2}, DOWN, true, {10, 9, 2}},
      {"left at the first byte", ragged, DEC, {4, 6, 1}, LEFT, false, {4, 6, 1}},
      {"left at row 4 column 1", full, HEX, {4, 1, 1}, LEFT, false, {4, 1, 1}},
      {"left inside a cell", ragged, DEC, {4, 6, 3}, LEFT, true, {4, 6, 2}},
      {"left to the cell before", full, DEC, {6, 5, 1}, LEFT, true, {6, 4, 1}},
      {"left to the row above", full, DEC, {6, 1, 1}, LEFT, true, {5, 16, 1}},
      {"right inside a cell", full, DEC, {4, 1, 2}, RIGHT, true, {4, 1, 3}},
      {"right to the next cell", full, HEX, {4, 1, 2}, RIGHT, true, {4, 2, 1}},
      {"right to the row below", full, HEX, {4, 16, 2}, RIGHT, true, {5, 1, 1}},
      {"right at the last byte", ragged, DEC, {10, 9, 3}, RIGHT, false, {10, 9, 3}},
      {"right at the last of a full page", full, ASC, {19, 16, 1}, RIGHT, false, {19, 16, 1}},
      {"right before the last digit", ragged, HEX, {10, 9, 1}, RIGHT, true, {10, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditCursor cur = c.from;
    // Only edit_right needs the geometry, to know after how many digits a cell ends: three in DEC,
    // two in HEX, one in ASC.
    const CellGeometry g = cell_geometry(c.mode, false);
    bool moved = false;
    switch (c.key) {
      case UP:
        moved = edit_up(cur, c.bounds);
        break;
      case DOWN:
        moved = edit_down(cur, c.bounds);
        break;
      case LEFT:
        moved = edit_left(cur, c.bounds);
        break;
      case RIGHT:
        moved = edit_right(cur, c.bounds, g);
        break;
    }
    EXPECT_EQ(moved, c.moves);
    EXPECT_EQ(cur.row, c.to.row);
    EXPECT_EQ(cur.col, c.to.col);
    EXPECT_EQ(cur.digit, c.to.digit);
  }
}

// Works on the page view behind the setup form: End in the form opens the view, and Alt+Q there
// starts and ends edit mode.
class EditPageTest : public PagesTest {
 protected:
  // The hardware cursor, as interior row and column of the page window.
  std::pair<int, int> cursor() const {
    return {pc.video.cursor_row() - testing::PAGE_SCREEN_ROW,
            pc.video.cursor_col() - testing::PAGE_SCREEN_COL};
  }
  // In the view of the form's settings: Alt+Q, the keys, then Alt+Q, Esc, Esc.
  void edit(const std::vector<platform::KeyCode>& ks) {
    press({keys::END, platform::alt_key('Q')});
    press_all(ks);
    // Alt+Q has to come before the two Esc keys, because in ASC mode Esc is itself a character to
    // store. The first Esc then leaves the view, the second the form.
    press({platform::alt_key('Q'), keys::ESC, keys::ESC});
    run_command();
  }
};

TEST_F(EditPageTest, StartsOnTheFirstByteOfTheRangeAndLeftThereBeeps) {
  // 261 is 256 + 5, so the first line starts at position 256 and its first five cells are blank.
  // In DEC a cell is 4 columns wide and the cells begin at column 10, which puts the cursor at 10
  // + 5 * 4 = 30.
  ps.buffer_start = 261;
  ps.buffer_end = 300;
  ps.views[PAGE_SLOT].display_mode = DEC;
  press({keys::END, platform::alt_key('Q')});
  at_next_wait(
      [&] {
        EXPECT_EQ(page_text(0, 28, 20), ">> EDIT PAGE MODE <<");
        EXPECT_EQ(page_attr(0, 28), ps.highlight_attr);
        EXPECT_EQ(cursor(), std::make_pair(4, 10 + 5 * 4));  // column 6, digit 1
      },
      keys::LEFT);
  at_next_wait([&] { EXPECT_EQ(cursor(), std::make_pair(4, 30)); }, platform::alt_key('Q'));
  at_next_wait([&] { EXPECT_EQ(page_text(0, 28, 20), std::string(20, ' ')); }, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  const int beeps = pc.beeps();
  run_command();
  EXPECT_EQ(pc.beeps() - beeps, 1);
}

// The 7 goes over the first digit of a 5, giving 705 mod 256 = 193. The 0 then goes over the 9 of
// 193 and gives 103, so the second digit works on the byte as the first one changed it.
TEST_F(EditPageTest, TypedDigitsChangeTheByteRedrawAndPrintTheLine) {
  ps.views[PAGE_SLOT].display_mode = DEC;
  ps.printer_on = true;
  set_work_byte(0, 5);
  at_next_wait(
      [&] {
        EXPECT_EQ(work_byte(0), 193);
        EXPECT_EQ(page_text(4, 10, 4), "193 ");
        EXPECT_EQ(cursor(), std::make_pair(4, 11));  // on to digit 2
      },
      platform::key_for_char('0'));
  at_next_wait([&] { EXPECT_EQ(work_byte(0), 103); }, platform::alt_key('Q'));
  at_next_wait([] {}, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END, platform::alt_key('Q'), platform::key_for_char('7')});
  run_command();
  // The view's 16 lines, then the edited line once for each digit.
  EXPECT_NE(printer->printed.find("\r       0  193   0"), std::string::npos);
  EXPECT_NE(printer->printed.find("\r       0  103   0"), std::string::npos);
}

TEST_F(EditPageTest, LastDigitOfColumnSixteenGoesOnToTheNextLine) {
  ps.views[PAGE_SLOT].display_mode = HEX;
  // Sixteen cells of two digits make 32 stops, and the first needs no key, hence 31 steps.
  const std::vector<platform::KeyCode> ks(31, keys::RIGHT);  // to digit 2 of column 16
  at_next_wait([&] { EXPECT_EQ(cursor(), std::make_pair(4, 10 + 15 * 3 + 1)); },
               platform::key_for_char('e'));
  at_next_wait(
      [&] {
        EXPECT_EQ(work_byte(15), 0x0E);
        EXPECT_EQ(cursor(), std::make_pair(5, 10));
      },
      platform::alt_key('Q'));
  at_next_wait([] {}, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END, platform::alt_key('Q')});
  press_all(ks);
  run_command();
}

// An ASC cell takes a single character, so each key goes into the next byte.
TEST_F(EditPageTest, AscTakesControlCharactersAndEscDoesNotLeave) {
  ps.views[PAGE_SLOT].display_mode = ASC;
  edit({keys::ENTER, keys::ESC, platform::key_for_char('z')});
  EXPECT_EQ(work_byte(0), 0x0D);
  EXPECT_EQ(work_byte(1), 0x1B);
  EXPECT_EQ(work_byte(2), 'z');
}

TEST_F(EditPageTest, AltAMovesBetweenHexCellsAndTheTextColumnOnlyInHex) {
  ps.views[PAGE_SLOT].display_mode = DEC;
  edit({platform::alt_key('A'), platform::key_for_char('9')});
  EXPECT_EQ(work_byte(0), 132);  // "9 0": still the first digit of the DEC cell

  ps.views[PAGE_SLOT].display_mode = HEX;
  press({keys::END, platform::alt_key('Q'), keys::RIGHT, keys::RIGHT, platform::alt_key('A')});
  // Byte 1 has its hex cell at column 13 and its text character at 60 + 1 = 61. After the Q the
  // cursor is on byte 2, so Alt+A takes it back to the cell at 10 + 2 * 3 = 16.
  at_next_wait([&] { EXPECT_EQ(cursor(), std::make_pair(4, 61)); }, platform::key_for_char('Q'));
  at_next_wait(
      [&] {
        EXPECT_EQ(work_byte(1), 'Q');
        EXPECT_EQ(page_text(4, 58, 4), "  .Q");
        EXPECT_EQ(cursor(), std::make_pair(4, 62));
      },
      platform::alt_key('A'));
  at_next_wait([&] { EXPECT_EQ(cursor(), std::make_pair(4, 16)); }, platform::alt_key('Q'));
  at_next_wait([] {}, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  run_command();
}

// The typed 9 changes byte 0 of the page buffer to 901 - 768 = 133, while the file keeps its 1.
// Opening the view a second time shows the 1 again, so the edit is gone by then.
TEST_F(EditPageTest, EditOfAFilePageChangesOnlyTheCopy) {
  add_file("A:DATA.BIN", {1, 2, 3, 4});
  use_file("A:DATA.BIN");
  ps.page_file_end = 4;
  ps.views[PAGE_SLOT].display_mode = DEC;
  press({keys::END, platform::alt_key('Q'), platform::key_for_char('9'), platform::alt_key('Q'),
         keys::ESC});
  at_next_wait(
      [&] {
        EXPECT_EQ(page_buffer_byte(0), 901 & 0xFF);
        EXPECT_EQ(files->files["A:DATA.BIN"].bytes[0], 1);
      },
      keys::END);  // the view again, read from the file once more
  at_next_wait([&] { EXPECT_EQ(page_text(4, 10, 4), "  1 "); }, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  run_command();
}

}  // namespace
}  // namespace qorv
