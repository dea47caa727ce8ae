// Edit, advance and scan through the byte list (rows 4..22).
#include "qorv3/editing.hpp"

#include <gtest/gtest.h>

#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// Drives edit ('E'), advance ('A') and scan ('S') through dispatch on a started screen. They share
// list_position: edit and advance draw 19 bytes from a start and leave it at the bottom line's
// byte, at most 4095, and scan goes on from there one byte at a time. That is why scan tests run
// advance first to fix the starting point. Scripts must be used up exactly, and a test that wants
// to look at a dialogue halfway types too little and expects ScriptRanOut.
class Editing : public Qorv3Test {
 protected:
  Editing() { start_up(s); }
  void command(std::uint8_t key, const std::string& script) {
    console.type(script);
    dispatch(s, key);
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  }
  // The byte number shown on list line k.
  std::string number_on(int k) const { return text(k + 4, 39, 42); }
};

TEST_F(Editing, EditChangesBytesDownTheList) {
  command('E', "10\ry5\ry6\rN");
  EXPECT_EQ(s.buffer[10], 5);
  EXPECT_EQ(s.buffer[11], 6);
  EXPECT_EQ(s.buffer[12], 0);
  EXPECT_EQ(number_on(0), "  10");
  EXPECT_EQ(text(5, 5, 7), "  6");
  EXPECT_EQ(s.list_position, 28);
  EXPECT_EQ(s.entry_b, 2);
  EXPECT_FALSE(reverse_at(6, 5));  // the line offered last lost its highlight
}

TEST_F(Editing, OfferedLineIsHighlightedAndTheQuestionFollows) {
  console.type("3\r");
  EXPECT_THROW(dispatch(s, 'E'), ScriptRanOut);
  for (int c = 4; c <= 43; ++c) EXPECT_TRUE(reverse_at(4, c)) << c;
  EXPECT_FALSE(reverse_at(5, 5));
  EXPECT_EQ(trimmed(24), "Change this byte?");
}

TEST_F(Editing, EveryKeyButNMeansYes) {
  // Esc and space both count as yes, and a lower-case n stops as N does. The literal is split
  // because \x1b1 would be read as one escape.
  command('E',
          "0\r\x1b"
          "1\r 2\rn");
  EXPECT_EQ(s.buffer[0], 1);
  EXPECT_EQ(s.buffer[1], 2);
}

TEST_F(Editing, ValueOutOfRangeLeavesTheByte) {
  s.buffer[7] = 44;
  s.buffer[8] = 45;
  // A refused value still uses up its line: 256 is for byte 7 and -1 for byte 8. entry_a keeps the
  // last number typed even though it was not stored.
  command('E', "7\ry256\ry-1\rN");
  EXPECT_EQ(s.buffer[7], 44);
  EXPECT_EQ(s.buffer[8], 45);
  EXPECT_EQ(s.entry_a, -1);
}

TEST_F(Editing, OutOfRangeStartDoesNothing) {
  for (const char* start : {"-1\r", "4096\r"}) {
    console.clear_output();
    command('E', start);
    EXPECT_EQ(console.output().find("Change this byte?"), std::string::npos);
  }
}

TEST_F(Editing, NineteenLinesThenTheListMovesOnByEighteen) {
  std::string script = "0\r";
  for (int i = 0; i < 19; ++i) {
    script += "y";
    script += std::to_string(100 + i);
    script += "\r";
  }
  // The script changes all 19 lines and has no answer for the next question, so the list is seen
  // just after it moved on. It restarts at 18, not 19, which puts the byte changed last on the top
  // line.
  console.type(script);
  EXPECT_THROW(dispatch(s, 'E'), ScriptRanOut);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(s.buffer[static_cast<std::size_t>(i)], 100 + i);
  EXPECT_EQ(s.list_position, 18);
  EXPECT_EQ(number_on(0), "  18");
  EXPECT_TRUE(reverse_at(4, 5));  // byte 18 is offered again, on the top line
  EXPECT_EQ(text(4, 5, 7), "118");
}

TEST_F(Editing, LastByteIsOfferedAgainUntilN) {
  // Both values go to byte 4095, so the second one remains; there is no later byte to offer.
  command('E', "4095\ry1\ry2\rN");
  EXPECT_EQ(s.buffer[4095], 2);
  EXPECT_EQ(number_on(0), "4095");
  EXPECT_EQ(text(5, 4, 43), std::string(40, ' '));
  EXPECT_EQ(s.list_position, 4095);
}

TEST_F(Editing, AsciiInputTakesTheKeyItself) {
  s.input_type = InputType::ASC;
  // The value is one key with no return after it, so the \r is itself stored, as 13.
  command('E', "0\ryAy\rN");
  EXPECT_EQ(s.buffer[0], 'A');
  EXPECT_EQ(s.buffer[1], 13);
  EXPECT_EQ(console.output().find("  Value? \x1b[KA"), std::string::npos);  // not echoed
}

