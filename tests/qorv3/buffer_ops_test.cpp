// Copy, exchange and fill: results of overlapping runs, range limits and the
// list afterwards.
#include "qorv3/buffer_ops.hpp"

#include <gtest/gtest.h>

#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// Drives the copy, exchange and fill dialogue through dispatch with the key 'B', on a started
// screen and a buffer that begins with six known bytes. A script holds the answers in prompt
// order: the operation letter, which needs no return, then numbers that each end in \r. The
// dialogue changes the buffer and also moves the list, so the tests look at the bytes, the drawn
// rows and the state fields it leaves behind.
class BufferOps : public Qorv3Test {
 protected:
  BufferOps() {
    start_up(s);
    const std::uint8_t first[] = {10, 20, 30, 40, 50, 60};
    std::copy(std::begin(first), std::end(first), s.buffer.begin());
  }
  // The script must fit the dialogue exactly: leftover bytes fail the check here, and a prompt
  // with nothing typed for it throws ScriptRanOut.
  void command(const std::string& script) {
    console.type(script);
    dispatch(s, 'B');
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  }
  std::vector<int> first_bytes(int n) const {
    return std::vector<int>(s.buffer.begin(), s.buffer.begin() + n);
  }
};

struct RunCase {
  const char* script;
  std::vector<int> first6;
};

class Runs : public BufferOps, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Runs, GiveTheseBytes) {
  command(GetParam().script);
  EXPECT_EQ(first_bytes(6), GetParam().first6);
}

// C0, 1, 4 copies from 0 to 1 in rising order: byte 1 becomes 10, byte 2 then takes that 10, and
// so on up to byte 4, while byte 5 keeps 60. A script that stops early shows which entry was
// refused: after F0 and 4097 no fill value is asked for. A count of 0 is accepted and changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    ::testing::Values(
        // Copy upward over its own source repeats the first bytes.
        RunCase{"C0\r1\r4\r", {10, 10, 10, 10, 10, 60}},
        RunCase{"C0\r2\r4\r", {10, 20, 10, 20, 10, 20}},
        // Copy downward moves the bytes intact.
        RunCase{"C1\r0\r4\r", {20, 30, 40, 50, 50, 60}},
        RunCase{"C0\r3\r0\r", {10, 20, 30, 40, 50, 60}},
        // Exchange pair by pair: byte 0 travels to position 3.
        RunCase{"E0\r1\r3\r", {20, 30, 40, 10, 50, 60}},
        RunCase{"E0\r3\r3\r", {40, 50, 60, 10, 20, 30}},
        RunCase{"F1\r3\r7\r", {10, 7, 7, 7, 50, 60}},
        RunCase{"F0\r0\r7\r", {10, 20, 30, 40, 50, 60}},
        // The fill value keeps its low 8 bits.
        RunCase{"F0\r1\r300\r", {44, 20, 30, 40, 50, 60}},
        RunCase{"F0\r1\r-1\r", {255, 20, 30, 40, 50, 60}},
        // Refused entries change nothing.
        RunCase{"C-1\r", {10, 20, 30, 40, 50, 60}}, RunCase{"C0\r4096\r", {10, 20, 30, 40, 50, 60}},
        RunCase{"C0\r1\r-1\r", {10, 20, 30, 40, 50, 60}},
        RunCase{"E0\r1\r-2\r", {10, 20, 30, 40, 50, 60}},
        RunCase{"E4096\r", {10, 20, 30, 40, 50, 60}}, RunCase{"F4096\r", {10, 20, 30, 40, 50, 60}},
        RunCase{"F0\r4097\r", {10, 20, 30, 40, 50, 60}},
        RunCase{"F0\r-1\r", {10, 20, 30, 40, 50, 60}},
        // Only the upper-case letters choose an operation.
        RunCase{"c", {10, 20, 30, 40, 50, 60}}, RunCase{"x", {10, 20, 30, 40, 50, 60}}),
    test_support::TypedName<&RunCase::script>{});

