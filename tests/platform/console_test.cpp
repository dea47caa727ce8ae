// The DOS console on a headless PC: CR LF output, the BIOS rectangle scroll,
// direct input from the PC's keyboard (a key without a character is 0 and
// its scan code), line input editing, and keys from redirected input. Rows
// and columns are screen coordinates (0-based).
#include "platform/console/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/scripted_front_end.hpp"

namespace platform {
namespace {

// Records the console's redirected bytes.
struct Recorder : ConsoleOutput {
  void send(std::string_view bytes) override { out.append(bytes); }
  std::string out;
};

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { console.set_output(&recorder); }
  // Detaches the script before the members go: script is declared last and so destroyed first, and
  // pc holds a bare pointer to it.
  ~ConsoleTest() override { pc.attach(nullptr); }
  // Takes a std::string so that zero bytes in the input reach the script. It has to run before the
  // test reads its first key.
  void keys(std::string bytes) {
    // Typed as from a pipe, a key at each wait and each poll; the input
    // ends after them.
    script = std::make_unique<test_support::ScriptedFrontEnd>();
    script->type(bytes);
    script->end_input_after_bytes();
    script->key_every_polls = 1;
    script->on_empty = test_support::ScriptedFrontEnd::input_ends(RunEnd::Why::END_OF_INPUT);
    pc.attach(script.get());
  }
  std::string text(int row, int col, std::size_t n) const {
    return pc.video.row_text(row).substr(static_cast<std::size_t>(col), n);
  }

  Pc pc{std::make_unique<FakeClock>()};
  Console console{pc};
  Recorder recorder;
  std::unique_ptr<test_support::ScriptedFrontEnd> script;
};

TEST_F(ConsoleTest, LineFeedsGoOutAsCrLf) {
  console.write("a\nb\n");
  EXPECT_EQ(recorder.out, "a\r\nb\r\n");
  EXPECT_EQ(text(0, 0, 1), "a");
  EXPECT_EQ(text(1, 0, 1), "b");
  EXPECT_EQ(pc.video.cursor_col(), 0);
  EXPECT_EQ(with_crlf("x\n\ny"), "x\r\n\r\ny");
}

// The rectangle is rows 3 to 5 and columns 2 to 5, both ends included, so four cells of each row
// move up by one. A cell takes its attribute along: the reverse B cells land on row 3. The freed
// cells on row 5 are blank and normal although the current mode is reverse.
TEST_F(ConsoleTest, ScrollUpMovesOnlyTheRectangle) {
  console.write("\x1b[4;1HAAAAAAAAAA\x1b[5;1H\x1b[7mBBBBBBBBBB\x1b[0m\x1b[6;1HCCCCCCCCCC");
  console.write("\x1b[7;1H\x1b[7m");
  recorder.out.clear();
  console.scroll_up(3, 2, 5, 5);
  EXPECT_EQ(text(3, 0, 10), "AABBBBAAAA");
  EXPECT_EQ(text(4, 0, 10), "BBCCCCBBBB");
  EXPECT_EQ(text(5, 0, 10), "CC    CCCC");
  EXPECT_EQ(pc.video.cell(3, 2).attr, REVERSE_ATTR);
  EXPECT_EQ(pc.video.cell(3, 0).attr, NORMAL_ATTR);
  EXPECT_EQ(pc.video.cell(5, 2).attr, NORMAL_ATTR);
  // Cursor and video mode are as before.
  EXPECT_EQ(pc.video.cursor_row(), 6);
  EXPECT_EQ(pc.video.cursor_col(), 0);
  EXPECT_TRUE(console.reverse());
  // The redirected bytes redraw the rectangle and put the cursor back.
  EXPECT_EQ(recorder.out, "\x1b[4;3HBBBB\x1b[5;3H\x1b[0mCCCC\x1b[6;3H    \x1b[7m\x1b[7;1H");
}

// poll_key hands out a key without a character in two calls, but it also gives 0 when no key is
// queued. With the queue empty and no front end attached, wait_key throws RunEnd instead of
// waiting.
TEST_F(ConsoleTest, DirectInputGivesZeroThenTheScanCode) {
  pc.keys.push(key_for_char('a'));
  pc.keys.push(keys::DOWN);
  pc.keys.push(make_key(0, 0x82));  // a typed CP437 character
  EXPECT_EQ(console.poll_key(), 'a');
  EXPECT_EQ(console.poll_key(), 0);
  EXPECT_EQ(console.poll_key(), scan::DOWN);
  EXPECT_EQ(console.wait_key(), 0x82);
  EXPECT_EQ(console.poll_key(), 0);
  pc.keys.push(keys::F1);
  pc.keys.push(keys::ENTER);
  EXPECT_EQ(console.wait_key(), scan::F1);  // its 0 is passed over
  EXPECT_EQ(console.wait_key(), 13);
  EXPECT_THROW(console.wait_key(), RunEnd);
}

struct LineCase {
  std::string typed;
  const char* line;
  const char* echo;
};

class ReadLine : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLine, EditsAndEchoes) {
  keys(GetParam().typed);
  const auto line = console.read_line();
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, GetParam().line);
  EXPECT_EQ(recorder.out, GetParam().echo);
}