TEST_F(Editing, HexInputType) {
  s.input_type = InputType::HEX;
  command('E', "0\ryfe\rN");
  EXPECT_EQ(s.buffer[0], 0xFE);
}

// first is the byte on the top line and settled the list_position afterwards, that is first + 18
// but at most 4095: 4077 just reaches 4095, 4090 is held there. Where moves is false neither is
// looked at.
struct AdvanceCase {
  const char* typed;
  bool moves;
  int first;
  int settled;
};

class Advance : public Editing, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(Advance, ShowsTheListFromTheByte) {
  const AdvanceCase& c = GetParam();
  // An arbitrary position that a refused entry has to leave alone.
  s.list_position = 77;
  command('A', c.typed);
  if (!c.moves) {
    EXPECT_EQ(s.list_position, 77);
    EXPECT_EQ(number_on(0), "    ");
    return;
  }
  EXPECT_EQ(number_on(0), format("%4d", c.first));
  EXPECT_EQ(s.list_position, c.settled);
  EXPECT_EQ(s.entry_b, 19);
}

INSTANTIATE_TEST_SUITE_P(Table, Advance,
                         ::testing::Values(AdvanceCase{"0\r", true, 0, 18},
                                           AdvanceCase{"100\r", true, 100, 118},
                                           AdvanceCase{"4077\r", true, 4077, 4095},
                                           AdvanceCase{"4090\r", true, 4090, 4095},
                                           AdvanceCase{"4096\r", false, 0, 0},
                                           AdvanceCase{"-3\r", false, 0, 0}),
                         test_support::TypedName<&AdvanceCase::typed>{});

TEST_F(Editing, AdvanceNearTheEndShowsBlankLines) {
  command('A', "4090\r");
  EXPECT_EQ(number_on(5), "4095");
  for (int k = 6; k < 19; ++k) EXPECT_EQ(text(k + 4, 4, 43), std::string(40, ' ')) << k;
}

TEST_F(Editing, ScanScrollsUntilAKey) {
  for (std::size_t i = 0; i < BUFR; ++i) s.buffer[i] = static_cast<std::uint8_t>(i);
  command('A', "0\r");
  // Four polls find no key and the fifth takes q. Each poll comes after a scroll step, so there
  // are five steps and the bottom line goes from 18 to 23.
  console.quiet_polls = 4;
  command('S', "q");
  // Five steps: bytes 19..23 came in at the bottom; the key was taken.
  EXPECT_EQ(s.list_position, 23);
  EXPECT_EQ(number_on(18), "  23");
  EXPECT_EQ(number_on(0), "   5");
  EXPECT_EQ(text(23, 4, 44), std::string(41, ' '));
  EXPECT_EQ(trimmed(24), "Scanning the buffer...depress any key to stop.");
  // The menu beside the list did not move.
  EXPECT_EQ(trimmed(4).substr(59), "<A>dvance");
  EXPECT_EQ(trimmed(13).substr(59), "<Z>qox exit");
}

TEST_F(Editing, ScanFromTheStartScreenScrollsTheEmptyList) {
  console.quiet_polls = 2;
  command('S', "q");
  EXPECT_EQ(number_on(18), "   3");
  EXPECT_EQ(number_on(17), "   2");
  EXPECT_EQ(number_on(15), "    ");
}

TEST_F(Editing, ScanStopsAtTheEndOfTheBuffer) {
  command('A', "4070\r");  // bottom line 4088
  console.quiet_polls = 1000;
  command('S', "");
  EXPECT_EQ(s.list_position, 4096);
  // Byte 4095 ends two lines above the bottom, so the list scrolled nine times for eight polls:
  // the last scroll is not followed by one.
  EXPECT_EQ(number_on(16), "4095");
  EXPECT_EQ(text(21, 4, 43), std::string(40, ' '));
  EXPECT_EQ(text(22, 4, 43), std::string(40, ' '));
  EXPECT_EQ(console.polls(), 8);  // 4089..4095, then one blank line polled
}

TEST_F(Editing, ScanDoesNothingAtTheLastByte) {
  // Advance leaves list_position at 4095, which gives scan nothing to bring in, so it neither
  // prints nor polls.
  command('A', "4090\r");
  console.clear_output();
  command('S', "");
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(console.polls(), 0);
}

TEST_F(Editing, ScanThroughTheCommandLoopContinuesFromTheBottomLine) {
  command('A', "0\r");
  // The key is found at the first poll, but one step comes before that poll, so each scan still
  // moves the list by one byte.
  console.quiet_polls = 0;
  command('S', "x");
  EXPECT_EQ(s.list_position, 19);
  command('S', "x");
  EXPECT_EQ(s.list_position, 20);
  EXPECT_EQ(number_on(18), "  20");
}

}  // namespace
}  // namespace qorv3::test
