// The seven option dialogs as the commands open them. Each window's frame is
// at screen column 49, so an item (interior column 3) starts at column 53 and
// interior row r shows at screen row (window row + 1 + r).
#include "qorv/dialogs/option_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::key_for_char;
namespace keys = platform::keys;

struct Item {
  const char* text;
  std::uint16_t code;
};

struct SetCase {
  int set;
  const char* title;
  int row, width, height;
  std::vector<Item> items;
};

const std::vector<SetCase>& all_sets() {
  static const std::vector<SetCase> sets = {
      {1,
       "SELECT MODE",
       4,
       21,
       9,
       {{"HEX (HEX ONLY) ", 3},
        {"DEC (DECIMAL)  ", 1},
        {"OCT (OCTAL)    ", 2},
        {"ASC (ASCII)    ", 4}}},
      {2,
       "OPERATION:",
       3,
       21,
       17,
       {{"A D V A N C E  ", 1},
        {"C O P Y        ", 2},
        {"E X C H A N G E", 3},
        {"F I L L        ", 4},
        {"S C A N        ", 5},
        {"M A T C H      ", 6},
        {"N E W   M O D E", 7},
        {"L O G I C A L S", 8}}},
      {3,
       "L-MODE:",
       4,
       11,
       13,
       {{"A N D", 1}, {"O R  ", 2}, {"X O R", 3}, {"R S H", 4}, {"L S H", 5}, {"C M P", 6}}},
      {4, "DIRECTION:", 4, 22, 5, {{"MEMORY -> BUFFER", 1}, {"BUFFER -> MEMORY", 2}}},
      {5, "SOURCE:", 4, 21, 5, {{"L - WINDOW VIEW", 1}, {"R - WINDOW VIEW", 2}}},
      {6, "DESTINATION:", 4, 21, 5, {{"L - WINDOW VIEW", 1}, {"R - WINDOW VIEW", 2}}},
      {7, "ACCESS BY:", 4, 23, 5, {{"FILE ACCESS  ", 1}, {"SECTOR ACCESS", 2}}},
  };
  return sets;
}

class OptionSetTest : public testing::StartedQorvTest {
 protected:
  static int item_row(const SetCase& s, std::size_t i) {
    return s.row + 1 + 1 + 2 * static_cast<int>(i);
  }
  std::string item_at(const SetCase& s, std::size_t i) const {
    return text_at(item_row(s, i), 53, static_cast<int>(std::string(s.items[i].text).size()));
  }
};

TEST_F(OptionSetTest, EachSetShowsItsTitleAndItemsWhereItsTableSays) {
  for (const SetCase& s : all_sets()) {
    SCOPED_TRACE(s.title);
    at_next_wait(
        [&] {
          const int title_len = static_cast<int>(std::string(s.title).size());
          const int title_col = 49 + (s.width + 2) / 2 - title_len / 2;
          EXPECT_EQ(text_at(s.row, title_col, title_len), s.title);
          EXPECT_EQ(char_at(s.row, 49), 201);
          EXPECT_EQ(char_at(s.row + s.height + 1, 49 + s.width + 1), 188);
          for (std::size_t i = 0; i < s.items.size(); ++i) {
            EXPECT_EQ(item_at(s, i), s.items[i].text);
            EXPECT_EQ(attr_at(item_row(s, i), 53), i == 0 ? ps.highlight_attr : ps.text_attr);
          }
        },
        keys::ESC);
    EXPECT_EQ(choose_option(ps, s.set), 0);
  }
}

TEST_F(OptionSetTest, EachItemReturnsItsCodeByEnterAndByItsLetter) {
  for (const SetCase& s : all_sets()) {
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << s.title << " " << s.items[i].text);
      for (std::size_t k = 0; k < i; ++k) press({keys::DOWN});
      press({keys::ENTER});
      EXPECT_EQ(choose_option(ps, s.set), s.items[i].code);
      // The letter finds the first item that begins with it.
      std::size_t first_with_letter = 0;
      while (s.items[first_with_letter].text[0] != s.items[i].text[0]) ++first_with_letter;
      press({key_for_char(static_cast<std::uint8_t>(s.items[i].text[0]))});
      EXPECT_EQ(choose_option(ps, s.set), s.items[first_with_letter].code);
      EXPECT_TRUE(pc.keys.empty());
    }
  }
}

TEST_F(OptionSetTest, OperationLettersChooseAtOnceOrAreIgnored) {
  press({key_for_char('c')});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 2);
  press({key_for_char('x'), keys::ENTER});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 1);
}

TEST_F(OptionSetTest, LogicalMenuWrapsBothWays) {
  const SetCase& s = all_sets()[2];
  auto highlighted_is = [&](std::size_t want) {
    return [&, want] {
      for (std::size_t i = 0; i < s.items.size(); ++i)
        EXPECT_EQ(attr_at(item_row(s, i), 53), i == want ? ps.highlight_attr : ps.text_attr)
            << s.items[i].text;
    };
  };
  at_next_wait(highlighted_is(0), keys::UP);    // on "A N D"
  at_next_wait(highlighted_is(5), keys::DOWN);  // on "C M P"
  at_next_wait(highlighted_is(0), keys::ENTER);
  EXPECT_EQ(choose_option(ps, OPTION_LOGICAL), 1);
}

TEST_F(OptionSetTest, EscRestoresTheScreenUnderTheDialog) {
  const std::vector<platform::Cell> before = test_support::screen_cells(pc);
  press({keys::DOWN, keys::ESC});
  EXPECT_EQ(choose_option(ps, OPTION_OPERATION), 0);
  EXPECT_EQ(test_support::screen_cells(pc), before);
}

TEST_F(OptionSetTest, DialogThatCannotBeOpenedOrDoesNotExistGives99) {
  for (int set : {0, 8, -1}) EXPECT_EQ(choose_option(ps, set), MENU_NO_CHOICE) << set;
  ps.kit.set_max_windows(ps.kit.open_count());
  press({keys::ENTER});
  EXPECT_EQ(choose_option(ps, OPTION_ACCESS), 99);
  EXPECT_EQ(pc.keys.size(), 1u);
}

TEST_F(OptionSetTest, ModeCodesAreDisplayModes) {
  const std::vector<std::pair<char, DisplayMode>> letters = {
      {'h', HEX}, {'d', DEC}, {'o', OCT}, {'a', ASC}};
  for (const auto& [letter, mode] : letters) {
    press({key_for_char(static_cast<std::uint8_t>(letter))});
    EXPECT_EQ(choose_option(ps, OPTION_MODE), mode) << letter;
  }
}

}  // namespace
}  // namespace qorv
