// Typed numbers and words: conversions, what stays pending for the next
// entry, and fields that keep their value when nothing converts.
#include <gtest/gtest.h>

#include "qorv3/terminal_io.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// One row of the table. The \r in `typed` is the Enter key and turns up as "\n" in the line
// buffer, which is why `pending` ends in a newline. A row in which nothing converts expects the
// 777 the field began with.
struct NumberCase {
  const char* typed;
  NumberFormat format;
  std::int16_t expected;  // the field starts at 777
  const char* pending;    // what is left of the line afterwards
};

// Serves TEST_P and TEST_F alike. Only the TEST_P body may call GetParam(): gtest sets no
// parameter for the TEST_F tests and aborts on the call.
class EnterNumber : public Qorv3Test, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(EnterNumber, ConvertsAndLeavesTheRestPending) {
  const NumberCase& c = GetParam();
  console.type(c.typed);
  std::int16_t field = 777;
  enter_number(s, c.format, field);
  EXPECT_EQ(field, c.expected);
  EXPECT_EQ(s.line_input.rest(), c.pending);
}

// Results wrap to 16 bits: 65537 - 65536 gives 1, and 40000 - 65536 gives -25536. Empty lines and
// leading blanks are skipped, so "\r\r 9\r" gets its 9 from the third line. Conversion stops at
// the first character that is no digit of the base, such as the 8 in octal 78, which stays
// pending. In "-x" the sign is used up before the x is dropped, so just the newline is left.
INSTANTIATE_TEST_SUITE_P(
    Table, EnterNumber,
    ::testing::Values(NumberCase{"42\r", NumberFormat::DEC, 42, "\n"},
                      NumberCase{"  -17\r", NumberFormat::DEC, -17, "\n"},
                      NumberCase{"+5x\r", NumberFormat::DEC, 5, "x\n"},
                      NumberCase{"\r\r 9\r", NumberFormat::DEC, 9, "\n"},
                      NumberCase{"65537\r", NumberFormat::DEC, 1, "\n"},
                      NumberCase{"40000\r", NumberFormat::DEC, -25536, "\n"},
                      NumberCase{"12 34\r", NumberFormat::DEC, 12, " 34\n"},
                      NumberCase{"ff\r", NumberFormat::HEX, 255, "\n"},
                      NumberCase{"0x1B\r", NumberFormat::HEX, 27, "\n"},
                      NumberCase{"A7g\r", NumberFormat::HEX, 0xA7, "g\n"},
                      NumberCase{"17\r", NumberFormat::OCT, 15, "\n"},
                      NumberCase{"78\r", NumberFormat::OCT, 7, "8\n"},
                      // Nothing converts: the field stays, one character is dropped.
                      NumberCase{"abc\r", NumberFormat::DEC, 777, "bc\n"},
                      NumberCase{"-x\r", NumberFormat::DEC, 777, "\n"},
                      NumberCase{"9\r", NumberFormat::OCT, 777, "\n"},
                      NumberCase{"g\r", NumberFormat::HEX, 777, "\n"}),
    test_support::TypedName<&NumberCase::typed>{});

// The first entry reads the line, fails on the a and drops it, which leaves "bc\n". The second
// finds that text still pending, so it asks the console for nothing and uses up the b in the same
// way.
TEST_F(EnterNumber, PendingLettersFailTheNextEntryWithoutANewLine) {
  console.type("abc\r");
  std::int16_t a = 5;
  std::int16_t b = 6;
  enter_number(s, NumberFormat::DEC, a);
  enter_number(s, NumberFormat::DEC, b);  // fails on the b; no line is read
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(s.line_input.rest(), "c\n");
  EXPECT_TRUE(console.bytes_used_up());
}

// wait_key() goes past the line buffer: it returns the K although " 34\n" is still waiting. The
// second entry then takes its 34 from that rest, with no more typing.
TEST_F(EnterNumber, DirectKeysDoNotSeeThePendingLine) {
  console.type("12 34\rK");
  std::int16_t a = 0;
  enter_number(s, NumberFormat::DEC, a);
  EXPECT_EQ(wait_key(s), 'K');
  std::int16_t b = 0;
  enter_number(s, NumberFormat::DEC, b);
  EXPECT_EQ(b, 34);
}

// Nothing is typed and the input has ended, so the entry has to return with the field untouched
// instead of waiting for a line.
TEST_F(EnterNumber, EndOfInputKeepsTheField) {
  console.end_input_after_script();
  std::int16_t a = 3;
  enter_number(s, NumberFormat::DEC, a);
  EXPECT_EQ(a, 3);
}

