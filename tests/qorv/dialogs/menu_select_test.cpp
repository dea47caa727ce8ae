// The menu driver on small tables of its own. The test menu's frame is at
// screen row 3, column 40, interior 12 x 7, so item i (interior row 2i + 1,
// column 3) shows at screen row 5 + 2i from column 44.
#include "qorv/dialogs/menu_select.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::Cell;
using platform::key_for_char;
using platform::make_key;
namespace keys = platform::keys;

// The leading 0 and 2 are the indexes of the first and last item that can be chosen; the number
// after each text is the code returned. Two items begin with A so that the tests can tell which of
// them a letter finds.
constexpr MenuTable FRUIT{0,
                          2,
                          {{
                              {1, 3, "APPLE", 11},
                              {3, 3, "BANANA", 12},
                              {5, 3, "AVOCADO", 13},
                              MENU_END,
                          }}};

// Item 0 and item 3 are shown but can never be highlighted or chosen.
constexpr MenuTable INNER{1,
                          2,
                          {{
                              {1, 3, "XRAY", 21},
                              {3, 3, "YANKEE", 22},
                              {5, 3, "ZULU", 23},
                              {7, 3, "WHISKEY", 24},
                              MENU_END,
                          }}};

// The two attributes have their colour halves swapped, so a highlighted cell can be told from a
// plain one by its attribute alone.
constexpr std::uint8_t TEXT = 0x17, HIGH = 0x71;

// Each test queues keys or checks and then calls run, which returns when an item is chosen, Esc is
// pressed or no window can be had. Between calls ps carries the state of a menu kept open:
// menu_open, menu_window and menu_last.
class MenuSelectTest : public testing::QorvTest {
 protected:
  // close_after 1 closes the menu after a choice, and 0 leaves it open for the next call to go on
  // with.
  std::uint16_t run(const MenuTable& table, int close_after = 1) {
    return menu_select(ps, 3, 40, 12, 7, TEXT, HIGH, table, close_after, "FRUIT");
  }
  std::string item_text(int i, int n) const { return text_at(5 + 2 * i, 44, n); }
  // The item highlighted on the screen, or -1 (items 0 to count - 1).
  int highlighted(int count) const {
    // Only the first character of each item is looked at. The negative results differ so that a
    // failure tells its kind: -1 no highlight, -2 two or more, -3 an attribute that belongs to
    // neither state.
    int found = -1;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t a = attr_at(5 + 2 * i, 44);
      if (a == HIGH) {
        if (found >= 0) return -2;  // more than one
        found = i;
      } else if (a != TEXT) {
        return -3;
      }
    }
    return found;
  }
  std::vector<Cell> screen() const { return test_support::screen_cells(pc); }
  // Characters and attributes change from each cell to its neighbours, so a screen restored one
  // row or column off does not compare equal.
  void fill_screen() {
    for (int r = 0; r < platform::SCREEN_ROWS; ++r)
      for (int c = 0; c < platform::SCREEN_COLS; ++c)
        pc.video.put(
            r, c,
            Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), static_cast<std::uint8_t>(r + c)});
  }
};

TEST_F(MenuSelectTest, OpensFramedAndTitledWithEveryItemAndTheFirstHighlighted) {
  at_next_wait(
      [&] {
        EXPECT_EQ(char_at(3, 40), 201);
        // The frame is 12 + 2 = 14 columns wide, so the title starts at 40 + 7 - 2 = 45.
        EXPECT_EQ(text_at(3, 45, 5), "FRUIT");  // 40 + 14 / 2 - 5 / 2
        EXPECT_EQ(attr_at(3, 45), HIGH);
        EXPECT_EQ(item_text(0, 5), "APPLE");
        EXPECT_EQ(item_text(1, 6), "BANANA");
        EXPECT_EQ(item_text(2, 7), "AVOCADO");
        EXPECT_EQ(highlighted(3), 0);
        // Column 43 is the cell just left of the first item.
        EXPECT_EQ(attr_at(5, 43), TEXT);  // only the text itself is highlighted
        EXPECT_FALSE(pc.video.cursor_on_screen());
      },
      keys::ENTER);
  EXPECT_EQ(run(FRUIT), 11);
}

struct KeysCase {
  const char* name;
  std::vector<platform::KeyCode> keys;
  std::uint16_t code;
};

