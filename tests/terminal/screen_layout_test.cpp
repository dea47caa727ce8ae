// Which PC rows a terminal shows, and the text of a terminal too small.
// PC rows are screen coordinates (0-24).
#include "platform/terminal/screen_layout.hpp"

#include <gtest/gtest.h>

#include "tests/support/case_name.hpp"

namespace platform::terminal {
namespace {

// One terminal size and the layout expected for it. Rows come before columns here, while the
// size_message functions below take columns first.
struct LayoutCase {
  int rows;
  int cols;
  SpareRow spare;
  // A PC row, but the table also uses 25, one past the last row. With BOTTOM that counts as off
  // the 25th row, so the layout still starts at row 0.
  int cursor_row;
  bool fits;
  // With 24 rows shown, 0 means PC rows 0-23 and 1 means PC rows 1-24.
  int first_row;
  int shown_rows;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, RowsShown) {
  const LayoutCase& c = GetParam();
  const ScreenLayout l = layout_for(c.rows, c.cols, c.spare, c.cursor_row);
  EXPECT_EQ(l.fits, c.fits);
  // Without a fit there is no window to compare, so the zeros in those table entries are not
  // checked.
  if (!c.fits) return;
  EXPECT_EQ(l.first_row, c.first_row);
  EXPECT_EQ(l.rows, c.shown_rows);
}

constexpr SpareRow TOP = SpareRow::TOP;
constexpr SpareRow BOTTOM = SpareRow::BOTTOM;

INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        // 80x25 and more: the whole screen, at the top.
        LayoutCase{25, 80, TOP, 0, true, 0, 25}, LayoutCase{40, 100, BOTTOM, 24, true, 0, 25},
        // 80x24 without the title row, whatever the cursor does.
        LayoutCase{24, 80, TOP, 0, true, 1, 24}, LayoutCase{24, 80, TOP, 24, true, 1, 24},
        LayoutCase{24, 120, TOP, 25, true, 1, 24},
        // 80x24 without the 25th row, unless the cursor is on it.
        LayoutCase{24, 80, BOTTOM, 0, true, 0, 24}, LayoutCase{24, 80, BOTTOM, 23, true, 0, 24},
        LayoutCase{24, 80, BOTTOM, 24, true, 1, 24}, LayoutCase{24, 80, BOTTOM, 25, true, 0, 24},
        // Smaller: no screen.
        LayoutCase{23, 80, TOP, 0, false, 0, 0}, LayoutCase{25, 79, BOTTOM, 0, false, 0, 0},
        LayoutCase{20, 60, BOTTOM, 0, false, 0, 0}, LayoutCase{0, 0, TOP, 0, false, 0, 0}),
    [](const auto& info) {
      const LayoutCase& c = info.param;
      // GoogleTest wants unique names without spaces, so this text, such as "80x24 spare bottom
      // cursor 24", goes through indexed_name with the case's index.
      return test_support::indexed_name(
          std::to_string(c.cols) + "x" + std::to_string(c.rows) +
              (c.spare == SpareRow::TOP ? " spare top" : " spare bottom") + " cursor " +
              std::to_string(c.cursor_row),
          info.index);
    });

using Lines = std::vector<std::string>;

const std::string QUITS = "Ctrl-C or Z quits";

TEST(SizeMessage, NamesTheProgramTheSizesAndTheWayOut) {
  EXPECT_EQ(size_message("qorv", QUITS, 60, 20),
            "qorv needs a terminal of at least 80 x 24; this one is 60 x 20; Ctrl-C or Z quits");
  // An empty last clause takes its "; " separator with it.
  EXPECT_EQ(size_message("probe", "", 60, 20),
            "probe needs a terminal of at least 80 x 24; this one is 60 x 20");
}

// The text is 83 characters, so 100 columns hold it; only the height is too small.
TEST(SizeMessage, OneLineWhenItFits) {
  EXPECT_EQ(size_message_lines("qorv3", QUITS, 100, 23),
            Lines{"qorv3 needs a terminal of at least 80 x 24; this one is 100 x 23; Ctrl-C or Z "
                  "quits"});
}

// The 81 characters exceed 60 columns, so each clause gets its own line. The last two would fit
// together in 38 but stay apart.
TEST(SizeMessage, ClausesOnLinesOfTheirOwnWhenNarrow) {
  EXPECT_EQ(size_message_lines("qorv", QUITS, 60, 20),
            (Lines{"qorv needs a terminal of at least 80 x 24;", "this one is 60 x 20;",
                   "Ctrl-C or Z quits"}));
}

// The width is inclusive: "terminal of at least" fills exactly 20 columns. Only the first clause
// needs wrapping, and the next starts a new line even after the short "80 x 24;".
TEST(SizeMessage, WordWrappedWhenNarrower) {
  const Lines lines = size_message_lines("qorv3", QUITS, 20, 10);
  EXPECT_EQ(lines, (Lines{"qorv3 needs a", "terminal of at least", "80 x 24;",
                          "this one is 20 x 10;", "Ctrl-C or Z quits"}));
  for (const auto& line : lines) EXPECT_LE(line.size(), 20u);
}

}  // namespace
}  // namespace platform::terminal
