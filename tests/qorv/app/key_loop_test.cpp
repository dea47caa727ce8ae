// The main loop from start-up to exit, driven by keys. Screen coordinates.
#include "qorv/app/key_loop.hpp"

#include <gtest/gtest.h>

#include "qorv/app/dispatch.hpp"
#include "qorv/app/program.hpp"
#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::key_for_char;
namespace keys = platform::keys;

// Positions count from 1, so 0 can mean that the character is no hot key. '{' comes just after 'z'
// and checks the upper edge of the case folding; character 0 must not match either.
TEST(HotkeyIndex, FoldsLowerCaseAndFindsThePosition) {
  struct Case {
    std::uint8_t ch;
    int want;
  };
  for (const Case& c : {Case{'B', 1}, Case{'b', 1}, Case{'Z', 9}, Case{'z', 9}, Case{'m', 8},
                        Case{'A', 0}, Case{0, 0}, Case{'1', 0}, Case{' ', 0}, Case{'{', 0}})
    EXPECT_EQ(hotkey_index(c.ch, HOT_KEYS), c.want) << c.ch;
}

// Tests that begin after start-up, with the program's windows already open.
class KeyLoopTest : public testing::StartedQorvTest {
 protected:
  // Runs the loop until the exit command, which is typed last.
  void run(std::initializer_list<platform::KeyCode> keys) {
    press(keys);
    press({key_for_char('Z')});
    run_key_loop(ps);
    // A key left over means that an earlier key ended the loop, so checks made afterwards would
    // not cover the whole script.
    EXPECT_TRUE(pc.keys.empty()) << "the loop ended before its keys did";
  }
  // Reads one cell of a view's left edge: column 1 for the left view, column 29 for the right.
  std::uint8_t frame_of(int k) const { return char_at(12, k == 1 ? 1 : 29); }
  // Writes into the command panel so that clearing it shows.
  void scribble_on_panel() { wn_puts(ps.command_panel, 5, 0, "scribble"); }
  // The panel's interior starts at screen row 2, column 58, so its row 5 is screen row 7.
  bool panel_scribbled() const { return text_at(7, 58, 8) == "scribble"; }
};

// The V typed after z must still be queued: had the exit asked for confirmation, that key would
// have been taken.
TEST_F(KeyLoopTest, LowerCaseZEndsTheLoopWithoutAsking) {
  press({key_for_char('z'), key_for_char('V')});
  run_key_loop(ps);
  EXPECT_EQ(pc.keys.size(), 1u);
}

TEST_F(KeyLoopTest, VTwiceOpensBothViewsAndAThirdIsRefused) {
  bool refused = false;
  press({key_for_char('V'), key_for_char('v'), key_for_char('V')});
  // The box is on the screen just while it waits for a key, so its text has to be read at that
  // moment.
  at_next_wait([&] { refused = text_at(10, 26, 27) == "DELETE A WINDOW VIEW FIRST!"; },
               keys::ENTER);  // closes the box
  at_next_wait([] {}, key_for_char('Z'));
  run_key_loop(ps);
  EXPECT_TRUE(refused);
  EXPECT_EQ(ps.active_view, 2);
  // The active view has the light shade, 176, and the other the dark one, 178.
  EXPECT_EQ(frame_of(1), 178);
  EXPECT_EQ(frame_of(2), 176);
}

TEST_F(KeyLoopTest, FunctionKeysMoveTheLightFrame) {
  // The second V leaves the right view active, so F1 has a change to make.
  run({key_for_char('V'), key_for_char('V'), keys::F1});
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_EQ(frame_of(1), 176);
  EXPECT_EQ(frame_of(2), 178);
}

TEST_F(KeyLoopTest, F1OnTheActiveLeftViewChangesNothingNotEvenThePanel) {
  run({key_for_char('V')});
  // The loop clears the panel on its first pass, so scribble once it waits.
  at_next_wait([&] { scribble_on_panel(); }, keys::F1);
  at_next_wait([&] { EXPECT_TRUE(panel_scribbled()); }, key_for_char('Z'));
  run_key_loop(ps);
  // Both callbacks must have run; otherwise the check inside the second would have been skipped
  // silently.
  EXPECT_EQ(waits_left(), 0u);
}

TEST_F(KeyLoopTest, F1WithOnlyTheRightViewOpenOnlyClearsThePanel) {
  // Opens both views, goes back to the left one and closes it, which leaves the right view active.
  run({key_for_char('V'), key_for_char('V'), keys::F1, keys::ESC});
  ASSERT_EQ(ps.active_view, 2);
  scribble_on_panel();
  run({keys::F1});
  EXPECT_EQ(ps.active_view, 2);
  EXPECT_FALSE(panel_scribbled());
}