// A letter is looked for from the first item down and not from the highlight: after two Downs the
// highlight is on AVOCADO, yet "a" still gives APPLE's 11. Letters choose at once without Enter,
// and a letter of no item leaves the highlight where it was.
TEST_F(MenuSelectTest, KeysChooseMoveOrAreIgnored) {
  const KeysCase cases[] = {
      {"enter", {keys::ENTER}, 11},
      {"letter", {key_for_char('B')}, 12},
      {"lower-case letter", {key_for_char('b')}, 12},
      {"letter of two items takes the upper", {key_for_char('a')}, 11},
      {"letter from below the upper", {keys::DOWN, keys::DOWN, key_for_char('a')}, 11},
      {"letter of no item", {key_for_char('x'), keys::ENTER}, 11},
      {"high bit cleared", {make_key(0, 'b' | 0x80)}, 12},
      {"down", {keys::DOWN, keys::ENTER}, 12},
      {"right", {keys::RIGHT, keys::ENTER}, 12},
      {"space", {keys::SPACE, keys::ENTER}, 12},
      {"down past the last wraps", {keys::DOWN, keys::DOWN, keys::DOWN, keys::ENTER}, 11},
      {"up wraps to the last", {keys::UP, keys::ENTER}, 13},
      {"left", {keys::LEFT, keys::ENTER}, 13},
      {"backspace", {keys::BACKSPACE, keys::ENTER}, 13},
      {"del", {keys::DEL, keys::ENTER}, 13},
      {"down then up", {keys::DOWN, keys::UP, keys::ENTER}, 11},
      {"ignored keys",
       {keys::F1, key_for_char('1'), keys::TAB, keys::HOME, keys::PGDN, keys::ALT_G, keys::ENTER},
       11},
      {"esc", {keys::ESC}, 0},
      {"esc after a move", {keys::DOWN, keys::ESC}, 0},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (platform::KeyCode k : c.keys) press({k});
    EXPECT_EQ(run(FRUIT), c.code);
    // A letter or Esc must end the menu by itself, and no case may leave keys to the next.
    EXPECT_TRUE(pc.keys.empty());
    // The menu has to be closed after Esc as well as after a choice, so that each case starts on a
    // fresh one.
    EXPECT_FALSE(ps.menu_open);
    EXPECT_EQ(ps.kit.open_count(), 0u);
  }
}

TEST_F(MenuSelectTest, HighlightFollowsTheMovesAndIgnoredKeysKeepIt) {
  // Each pair is a key and the highlight seen before it. The moves run 0, 1, 1, 1, 2, 1, 0, then
  // Del wraps up to 2 and Space wraps down to 0, where Enter gives 11.
  const std::vector<std::pair<platform::KeyCode, int>> steps = {
      {keys::DOWN, 0},      {keys::F1, 1},  {key_for_char('7'), 1}, {keys::DOWN, 1}, {keys::UP, 2},
      {keys::BACKSPACE, 1}, {keys::DEL, 0}, {keys::SPACE, 2},       {keys::ENTER, 0}};
  // Each key is given after checking the highlight that precedes it.
  for (const auto& step : steps) {
    const int before = step.second;
    // before is copied into the check because the check runs inside run, after this loop has
    // ended.
    at_next_wait([&, before] { EXPECT_EQ(highlighted(3), before); }, step.first);
  }
  EXPECT_EQ(run(FRUIT), 11);
  EXPECT_EQ(waits_left(), 0u);
}

// The range is items 1 to 2, so the menu opens on YANKEE. Up wraps to ZULU, and two Downs come
// back to YANKEE instead of reaching WHISKEY. The letters x and w belong to shown items outside
// the range and are ignored like letters of no item.
TEST_F(MenuSelectTest, OnlyItemsFromFirstToLastCanBeChosen) {
  const KeysCase cases[] = {
      {"starts on first", {keys::ENTER}, 22},
      {"up wraps to last", {keys::UP, keys::ENTER}, 23},
      {"down wraps to first", {keys::DOWN, keys::DOWN, keys::ENTER}, 22},
      {"letter before first", {key_for_char('x'), keys::ENTER}, 22},
      {"letter after last", {key_for_char('w'), keys::ENTER}, 22},
      {"letter inside", {key_for_char('z')}, 23},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (platform::KeyCode k : c.keys) press({k});
    EXPECT_EQ(run(INNER), c.code);
  }
}

