// Byte list lines: the four forms of a byte under the row-1 headings, the
// blank lines past the end of the buffer, highlighting.
#include "qorv3/byte_list.hpp"

#include <gtest/gtest.h>

#include "qorv3/main_screen.hpp"
#include "qorv3/page_mode.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// Checks list lines both as strings from byte_line_text and as cells on the replayed screen. A
// line shows the byte at list_position plus the line index and is printed at the cursor, so a test
// sets list_position and moves the cursor to column 5 of the row before it calls show_byte_line.
// The text opens with a backspace and a space, which is why a line begins in column 4. redraw_list
// draws the lines from list_position, and settle_list then moves that position to the bottom line.
struct LineCase {
  std::uint8_t value;
  const char* dec;  // columns 5-7
  const char* hex;  // 13-15
  const char* oct;  // 21-23
  const char* chr;  // 29-31
};

class ByteLine : public Qorv3Test, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ByteLine, ShowsTheFourFormsAndTheByteNumber) {
  const LineCase& c = GetParam();
  s.buffer[1234] = c.value;
  s.list_position = 1230;
  move_cursor(s, 8, 5);
  show_byte_line(s, 4, false);
  EXPECT_EQ(text(8, 4, 4), " ");
  EXPECT_EQ(text(8, 5, 7), c.dec);
  EXPECT_EQ(text(8, 13, 15), c.hex);
  EXPECT_EQ(text(8, 21, 23), c.oct);
  EXPECT_EQ(text(8, 29, 31), c.chr);
  EXPECT_EQ(text(8, 39, 42), "1234");
  EXPECT_EQ(text(8, 32, 38), "       ");
}

INSTANTIATE_TEST_SUITE_P(Table, ByteLine,
                         ::testing::Values(LineCase{0, "  0", "  0", "  0", " ^@"},
                                           LineCase{1, "  1", "  1", "  1", " ^A"},
                                           LineCase{27, " 27", " 1B", " 33", "esc"},
                                           LineCase{32, " 32", " 20", " 40", "' '"},
                                           LineCase{65, " 65", " 41", "101", " A "},
                                           LineCase{127, "127", " 7F", "177", "del"},
                                           LineCase{128, "128", " 80", "200", "..."},
                                           LineCase{255, "255", " FF", "377", "..."}),
                         [](const auto& info) {
                           return test_support::indexed_name(
                               "byte " + std::to_string(info.param.value), info.index);
                         });

TEST(ByteLineText, EveryByteIsItsPrintfForm) {
  for (const int n : {0, 7, 1234, LAST_BYTE}) {
    for (int b = 0; b < 256; ++b) {
      const auto v = static_cast<std::uint8_t>(b);
      std::string want = "\b ";
      want += format("%3d     %3X     %3o     ", b, b, b);
      // The character column is the page mode's ASCII cell cut to three characters, so the two
      // displays have to agree.
      want += page_cell(InputType::ASC, v).substr(0, 3);
      want += format("       %4d \x1b[0m", n);
      EXPECT_EQ(byte_line_text(n, v), want) << "byte " << n << " value " << b;
    }
  }
  // Past the end the line is the backspace and 39 spaces, without the closing \x1b[0m.
  EXPECT_EQ(byte_line_text(LAST_BYTE + 1, 0), std::string("\b ").append(38, ' '));
}

TEST_F(ByteLine, LastByteShowsAndBeyondIsBlank) {
  s.buffer[4095] = 7;
  s.list_position = 4094;
  // The X background shows which columns a line overwrites: 4 to 43 for a byte, but 4 to 42 for a
  // blank line.
  print(s, "\x1b[5;1HXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  print(s, "\x1b[6;1HXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  move_cursor(s, 5, 5);
  show_byte_line(s, 1, false);
  move_cursor(s, 6, 5);
  show_byte_line(s, 2, false);
  EXPECT_EQ(text(5, 1, 44), "XXX   7       7       7      ^G       4095 X");
  EXPECT_EQ(text(6, 1, 44), "XXX" + std::string(39, ' ') + "XX");
}

TEST_F(ByteLine, HighlightCoversTheLine) {
  s.list_position = 0;
  move_cursor(s, 4, 5);
  show_byte_line(s, 0, true);
  for (int c = 4; c <= 43; ++c) EXPECT_TRUE(reverse_at(4, c)) << c;
  EXPECT_FALSE(dos_console.reverse());
  // Past the end no normal-video sequence follows: later text stays reversed.
  s.list_position = 4090;
  move_cursor(s, 5, 5);
  // 4090 + 10 is 4100, past the last byte 4095, so the blank form is printed.
  show_byte_line(s, 10, true);
  EXPECT_TRUE(dos_console.reverse());
}

TEST_F(ByteLine, RedrawListAndSettle) {
  s.buffer = {};
  for (int i = 0; i < 30; ++i) s.buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  s.list_position = 5;
  redraw_list(s);
  for (int k = 0; k < LIST_LINES; ++k) {
    EXPECT_EQ(text(k + 4, 39, 42), format("%4d", 5 + k)) << k;
  }
  settle_list(s);
  // Settling adds 18, the distance from the top line to the bottom one: 5 becomes 23, while 4080 +
  // 18 = 4098 is held at 4095.
  EXPECT_EQ(s.list_position, 23);
  s.list_position = 4080;
  settle_list(s);
  EXPECT_EQ(s.list_position, 4095);
}

}  // namespace
}  // namespace qorv3::test
