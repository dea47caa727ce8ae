// The error box: screen rows 8..12, columns 20..59; the message on screen row 10.
#include "qorv/shell/error_box.hpp"

#include <gtest/gtest.h>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

TEST(ErrorMessage, EveryCodeHasItsTextAndColumn) {
  struct Case {
    ErrorCode code;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {1, 11, "OUT OF MEMORY!"},
      {2, 5, "DELETE A WINDOW VIEW FIRST!"},
      {3, 9, "NOT A VALID ENTRY!"},
      {4, 9, "ENTRY OUT OF RANGE!"},
      {5, 10, "PATH NOT FOUND!"},
      {6, 10, "FILE NOT FOUND!"},
      {7, 7, "DISK WRITE PROTECTED!"},
      {8, 10, "DISK NOT READY!"},
      {9, 12, "DATA ERROR!"},
      {10, 12, "SEEK ERROR!"},
      {11, 9, "RECORD NOT FOUND!"},
      {12, 9, "OTHER DISK ERROR!"},
      {13, 9, " OPEN A WINDOW!"},
      {14, 7, "LEFT WINDOW UNASSIGNED!"},
      {15, 7, "RIGHT WINDOW UNASSIGNED!"},
      {20, 7, "STREAM POSITIONING ERROR!"},
      {21, 7, "READ ERROR ON STREAM!"},
      {22, 7, "INVALID DISK DRIVE!"},
      {23, 7, "BUFFER BOUNDRY EXCEEDED!"},
      {24, 6, "ATTEMPTED TO R/W PAST EOF!"},
      {25, 10, "PATTERN NOT FOUND!"},
      {100, 7, "DISK WRITE PROTECTED!"},
      {102, 10, "DRIVE NOT READY!"},
      {107, 7, "BAD DISK FORMATTING!"},
      {108, 10, "SECTOR NOT FOUND!"},
      {110, 11, "WRITING ERROR!"},
      {111, 11, "READING ERROR!"},
      {26, 9, "NO DIFFERENCE FOUND!"},
      {0, 10, "UNDEFINED ERROR!"},
      {16, 10, "UNDEFINED ERROR!"},
      {101, 10, "UNDEFINED ERROR!"},
      {65535, 10, "UNDEFINED ERROR!"},
  };
  for (const Case& c : cases) {
    const ErrorMessage m = error_message(c.code);
    EXPECT_EQ(m.text, c.text) << c.code;
    EXPECT_EQ(m.column, c.column) << c.code;
  }
  EXPECT_EQ(disk_error_code(8), 108);
  EXPECT_EQ(error_message(disk_error_code(11)).text, "READING ERROR!");
}

class ErrorBoxTest : public testing::StartedQorvTest {};

TEST_F(ErrorBoxTest, ShowsTheMessageWaitsForAKeyAndRestoresTheScreen) {
  const std::vector<std::string> before = test_support::screen_rows(pc);
  // show_error does not return until it has a key, so the checks are registered beforehand and run
  // while the box is up.
  at_next_wait(
      [&] {
        // Interior column 0 is screen column 21, so message column 11 is screen column 32.
        EXPECT_EQ(text_at(10, 21 + 11, 14), "OUT OF MEMORY!");
        EXPECT_EQ(attr_at(10, 32), 0x79);
        EXPECT_EQ(char_at(8, 20), 201);
        EXPECT_EQ(attr_at(8, 20), 0x79);
        EXPECT_EQ(attr_at(9, 21), 0x17);
      },
      platform::key_for_char('x'));
  show_error(ps, 1);
  // Shows that the wait took place; without it the checks in the callback could be skipped
  // unnoticed.
  EXPECT_EQ(waits_left(), 0u);
  EXPECT_TRUE(pc.keys.empty());  // the key was consumed
  EXPECT_EQ(test_support::screen_rows(pc), before);
}

TEST_F(ErrorBoxTest, BoxThatCannotOpenReadsNoKey) {
  // With the limit equal to the number of open windows, the box finds no place. Waiting for a key
  // would then hold the user at a message that is not on the screen.
  ps.kit.set_max_windows(ps.kit.open_count());
  press({platform::keys::ENTER});
  show_error(ps, 2);
  EXPECT_EQ(pc.keys.size(), 1u);
}

class BlackAndWhiteErrorBoxTest : public testing::StartedQorvTest {
  bool black_and_white() const override { return true; }
};

TEST_F(BlackAndWhiteErrorBoxTest, UsesMonochromeAttributes) {
  at_next_wait(
      [&] {
        EXPECT_EQ(text_at(10, 26, 27), "DELETE A WINDOW VIEW FIRST!");  // interior column 5
        EXPECT_EQ(attr_at(10, 26), 0x78);
        EXPECT_EQ(attr_at(9, 21), 0x07);
      },
      platform::keys::ESC);
  show_error(ps, 2);
  EXPECT_EQ(waits_left(), 0u);
}

}  // namespace
}  // namespace qorv