TEST_F(MenuSelectTest, EscRestoresTheScreenAndTheCursor) {
  fill_screen();
  pc.video.set_cursor(7, 9);
  const std::vector<Cell> before = screen();
  // Makes sure that the menu really drew something; otherwise the comparison after Esc would prove
  // nothing.
  at_next_wait([&] { EXPECT_NE(screen(), before); }, keys::DOWN);
  at_next_wait([] {}, keys::ESC);
  EXPECT_EQ(run(FRUIT), 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(pc.video.cursor_row(), 7);
  EXPECT_EQ(pc.video.cursor_col(), 9);
}

TEST_F(MenuSelectTest, ChoiceClosesTheMenuAndRestoresTheScreen) {
  fill_screen();
  const std::vector<Cell> before = screen();
  press({keys::DOWN, keys::ENTER});
  EXPECT_EQ(run(FRUIT), 12);
  EXPECT_EQ(screen(), before);
  // menu_last is an index into the items, not a code: BANANA is item 1.
  EXPECT_EQ(ps.menu_last, 1);
}

TEST_F(MenuSelectTest, WindowThatCannotBeOpenedGives99AndReadsNoKey) {
  struct Case {
    const char* name;
    std::size_t max_windows;
    int row;
  };
  // The first case allows no windows at all. The second allows enough, but a frame of 7 + 2 = 9
  // rows from row 20 would reach row 28, below the screen's last row.
  for (const Case& c : {Case{"no window left", 0, 3}, Case{"off the screen", 16, 20}}) {
    SCOPED_TRACE(c.name);
    ps.kit.set_max_windows(c.max_windows);
    const std::vector<Cell> before = screen();
    press({keys::ENTER});
    EXPECT_EQ(menu_select(ps, c.row, 40, 12, 7, TEXT, HIGH, FRUIT, 1, "FRUIT"), 99);
    EXPECT_EQ(pc.keys.size(), 1u);
    EXPECT_FALSE(ps.menu_open);
    EXPECT_EQ(screen(), before);
    // The key was left unread and would spoil the next case's count.
    pc.keys.clear();
  }
}

// Four calls in a row: the first opens the menu and keeps it, the second goes on in the same
// window from BANANA to AVOCADO, and Esc closes it in the third although close_after is 0. The
// fourth opens anew and starts on APPLE, even though menu_last still says 2.
TEST_F(MenuSelectTest, MenuKeptOpenGoesOnFromTheItemChosenLast) {
  press({keys::DOWN, keys::ENTER});
  EXPECT_EQ(run(FRUIT, 0), 12);
  EXPECT_TRUE(ps.menu_open);
  EXPECT_EQ(ps.kit.open_count(), 1u);
  const Window kept = ps.menu_window;

  at_next_wait([&] { EXPECT_EQ(highlighted(3), 1); }, keys::DOWN);
  at_next_wait([] {}, keys::ENTER);
  EXPECT_EQ(run(FRUIT, 0), 13);
  EXPECT_EQ(ps.menu_window, kept);
  EXPECT_EQ(ps.kit.open_count(), 1u);

  press({keys::ESC});
  EXPECT_EQ(run(FRUIT, 0), 0);
  EXPECT_FALSE(ps.menu_open);
  EXPECT_EQ(ps.kit.open_count(), 0u);
  EXPECT_EQ(ps.menu_last, 2);  // Esc leaves it

  // Opened afresh, the menu starts on the first item again.
  press({keys::ENTER});
  EXPECT_EQ(run(FRUIT), 11);
}

// The window is closed behind the menu's back, so the driver cannot rely on its own record that
// the menu is open. It has to open a new window and draw the items again before it takes the
// letter.
TEST_F(MenuSelectTest, MenuKeptOpenWhoseWindowWasClosedOpensAgain) {
  press({keys::ENTER});
  EXPECT_EQ(run(FRUIT, 0), 11);
  wn_close(ps.kit, ps.menu_window);
  at_next_wait([&] { EXPECT_EQ(item_text(1, 6), "BANANA"); }, key_for_char('b'));
  EXPECT_EQ(run(FRUIT), 12);
  EXPECT_EQ(ps.kit.open_count(), 0u);
}

}  // namespace
}  // namespace qorv
