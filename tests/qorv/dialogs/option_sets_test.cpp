// The seven option dialogs as the commands open them, checked against what
// their tables say and what their letters choose. Each window's frame is at
// screen column OPTION_COLUMN, so interior row r, column c of a window shows
// at screen row (window row + 1 + r), column (OPTION_COLUMN + 1 + c).
#include "qorv/dialogs/option_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::key_for_char;
namespace keys = platform::keys;

// The items of a set, without the end item.
std::vector<MenuItem> items_of(const OptionSet& s) {
  // The end item is known by its row 0, which no real item can have because the items start on
  // interior row 1.
  std::vector<MenuItem> items;
  for (const MenuItem& item : s.table->items) {
    if (item.row == 0) break;
    items.push_back(item);
  }
  return items;
}

// The sets are numbered from 1 without gaps, and the first null ends the list. The tests loop over
// this, so a set added to the tables is covered without a change here.
std::vector<int> all_sets() {
  std::vector<int> sets;
  for (int n = 1; option_set(n) != nullptr; ++n) sets.push_back(n);
  return sets;
}

// Positions are worked out from the tables themselves, so moving a window or an item needs no
// change here. The tests then compare what the screen shows and what choose_option returns with
// those same tables.
class OptionSetTest : public testing::StartedQorvTest {
 protected:
  // Where an item shows on the screen.
  static int item_row(const OptionSet& s, const MenuItem& item) { return s.row + 1 + item.row; }
  static int item_col(const MenuItem& item) { return OPTION_COLUMN + 1 + item.col; }
  // Reads exactly as many cells as the item's text has characters.
  std::string item_at(const OptionSet& s, const MenuItem& item) const {
    return text_at(item_row(s, item), item_col(item),
                   static_cast<int>(std::string(item.text).size()));
  }
};

TEST_F(OptionSetTest, TheSetsAreOneToSevenEachWithItemsThatFitItsWindow) {
  EXPECT_EQ(all_sets().size(), static_cast<std::size_t>(OPTION_SETS));
  for (const int n : all_sets()) {
    const OptionSet& s = *option_set(n);
    SCOPED_TRACE(s.title);
    const std::vector<MenuItem> items = items_of(s);
    // Stops the test here for a short table, since the size - 1 below would wrap round for an
    // empty one.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(s.table->first, 0);
    EXPECT_EQ(s.table->last, items.size() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].row, 1 + 2 * i);  // on the odd interior rows
      EXPECT_EQ(items[i].col, 3);
      // Text may run up to the last interior column: with column 3 and a width of 12, up to 9
      // characters fit.
      EXPECT_LE(items[i].col + std::string(items[i].text).size(),
                static_cast<std::size_t>(s.width));
      EXPECT_LT(items[i].row, s.height);
      // Esc returns 0 and a dialog that cannot be opened returns MENU_NO_CHOICE, so an item with
      // either code could not be told from them.
      EXPECT_NE(items[i].code, 0);
      EXPECT_NE(items[i].code, MENU_NO_CHOICE);
      // Two items with the same code would look alike to the caller.
      for (std::size_t k = 0; k < i; ++k) EXPECT_NE(items[k].code, items[i].code);
    }
    // The frame adds a column on each side, so its right edge is at OPTION_COLUMN + width + 1. The
    // next line does the same for the bottom edge.
    EXPECT_LE(OPTION_COLUMN + s.width + 1, platform::SCREEN_COLS - 1);
    EXPECT_LE(s.row + s.height + 1, platform::SCREEN_ROWS - 1);
  }
  // One number beyond either end of the range gives null, which all_sets relies on to stop.
  EXPECT_EQ(option_set(0), nullptr);
  EXPECT_EQ(option_set(OPTION_SETS + 1), nullptr);
}

TEST_F(OptionSetTest, EachSetShowsItsTitleAndItemsWhereItsTableSays) {
  for (const int n : all_sets()) {
    const OptionSet& s = *option_set(n);
    SCOPED_TRACE(s.title);
    const std::vector<MenuItem> items = items_of(s);
    at_next_wait(
        [&] {
          const int title_len = static_cast<int>(s.title.size());
          // Both halves are rounded down separately, as the menu does it. A width of 12 and a
          // title of 5 characters give 14 / 2 - 5 / 2 = 7 - 2 = 5 columns right of the frame's
          // corner.
          const int title_col = OPTION_COLUMN + (s.width + 2) / 2 - title_len / 2;
          EXPECT_EQ(text_at(s.row, title_col, title_len), s.title);
          EXPECT_EQ(char_at(s.row, OPTION_COLUMN), 201);
          EXPECT_EQ(char_at(s.row + s.height + 1, OPTION_COLUMN + s.width + 1), 188);
          for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(item_at(s, items[i]), items[i].text);
            // Each call opens a fresh menu, so the highlight is on the first item whatever the set
            // before it did.
            EXPECT_EQ(attr_at(item_row(s, items[i]), item_col(items[i])),
                      i == 0 ? ps.highlight_attr : ps.text_attr);
          }
        },
        keys::ESC);
    EXPECT_EQ(choose_option(ps, n), 0);
  }
}

TEST_F(OptionSetTest, EachItemReturnsItsCodeByEnterAndByItsLetter) {
  for (const int n : all_sets()) {
    const std::vector<MenuItem> items = items_of(*option_set(n));
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << option_set(n)->title << " " << items[i].text);
      // The menu starts on item 0, so i Downs reach item i. With the Enter queued behind them,
      // each item is reached without wrapping.
      for (std::size_t k = 0; k < i; ++k) press({keys::DOWN});
      press({keys::ENTER});
      EXPECT_EQ(choose_option(ps, n), items[i].code);
      // The letter finds the first item that begins with it.
      std::size_t first_with_letter = 0;
      while (items[first_with_letter].text[0] != items[i].text[0]) ++first_with_letter;
      press({key_for_char(static_cast<std::uint8_t>(items[i].text[0]))});
      EXPECT_EQ(choose_option(ps, n), items[first_with_letter].code);
      EXPECT_TRUE(pc.keys.empty());
    }
  }
}

