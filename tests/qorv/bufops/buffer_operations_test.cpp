// The BUFFER OPERATIONS command: its menu and end step, ADVANCE and NEW
// MODE, and the hot key B in the main loop.
#include "qorv/bufops/buffer_operations.hpp"

#include <gtest/gtest.h>

#include "qorv/app/key_loop.hpp"
#include "qorv/views/view_window.hpp"
#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

namespace keys = platform::keys;

// Each test runs twice, on the work buffer and on a memory segment, with GetParam() telling which.
class BufferOperations : public BufopsTest {
 protected:
  // Row 20 is the panel's last, and column 1 is where panel_row starts reading.
  void scribble_on_panel() { wn_puts(ps.command_panel, 20, 1, "scribble"); }
};

// Types A for ADVANCE, then 5 and Enter. The screen is examined as it stood at the last key, when
// the view had to be open already. The new view takes over the current source and memory mode.
TEST_P(BufferOperations, WithNoViewTheLeftOneOpensBeforeTheMenu) {
  operate("a5\r");
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_EQ(text_at_last_key(1, 3, 24), "BBYTE  DEC  OCT  HX  ASC");
  EXPECT_EQ(ps.views[1].memory_mode, GetParam() == Where::MEMORY ? 1 : 0);
  EXPECT_EQ(ps.views[1].source, ps.current_source);
}

TEST_P(BufferOperations, TheMenuOffersTheEightOperations) {
  script(text("\x1b"));
  buffer_operations(ps);
  EXPECT_EQ(text_at_last_key(3, 55, 10), "OPERATION:");
  const char* const items[] = {"A D V A N C E  ", "C O P Y        ", "E X C H A N G E",
                               "F I L L        ", "S C A N        ", "M A T C H      ",
                               "N E W   M O D E", "L O G I C A L S"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(text_at_last_key(5 + 2 * i, 53, 15), items[i]);
}

// The end step clears the panel, so a scribble that survives shows that it was skipped.
TEST_P(BufferOperations, EscInTheMenuReturnsWithoutTheEndStep) {
  dispatch_command(ps, CMD_VIEW);
  scribble_on_panel();
  script(text("\x1b"));
  buffer_operations(ps);
  EXPECT_EQ(panel_row(20), "scribble");
}

TEST_P(BufferOperations, AnAbandonedOperationStillEndsWithTheEndStep) {
  dispatch_command(ps, CMD_VIEW);
  scribble_on_panel();
  // Enter with no number abandons ADVANCE after it was chosen, unlike Esc in the menu itself.
  script(text("a\r"));
  buffer_operations(ps);
  EXPECT_TRUE(panel_clear());
  EXPECT_FALSE(ps.command_panel->sync);
  EXPECT_FALSE(pc.video.cursor_on_screen());
}

// The cases run in order on one view. Offsets are 16 bits, so 70000 becomes 70000 - 65536 = 4464,
// and the empty entry after it must leave 4464 in place.
TEST_P(BufferOperations, AdvanceMovesTheFirstLine) {
  struct Case {
    const char* typed;
    std::uint16_t top;
  };
  for (const Case& c : {Case{"500\r", 500}, Case{"65535\r", 65535}, Case{"70000\r", 4464},
                        Case{"\r", 4464}, Case{"0\r", 0}}) {
    SCOPED_TRACE(c.typed);
    operate(std::string("a") + c.typed);
    EXPECT_EQ(top(), c.top);
    EXPECT_EQ(shown_offset(0), c.top);
    EXPECT_EQ(shown_offset(20), std::uint16_t(c.top + 20));
  }
  EXPECT_EQ(panel_row_at_last_key(10), "ADVANCE TO: 0");
}

TEST_P(BufferOperations, NewModeChangesTheTagOfTheActiveViewOnly) {
  dispatch_command(ps, CMD_VIEW);
  dispatch_command(ps, CMD_VIEW);  // the right view is active
  struct Case {
    char key;
    DisplayMode mode;
    int tag_column;  // screen column of the highlighted tag
  };
  for (const Case& c : {Case{'h', HEX, 29 + 19}, Case{'d', DEC, 29 + 9}, Case{'o', OCT, 29 + 14},
                        Case{'a', ASC, 29 + 23}}) {
    SCOPED_TRACE(c.key);
    operate(std::string("n") + c.key);
    EXPECT_EQ(ps.views[2].display_mode, c.mode);
    // The chosen mode's tag has the plain attribute, so it stands out from a title row that is
    // highlighted, as at column 2.
    EXPECT_EQ(attr_at(1, c.tag_column), ps.text_attr);
    EXPECT_EQ(attr_at(1, 29 + 2), ps.highlight_attr);
  }
  operate("nh");
  // Esc in the mode menu keeps the mode set just before.
  operate("n\x1b");
  EXPECT_EQ(ps.views[2].display_mode, HEX);
  // The left view was never active during the changes, so it must still have its ASC mode and tag.
  EXPECT_EQ(ps.views[1].display_mode, ASC);
  EXPECT_EQ(attr_at(1, 1 + 23), ps.text_attr);
}

// The whole path from the main loop: B starts the command, A picks ADVANCE, 300 is the offset, and
// Z then leaves the loop.
TEST_P(BufferOperations, HotKeyBRunsTheCommandFromTheMainLoop) {
  script({text("Ba300\r"), text("Z")});
  run_key_loop(ps);
  EXPECT_EQ(top(), 300);
  EXPECT_EQ(shown_offset(0), 300);
}

INSTANTIATE_TEST_SUITE_P(On, BufferOperations, ::testing::Values(Where::BUFFER, Where::MEMORY),
                         where_name);

}  // namespace
}  // namespace qorv::testing