TEST_F(KeyLoopTest, KeysThatAreNoCommandOnlyClearThePanel) {
  for (platform::KeyCode k : {key_for_char('A'), keys::DOWN, keys::F2, keys::ESC}) {
    scribble_on_panel();
    run({k});
    EXPECT_FALSE(panel_scribbled()) << k;
    EXPECT_EQ(ps.active_view, 0);
  }
}

TEST_F(KeyLoopTest, EscClosesTheActiveView) {
  run({key_for_char('V'), keys::ESC});
  // 0 means that no view is active; the views themselves are numbered 1 and 2.
  EXPECT_EQ(ps.active_view, 0);
  EXPECT_EQ(ps.views[1].window, nullptr);
}

TEST_F(KeyLoopTest, AltGWithNoViewChangesOnlyTheStatusLine) {
  run({keys::ALT_G});
  EXPECT_EQ(ps.graphics_mode, 1);
  EXPECT_EQ(text_at(24, 3, 10), " GM: ON  /");
  run({keys::ALT_G});
  EXPECT_EQ(text_at(24, 3, 10), " GM: OFF /");
}

// Byte 200 is 0xC8. The character column shows it as dots with graphics mode off and as the
// character itself with it on, so the change proves that the open view was redrawn.
TEST_F(KeyLoopTest, AltGWithAViewRedrawsIt) {
  set_work_byte(0, 200);
  run({key_for_char('V')});
  EXPECT_EQ(text_at(2, 2 + 22, 4), "... ");
  run({keys::ALT_G});
  EXPECT_EQ(text_at(2, 2 + 22, 4), " \xC8  ");
}

// The screen is recorded while the loop waits, after the scribble, and Space then opens the menu.
// After Esc the whole screen must match that record, so the menu has to restore what it covered
// and leave the panel uncleared.
TEST_F(KeyLoopTest, SpaceOpensTheMenuAndEscLeavesThePanelAlone) {
  std::vector<std::string> before;
  at_next_wait(
      [&] {
        scribble_on_panel();
        before = test_support::screen_rows(pc);
      },
      keys::SPACE);
  bool menu_shown = false;
  // The pop-up's frame is at row 2, column 48; item row r is screen row 3 + r.
  at_next_wait(
      [&] {
        menu_shown = text_at(2, 54, 17) == "QORV COMMAND MENU" &&
                     text_at(20, 52, 21) == "QORV EXIT            ";
      },
      keys::ESC);
  at_next_wait([&] { EXPECT_EQ(test_support::screen_rows(pc), before); }, key_for_char('Z'));
  run_key_loop(ps);
  EXPECT_TRUE(menu_shown);
  EXPECT_EQ(waits_left(), 0u);
}

TEST_F(KeyLoopTest, MenuListsTheNineCommands) {
  std::vector<std::string> items;
  press({keys::SPACE});
  at_next_wait(
      [&] {
        // Items stand on the odd rows 1 to 17 of the pop-up, screen rows 4 to 20, which makes
        // nine.
        for (int row = 1; row <= 17; row += 2) items.push_back(text_at(3 + row, 52, 21));
      },
      keys::ESC);
  at_next_wait([] {}, key_for_char('Z'));
  run_key_loop(ps);
  const std::vector<std::string> want{
      "BUFFER OPERATIONS    ", "CHANGE BUFFER        ", "EDIT THE BUFFER      ",
      "PAGE OPERATIONS      ", "READ INTO THE BUFFER ", "VIEW A WINDOW        ",
      "WRITE FROM THE BUFFER", "MOVE BUFFER<->MEMORY ", "QORV EXIT            "};
  EXPECT_EQ(items, want);
}

// In the menu, q picks QORV EXIT by its first letter, whereas the main loop's own key for it is Z.
TEST_F(KeyLoopTest, MenuChoiceRunsTheCommand) {
  press({keys::SPACE, key_for_char('V'), keys::SPACE, key_for_char('q')});
  run_key_loop(ps);
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_TRUE(pc.keys.empty());
}

TEST_F(KeyLoopTest, ReadWithNoViewOpensTheLeftViewFirst) {
  run({key_for_char('R'), keys::ESC});  // Esc leaves the ACCESS BY menu
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_NE(ps.views[1].window, nullptr);
}

// The first two calls fill both view slots, so the third is refused and Enter closes its box. A
// refusal returns -1 and leaves the panel as it was; the exit command returns 0 and clears it.
TEST_F(KeyLoopTest, DispatchRefusedViewReturnsMinusOneAndKeepsThePanel) {
  dispatch_command(ps, CMD_VIEW);
  dispatch_command(ps, CMD_VIEW);
  scribble_on_panel();
  press({keys::ENTER});
  EXPECT_EQ(dispatch_command(ps, CMD_VIEW), -1);
  EXPECT_TRUE(panel_scribbled());
  EXPECT_EQ(dispatch_command(ps, CMD_EXIT), 0);
  EXPECT_FALSE(panel_scribbled());
}