TEST_F(EnterNumber, EchoesTheTypedLine) {
  console.type("123\r");
  std::int16_t a = 0;
  move_cursor(s, 24, 1);
  print(s, "Edit byte #? ");
  enter_number(s, NumberFormat::DEC, a);
  EXPECT_EQ(trimmed(24), "Edit byte #? 123");
  // Enter is echoed as well and takes the cursor from row 24 to row 25.
  EXPECT_EQ(cursor_row(), 25);
}

// For ASC one key is the value, with no Enter after it, so \r itself gives 13. The other types
// read a line in their own base: hex c8 is 12*16 + 8 and octal 310 is 3*64 + 1*8, both 200.
TEST_F(EnterNumber, ValueFollowsTheInputType) {
  struct Case {
    InputType type;
    const char* typed;
    std::int16_t value;
  };
  const Case cases[] = {{InputType::DEC, "200\r", 200},
                        {InputType::HEX, "c8\r", 200},
                        {InputType::OCT, "310\r", 200},
                        {InputType::ASC, "\r", 13},
                        {InputType::ASC, "q", 'q'}};
  for (const Case& c : cases) {
    console.type(c.typed);
    s.input_type = c.type;
    enter_value(s);
    EXPECT_EQ(s.entry_value, c.value) << c.typed;
    // Drops the newline a numeric case leaves pending, so that no case depends on the one before
    // it.
    s.line_input = LineInput{};
  }
  EXPECT_TRUE(console.bytes_used_up());
}

// A width of 0 means no limit: the 20 characters of "abcdefghijklmnop.bin" come back whole, while
// width 15 cuts a 17-letter word and leaves "PQ" pending.
struct WordCase {
  const char* typed;
  std::size_t width;
  bool converted;
  const char* word;
  const char* pending;
};

class ScanWord : public Qorv3Test, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ScanWord, TakesOneWordOfAtMostWidth) {
  const WordCase& c = GetParam();
  console.type(c.typed);
  // The row with an empty script needs a real end of input, which makes scan_word() return false
  // and leave "old" in place.
  console.end_input_after_script();
  std::string w = "old";
  EXPECT_EQ(scan_word(s.line_input, dos_console, c.width, w), c.converted);
  EXPECT_EQ(w, c.word);
  EXPECT_EQ(s.line_input.rest(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanWord,
    ::testing::Values(WordCase{"A:FILE.TXT\r", 15, true, "A:FILE.TXT", "\n"},
                      WordCase{"\r\r  name rest\r", 15, true, "name", " rest\n"},
                      WordCase{"ABCDEFGHIJKLMNOPQ\r", 15, true, "ABCDEFGHIJKLMNO", "PQ\n"},
                      WordCase{"", 15, false, "old", ""},
                      WordCase{"abcdefghijklmnop.bin Y R\r", 0, true, "abcdefghijklmnop.bin",
                               " Y R\n"},
                      WordCase{"/a/b\r", 0, true, "/a/b", "\n"}),
    test_support::TypedName<&WordCase::typed>{});

struct CountCase {
  const char* typed;
  bool converted;
  std::int64_t value;
  const char* pending;
};

class ScanCount : public Qorv3Test, public ::testing::WithParamInterface<CountCase> {};

// "%4d": at most four typed characters, the sign among them.
TEST_P(ScanCount, TakesAtMostFourCharacters) {
  const CountCase& c = GetParam();
  console.type(c.typed);
  // A start value that no converting row expects, so the "x5" row shows that a failed scan leaves
  // the variable alone.
  std::int64_t v = -99;
  EXPECT_EQ(scan_number(s.line_input, dos_console, 10, 4, v), c.converted);
  EXPECT_EQ(v, c.value);
  EXPECT_EQ(s.line_input.rest(), c.pending);
}

// The sign uses one of the four places: "+1234" gives 123 and leaves the 4. In "x5" the x stays
// pending, whereas enter_number() drops the character it fails on.
INSTANTIATE_TEST_SUITE_P(Table, ScanCount,
                         ::testing::Values(CountCase{"12345\r", true, 1234, "5\n"},
                                           CountCase{"-123\r", true, -123, "\n"},
                                           CountCase{"+1234\r", true, 123, "4\n"},
                                           CountCase{"  50\r", true, 50, "\n"},
                                           CountCase{"x5\r", false, -99, "x5\n"}),
                         test_support::TypedName<&CountCase::typed>{});

}  // namespace
}  // namespace qorv3::test