// Backspace takes back one character, 0x7F on an empty line echoes nothing, and Esc takes back the
// whole line with one \b \b for each character. In the last case 0x01 is dropped as well, and the
// length 6 is given because a C string would end at the 0. The literals are split where the next
// letter, such as c after \x1b, would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, ReadLine,
                         ::testing::Values(LineCase{"12\r", "12\n", "12\r\n"},
                                           LineCase{"ab\n", "ab\n", "ab\r\n"},
                                           LineCase{"ab\bc\r", "ac\n", "ab\b \bc\r\n"},
                                           LineCase{"\x7f"
                                                    "x\r",
                                                    "x\n", "x\r\n"},
                                           LineCase{"ab\x1b"
                                                    "c\r",
                                                    "c\n", "ab\b \b\b \bc\r\n"},
                                           LineCase{"\x82\r", "\x82\n", "\x82\r\n"},
                                           // A 0 and its scan code are skipped.
                                           LineCase{std::string("a\x01\x00\x48"
                                                                "b\r",
                                                                6),
                                                    "ab\n", "ab\r\n"}),
                         test_support::TypedName<&LineCase::typed>{});

// The ten characters read back are the six of the prompt, the three typed and one blank, which
// shows that the line end left no mark on the row.
TEST_F(ConsoleTest, ReadLineEchoesIntoVideoRam) {
  keys("ab\x82\r");
  console.write("\x1b[24;1HName? ");
  console.read_line();
  EXPECT_EQ(text(23, 0, 10), "Name? ab\x82 ");
  EXPECT_EQ(pc.video.cursor_row(), 24);
}

// A line cut off by the end of input comes back without \n, which tells it from a finished one.
// The next call has no value to give.
TEST_F(ConsoleTest, ReadLineAtTheEndOfInput) {
  keys("ab");
  EXPECT_EQ(console.read_line().value(), "ab");
  EXPECT_FALSE(console.read_line().has_value());
  EXPECT_THROW(console.wait_key(), RunEnd);
}

// The ten characters over the limit are dropped, but the Enter after them still counts, so the
// result is MAX_LINE + 1 characters long.
TEST_F(ConsoleTest, ReadLineStopsTakingCharactersAtTheLimit) {
  keys(std::string(MAX_LINE + 10, 'x') + "\r");
  EXPECT_EQ(console.read_line().value(), std::string(MAX_LINE, 'x') + "\n");
}

TEST_F(ConsoleTest, FinishEndsReverseVideoInTheRedirectedBytes) {
  console.finish();
  EXPECT_EQ(recorder.out, "");
  console.write("\x1b[7mx");
  console.finish();
  EXPECT_EQ(recorder.out, "\x1b[7mx\x1b[0m");
  EXPECT_FALSE(console.reverse());
}

struct RedirectedCase {
  std::string bytes;
  std::vector<KeyCode> keys;
};

class Redirected : public ::testing::TestWithParam<RedirectedCase> {};

// A 0 byte is held until the scan code after it arrives, so \0H becomes one key. Calling end after
// the last byte lets go of a 0 still held, as in x\0. An Esc byte starts no sequence here: \x1b[A
// is three keys.
TEST_P(Redirected, EachByteIsAKey) {
  RedirectedKeys r;
  std::vector<KeyCode> got;
  for (const char c : GetParam().bytes) r.add(static_cast<std::uint8_t>(c), got);
  r.end(got);
  EXPECT_EQ(got, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Redirected,
    ::testing::Values(RedirectedCase{"aZ\r", {key_for_char('a'), key_for_char('Z'), keys::ENTER}},
                      RedirectedCase{"\x1b[A", {keys::ESC, key_for_char('['), key_for_char('A')}},
                      RedirectedCase{"\x82", {make_key(0, 0x82)}},
                      RedirectedCase{std::string("\0Hx", 3), {make_key('H', 0), key_for_char('x')}},
                      RedirectedCase{std::string("x\0", 2), {key_for_char('x'), make_key(0, 0)}}),
    test_support::TypedName<&RedirectedCase::bytes>{});

}  // namespace
}  // namespace platform