struct LimitCase {
  const char* script;
  bool done;
};

class CopyLimits : public BufferOps, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CopyLimits, LargerPositionPlusCountAtMostBufr) {
  // The mark at 4000 reaches byte 100 if the operation runs. 4000 + 96 is 4096 and passes; 4000 +
  // 97 is 4097 and is refused.
  s.buffer[4000] = 99;
  command(GetParam().script);
  EXPECT_EQ(s.buffer[100] == 99, GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(Table, CopyLimits,
                         ::testing::Values(LimitCase{"C4000\r100\r97\r", false},
                                           LimitCase{"C4000\r100\r96\r", true},
                                           LimitCase{"E4000\r100\r97\r", false},
                                           LimitCase{"E4000\r100\r96\r", true}),
                         test_support::TypedName<&LimitCase::script>{});

TEST_F(BufferOps, CopyShowsTheListFromTheDestination) {
  command("C0\r200\r5\r");
  EXPECT_EQ(text(4, 39, 42), " 200");
  EXPECT_EQ(text(4, 5, 7), " 10");
  // The list is drawn from 200 and list_position then rests on its nineteenth line, 200 + 18.
  EXPECT_EQ(s.list_position, 218);
  EXPECT_EQ(s.entry_value, 200);
  EXPECT_EQ(s.entry_c, 200);
}

TEST_F(BufferOps, ExchangeWithARefusedCountStillMovesTheScanPoint) {
  // Starting from 0 makes the move to 300 visible: the first position is stored before the count
  // is judged.
  s.list_position = 0;
  console.clear_output();
  command("E300\r10\r-1\r");
  EXPECT_EQ(s.list_position, 300);
  EXPECT_EQ(console.output().find("\x1b[4;5H"), std::string::npos);  // no redraw
}

TEST_F(BufferOps, ExchangeShowsTheListFromTheFirstPosition) {
  command("E3\r0\r2\r");
  EXPECT_EQ(text(4, 39, 42), "   3");
  EXPECT_EQ(s.list_position, 21);
  EXPECT_EQ(s.entry_value, 3);
}

TEST_F(BufferOps, FillStopsAtTheEndOfTheBuffer) {
  s.buffer[4089] = 1;
  // 100 bytes from 4090 would run past the buffer, so six are filled, 4090 to 4095. The list
  // position is held at 4095 too, where 4090 + 18 would be 4108.
  command("F4090\r100\r9\r");
  EXPECT_EQ(s.buffer[4089], 1);
  for (int i = 4090; i < BUFR; ++i) EXPECT_EQ(s.buffer[static_cast<std::size_t>(i)], 9) << i;
  EXPECT_EQ(s.entry_b, 4096);
  EXPECT_EQ(s.list_position, 4095);
}

TEST_F(BufferOps, FillValueInHexAndAscii) {
  s.input_type = InputType::HEX;
  command("F0\r2\rab\r");
  EXPECT_EQ(first_bytes(3), (std::vector<int>{0xAB, 0xAB, 30}));
  s.input_type = InputType::ASC;
  // An ASCII value is a single key, so no \r follows the star; the hex value above needs one.
  command("F2\r1\r*");
  EXPECT_EQ(s.buffer[2], '*');
}

TEST_F(BufferOps, PromptsAreOnRowTwentyFour) {
  console.type("F5\r");
  // Running out of script at the count prompt freezes the dialogue there; the position, 5, is
  // already in list_position.
  EXPECT_THROW(dispatch(s, 'B'), ScriptRanOut);
  EXPECT_NE(console.output().find("\x1b[24;1HDo what?  <C>opy, <E>xchange, <F>ill: \x1b[K"),
            std::string::npos);
  EXPECT_NE(console.output().find("\x1b[24;1HFor how many bytes? \x1b[K"), std::string::npos);
  EXPECT_EQ(s.list_position, 5);
}

}  // namespace
}  // namespace qorv3::test