TEST(ExtraHotKeys, IAndDInEitherCaseAndNothingElse) {
  for (const std::uint8_t c : {std::uint8_t{'I'}, std::uint8_t{'i'}})
    EXPECT_EQ(extra_hot_key_command(c), CMD_VALUES) << c;
  for (const std::uint8_t c : {std::uint8_t{'D'}, std::uint8_t{'d'}})
    EXPECT_EQ(extra_hot_key_command(c), CMD_DIFFERENCE) << c;
  for (const char c : std::string_view("AaBZ 1\0", 7))
    EXPECT_EQ(extra_hot_key_command(static_cast<std::uint8_t>(c)), 0) << c;
  // None of them is also a command of the pop-up's hot keys.
  for (const ExtraHotKey& k : EXTRA_HOT_KEYS)
    EXPECT_EQ(hotkey_index(static_cast<std::uint8_t>(k.letter), HOT_KEYS), 0) << k.letter;
}

TEST_F(KeyLoopTest, LowerCaseIShowsValuesUntilTheNextKeyWhichGoesNoFurther) {
  bool shown = false;
  press({key_for_char('V'), key_for_char('i')});
  at_next_wait([&] { shown = text_at(2 + 2, 59, 6) == "VALUES"; }, key_for_char('Z'));
  // The Z that closes VALUES is taken by it; the loop ends on the next one.
  at_next_wait([] {}, key_for_char('Z'));
  run_key_loop(ps);
  EXPECT_TRUE(shown);
  EXPECT_EQ(waits_left(), 0u);
  EXPECT_FALSE(panel_scribbled());
}

TEST_F(KeyLoopTest, DWithOneViewNamesTheRightViewAndIWithNoneAsksForAWindow) {
  std::vector<std::string> boxes;
  press({key_for_char('I')});
  at_next_wait([&] { boxes.push_back(text_at(10, 21, 38)); }, keys::ENTER);
  at_next_wait([] {}, key_for_char('V'));
  at_next_wait([] {}, key_for_char('d'));
  at_next_wait([&] { boxes.push_back(text_at(10, 21, 38)); }, keys::ENTER);
  at_next_wait([] {}, key_for_char('Z'));
  run_key_loop(ps);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].substr(9, 15), " OPEN A WINDOW!");
  EXPECT_EQ(boxes[1].substr(7, 24), "RIGHT WINDOW UNASSIGNED!");
}

// Begins before start-up, because run_qorv opens the windows and closes them itself.
class ProgramTest : public testing::QorvTest {};

// The keys run out without an exit command. That still counts as a normal end with status 0, and
// the windows and the work buffer must be released as on a proper exit.
TEST_F(ProgramTest, EndOfInputRunsTheExitSequence) {
  press({key_for_char('V')});
  const platform::RunEnd end = run_qorv(ps, false);
  EXPECT_EQ(end.why, platform::RunEnd::Why::SCRIPT_RAN_OUT);
  EXPECT_EQ(platform::exit_status(end), 0);
  EXPECT_EQ(ps.kit.open_count(), 0u);
  EXPECT_FALSE(ps.work_buffer.allocated);
}

TEST_F(ProgramTest, ExitCommandEndsTheRunCleanly) {
  press({key_for_char('Z')});
  const platform::RunEnd end = run_qorv(ps, false);
  EXPECT_EQ(end.why, platform::RunEnd::Why::EXIT_COMMAND);
  EXPECT_EQ(end.message, "");
  EXPECT_EQ(ps.kit.open_count(), 0u);
}

// The failure surfaces as the result of run_qorv, not as an exception that leaves it.
TEST_F(ProgramTest, AWindowThatCannotOpenFailsTheRunWithAMessage) {
  // Start-up opens two windows; the view would be the third.
  ps.kit.set_max_windows(2);
  press({key_for_char('V')});
  const platform::RunEnd end = run_qorv(ps, false);
  EXPECT_EQ(end.why, platform::RunEnd::Why::FAILED);
  EXPECT_EQ(end.message, "cannot open the view window");
  EXPECT_EQ(platform::exit_status(end), 1);
}

// 0x70 is black on white and 0x07 white on black, the two attributes that need no colour.
TEST_F(ProgramTest, ArgumentSelectsBlackAndWhite) {
  press({key_for_char('Z')});
  run_qorv(ps, true);
  EXPECT_EQ(ps.highlight_attr, 0x70);
  EXPECT_EQ(ps.text_attr, 0x07);
}

}  // namespace
}  // namespace qorv
