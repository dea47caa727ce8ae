// The console's ANSI driver on a headless PC: what a program writes, read
// back from video RAM and the BIOS cursor. Rows and columns in the cases are
// screen coordinates (0-based); the sequences count from 1.
#include "platform/console/ansi_driver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_data.hpp"
#include "platform/pc.hpp"
#include "tests/support/scripted_front_end.hpp"

namespace platform {
namespace {

// Each table row feeds bytes to a fresh driver and compares the resulting cells and cursor with
// what the row expects. The table test reads characters back through text_at, and the cursor both
// from the video object and from the BIOS data area. The separate tests after it cover what
// characters alone cannot show: attributes, the bell, and a sequence cut into several feeds. Every
// test builds its own Pc and driver, so no screen state passes between cases.
struct Expect {
  int row;
  int col;
  const char* text;  // the characters from col on
};

struct DriverCase {
  const char* name;
  std::string bytes;
  std::vector<Expect> cells;
  int cursor_row;
  int cursor_col;
};

// substr returns fewer characters when the row ends early, so an expected text that runs off the
// right edge fails instead of continuing on the next row.
std::string text_at(const Pc& pc, int row, int col, std::size_t n) {
  return pc.video.row_text(row).substr(static_cast<std::size_t>(col), n);
}

class AnsiDriverCases : public ::testing::TestWithParam<DriverCase> {};

TEST_P(AnsiDriverCases, VideoRamAndCursor) {
  const DriverCase& c = GetParam();
  Pc pc(std::make_unique<FakeClock>());
  AnsiDriver driver(pc);
  driver.feed(c.bytes);
  for (const Expect& e : c.cells) {
    // The length of the expected text decides how many cells are compared, so a trailing blank is
    // a check of its own: "abc " also shows that column 3 is empty.
    const std::string want = e.text;
    EXPECT_EQ(text_at(pc, e.row, e.col, want.size()), want) << "row " << e.row << " col " << e.col;
  }
  EXPECT_EQ(pc.video.cursor_row(), c.cursor_row);
  EXPECT_EQ(pc.video.cursor_col(), c.cursor_col);
  // The cursor is the BIOS's: the page-0 cursor bytes of the data area.
  EXPECT_EQ(pc.memory.read(BDA_CURSOR_0), c.cursor_col);
  // The column byte comes first and the row byte follows it.
  EXPECT_EQ(pc.memory.read(BDA_CURSOR_0 + 1), c.cursor_row);
}

// A character in column 79 leaves the cursor there with a wrap pending, and only the next
// character moves on: "xy" from column 78 ends at 0,79, and a third letter lands at 1,0. A
// backspace then only drops the wrap, so in "xy\bz" the z replaces the y. The long run has 90
// characters starting at column 75: 5 fill row 0, 80 fill row 1, and the last 5 leave the cursor
// at column 5 of row 2.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiDriverCases,
    ::testing::Values(
        DriverCase{"TextFromTheTopLeft", "abc", {{0, 0, "abc "}}, 0, 3},
        DriverCase{"CursorMoveCountsFromOne", "\x1b[3;5Hxy", {{2, 4, "xy"}}, 2, 6},
        DriverCase{"CursorMoveWithoutNumbersIsHome", "\x1b[5;5H\x1b[Hq", {{0, 0, "q"}}, 0, 1},
        DriverCase{"CursorMoveIsHeldToTheScreen", "\x1b[99;99H", {}, 24, 79},
        DriverCase{"EraseToTheEndOfTheLine",
                   "\x1b[3;5Habcdef\x1b[3;7H\x1b[K",
                   {{2, 4, "ab    "}, {2, 79, " "}},
                   2,
                   6},
        DriverCase{"ClearKeepsTheCursor", "\x1b[10;10Hxyz\x1b[2J", {{9, 9, "   "}}, 9, 12},
        DriverCase{"CarriageReturnAndLineFeed", "ab\r\ncd\rX", {{0, 0, "ab"}, {1, 0, "Xd"}}, 1, 1},
        DriverCase{"LineFeedKeepsTheColumn", "ab\ncd", {{1, 2, "cd"}}, 1, 4},
        DriverCase{"LineFeedOnTheLastRowScrollsTheWholeScreen",
                   "\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;1Hlast\r\nnew",
                   {{0, 0, "second"}, {23, 0, "last"}, {24, 0, "new "}},
                   24,
                   3},
        DriverCase{"BackspaceMovesLeftAndStopsAtTheEdge",
                   "\x1b[5;5Hab\b\bc\x1b[6;1H\bz",
                   {{4, 4, "cb"}, {5, 0, "z"}},
                   5,
                   1},
        DriverCase{"TheLastColumnWrapsOnTheNextCharacter",
                   "\x1b[1;79Hxy",
                   {{0, 78, "xy"}, {1, 0, " "}},
                   0,
                   79},
        DriverCase{"AWrapGoesToTheNextLine", "\x1b[1;79Hxyz", {{1, 0, "z"}}, 1, 1},
        DriverCase{"BackspaceCancelsAPendingWrap", "\x1b[1;79Hxy\bz", {{0, 78, "xz"}}, 0, 79},
        DriverCase{"CarriageReturnCancelsAPendingWrap", "\x1b[2;79Hxy\rz", {{1, 0, "z"}}, 1, 1},
        DriverCase{"ARunOfTextWrapsRowByRow",
                   std::string("\x1b[1;76Habcdefghij").append(80, 'k'),
                   {{0, 75, "abcde"}, {1, 0, "fghijk"}, {1, 79, "k"}, {2, 0, "kkkkk "}},
                   2,
                   5},
        DriverCase{"AWrapOnTheLastRowScrolls",
                   "\x1b[1;1Hfirst\x1b[25;80Hxy",
                   {{23, 79, "x"}, {24, 0, "y"}, {0, 0, "     "}},
                   24,
                   1},
        DriverCase{"UnknownSequencesAndControlsAreSwallowed",
                   "\x1b[?25lA\x1b[1;31mB\x01\x1b"
                   "cC",
                   {{0, 0, "ABC"}},
                   0,
                   3},
        DriverCase{"CodesAbove127AreCharacters", "\x82\xc9\xcd", {{0, 0, "\x82\xc9\xcd"}}, 0, 3}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return info.param.name; });

TEST(AnsiDriver, ReverseVideoIsAttribute70h) {
  Pc pc(std::make_unique<FakeClock>());
  AnsiDriver driver(pc);
  // No text follows the last sequence, so only reverse() can tell that the mode is on again. It
  // stays on for the feeds below.
  driver.feed("a\x1b[7mb\x1b[0mc\x1b[7m");
  EXPECT_EQ(pc.video.cell(0, 0), (Cell{'a', 0x07}));
  EXPECT_EQ(pc.video.cell(0, 1), (Cell{'b', 0x70}));
  EXPECT_EQ(pc.video.cell(0, 2), (Cell{'c', 0x07}));
  EXPECT_TRUE(driver.reverse());
  // Erased and scrolled-in cells are blanks in normal video, whatever the
  // attribute of the text.
  driver.feed("\x1b[1;1H\x1b[K");
  EXPECT_EQ(pc.video.cell(0, 1), (Cell{' ', 0x07}));
  // The x is written in reverse on the bottom row, then the line feed scrolls it up to row 23 with
  // its attribute.
  driver.feed("\x1b[25;1Hx\r\n");
  EXPECT_EQ(pc.video.cell(24, 0), (Cell{' ', 0x07}));
  EXPECT_EQ(pc.video.cell(23, 0), (Cell{'x', 0x70}));
  // Without a number the sequence acts like the one with 0.
  driver.feed("\x1b[m");
  EXPECT_FALSE(driver.reverse());
}

TEST(AnsiDriver, BellBeeps) {
  Pc pc(std::make_unique<FakeClock>());
  test_support::ScriptedFrontEnd beeps;
  pc.attach(&beeps);
  AnsiDriver driver(pc);
  driver.feed("a\ab\a");
  EXPECT_EQ(beeps.beeps(), 2);
  EXPECT_EQ(text_at(pc, 0, 0, 3), "ab ");
  // beeps is destroyed before pc, so it is detached first and pc is not left with a dead pointer.
  pc.attach(nullptr);
}

TEST(AnsiDriver, SequencesMaySpanWrites) {
  Pc pc(std::make_unique<FakeClock>());
  AnsiDriver driver(pc);
  // One byte per feed makes the driver keep its parsing state between calls, even between the two
  // digits of 12.
  for (const char c : std::string("\x1b[12;40Hmid")) driver.feed(std::string(1, c));
  EXPECT_EQ(text_at(pc, 11, 39, 3), "mid");
}

}  // namespace
}  // namespace platform