// The test above takes its expected codes from the tables and would follow a wrong entry there.
// This one ties each letter to the named constant that the commands compare with.
TEST_F(OptionSetTest, EachSetsLettersChooseWhatTheyName) {
  struct Choice {
    int set;
    char letter;
    std::uint16_t code;
  };
  const Choice choices[] = {
      {OPTION_OPERATION, 'a', option::ADVANCE},
      {OPTION_OPERATION, 'e', option::EXCHANGE},
      {OPTION_OPERATION, 'f', option::FILL},
      {OPTION_OPERATION, 's', option::SCAN},
      {OPTION_OPERATION, 'm', option::MATCH},
      {OPTION_OPERATION, 'n', option::NEW_MODE},
      {OPTION_OPERATION, 'l', option::LOGICALS},
      {OPTION_LOGICAL, 'a', option::AND},
      {OPTION_LOGICAL, 'o', option::OR},
      {OPTION_LOGICAL, 'x', option::XOR},
      {OPTION_LOGICAL, 'r', option::RSH},
      {OPTION_LOGICAL, 'l', option::LSH},
      {OPTION_LOGICAL, 'c', option::CMP},
      {OPTION_DIRECTION, 'm', option::MEMORY_TO_BUFFER},
      {OPTION_DIRECTION, 'b', option::BUFFER_TO_MEMORY},
      {OPTION_SOURCE, 'l', option::LEFT_VIEW},
      {OPTION_SOURCE, 'r', option::RIGHT_VIEW},
      {OPTION_DESTINATION, 'l', option::LEFT_VIEW},
      {OPTION_DESTINATION, 'r', option::RIGHT_VIEW},
      {OPTION_ACCESS, 'f', option::FILE_ACCESS},
      {OPTION_ACCESS, 's', option::SECTOR_ACCESS},
  };
  for (const Choice& c : choices) {
    // No Enter is queued, so the lower-case letter alone has to make the choice.
    press({key_for_char(static_cast<std::uint8_t>(c.letter))});
    EXPECT_EQ(choose_option(ps, c.set), c.code) << c.set << " " << c.letter;
  }
}

TEST_F(OptionSetTest, OperationLettersChooseAtOnceOrAreIgnored) {
  press({key_for_char('c')});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 2);
  // The x matches no item and must not move the highlight, so Enter still takes the first item,
  // whose code is 1.
  press({key_for_char('x'), keys::ENTER});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 1);
}

TEST_F(OptionSetTest, LogicalMenuWrapsBothWays) {
  const OptionSet& s = *option_set(OPTION_LOGICAL);
  const std::vector<MenuItem> items = items_of(s);
  auto highlighted_is = [&](std::size_t want) {
    // want is copied because the check runs later, inside choose_option, when highlighted_is has
    // already returned. s and items may be held by reference as they live until the test ends.
    return [&, want] {
      for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(attr_at(item_row(s, items[i]), item_col(items[i])),
                  i == want ? ps.highlight_attr : ps.text_attr)
            << items[i].text;
    };
  };
  // Up on the first item goes to the last and Down on the last returns to the first. Each check
  // looks at all items, so a highlight left behind on an old one fails as well.
  at_next_wait(highlighted_is(0), keys::UP);                   // on the first
  at_next_wait(highlighted_is(items.size() - 1), keys::DOWN);  // on the last
  at_next_wait(highlighted_is(0), keys::ENTER);
  EXPECT_EQ(choose_option(ps, OPTION_LOGICAL), 1);
}

TEST_F(OptionSetTest, EscRestoresTheScreenUnderTheDialog) {
  const std::vector<platform::Cell> before = test_support::screen_cells(pc);
  // Down redraws two items before Esc, so the restored screen must come from what was saved at the
  // opening.
  press({keys::DOWN, keys::ESC});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 0);
  EXPECT_EQ(test_support::screen_cells(pc), before);
}

TEST_F(OptionSetTest, DialogThatCannotBeOpenedOrDoesNotExistGives99) {
  // These numbers lie outside the sets 1 to 7, and the call has to return without waiting, as no
  // key is queued.
  for (int set : {0, 8, -1}) EXPECT_EQ(choose_option(ps, set), MENU_NO_CHOICE) << set;
  // Allows just the windows that are open already, so the dialog cannot get one more.
  ps.kit.set_max_windows(ps.kit.open_count());
  press({keys::ENTER});
  EXPECT_EQ(choose_option(ps, OPTION_ACCESS), 99);
  // The Enter is still queued, so a failed dialog does not swallow a key meant for something else.
  EXPECT_EQ(pc.keys.size(), 1u);
}

// The code of a mode item has to equal mode_code of its display mode, which lets a choice be used
// as a mode without a table in between. A change to either numbering fails here.
TEST_F(OptionSetTest, ModeCodesAreDisplayModes) {
  const std::vector<std::pair<char, DisplayMode>> letters = {
      {'h', HEX}, {'d', DEC}, {'o', OCT}, {'a', ASC}};
  for (const auto& [letter, mode] : letters) {
    press({key_for_char(static_cast<std::uint8_t>(letter))});
    EXPECT_EQ(choose_option(ps, OPTION_MODE), mode_code(mode)) << letter;
  }
}

}  // namespace
}  // namespace qorv
