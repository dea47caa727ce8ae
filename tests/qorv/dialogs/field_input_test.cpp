// The field editor in a 10 x 3 window whose interior starts at screen row 6,
// column 11. Fields start after a seven-character label on interior row 0,
// so three columns are left before the right edge.
#include "qorv/dialogs/field_input.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "qorv/dialogs/prompts.hpp"
#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

using platform::make_key;
namespace keys = platform::keys;

// The trailing space counts, so the label fills interior columns 0 to 6 and a field written after
// it starts at column 7, with 10 - 7 = 3 columns to show itself in.
constexpr std::string_view LABEL = "LABEL: ";

// Keys are queued first and the field is run afterwards, since wn_getz returns only when the field
// has ended. A test that must look at the screen between two keys hands a check to at_next_wait,
// which runs once the queued keys are used up and then supplies the next key.
class FieldInputTest : public testing::QorvTest {
 protected:
  Window w = wn_open(ps.kit, 5, 10, 10, 3, 0x17, 0x71);
  std::array<char, 80> text{};

  // Writing the label also leaves the window's cursor at column 7, which is where wn_getz begins.
  // A test that runs several fields has to put the cursor back there itself.
  FieldInputTest() { wn_puts(w, 0, 0, LABEL); }

  // Clearing the whole array first supplies the terminator, so s must be shorter than the 80
  // characters of text.
  void set_text(std::string_view s) {
    text.fill(0);
    s.copy(text.data(), s.size());
  }
  // Reads up to the first zero character, so leftovers behind the terminator do not count.
  std::string stored() const { return text.data(); }
  // What the field shows on interior row 0, right of the label.
  std::string shown() const { return text_at(6, 11 + 7, 3); }
  // Runs the field over the keys queued so far, then Enter.
  char* edit(int mode, std::string_view charset, int max_len) {
    // Enter goes behind the keys already queued, so a test queues its own keys before calling
    // edit.
    press({keys::ENTER});
    return wn_getz(ps.kit, w, text, mode, charset, max_len);
  }
};

struct ModeCase {
  int mode;
  std::string_view charset;
  const char* typed;
  const char* stored;
  int beeps;
};

TEST_F(FieldInputTest, EachModeTakesItsCharactersAndRingsForTheRest) {
  // Refused characters ring once each: mode 2 on "+1-2.a" keeps "+1-2" and rings for "." and "a".
  // Mode 6 takes just what its charset lists, so an empty charset refuses everything, as do the
  // modes 0 and 8. In mode 1 the character 0x82 is masked to 0x02, a control character, which is
  // ignored without a bell.
  const ModeCase cases[] = {
      {1, "", "aZ9 ~!", "aZ9 ~!", 0},
      {2, "", "+1-2.a", "+1-2", 2},
      {3, "", "+1-2.a", "+1-2.", 1},
      {4, "", "aB1z", "aBz", 1},
      {5, "", "aB1z", "ABZ", 1},
      {6, "01234567", "1289", "12", 2},
      {6, HEX_DIGITS, "fF0g", "fF0", 1},
      {6, "", "1", "", 1},
      {0, "", "a1", "", 2},
      {7, "", "a\x82~\xE4", "a\x82~\xE4", 0},  // a name keeps the PC's characters
      {1, "", "a\x82", "a", 0},                // other fields take 7 bits
      {8, "", "a1", "", 2},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " typed " << c.typed);
    // The old text must be gone from every result, including the cases that store nothing.
    set_text("OLD");
    // The Enter of the case before moved the cursor to the next row, so each case puts it back
    // behind the label.
    wn_locate(w, 0, 7);
    // The bell counter runs on through all cases, so each one compares the difference.
    const int beeps = pc.beeps();
    type(c.typed);
    EXPECT_EQ(edit(c.mode, c.charset, 20), text.data());
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(pc.beeps() - beeps, c.beeps);
    // Refused characters have to be taken from the queue too, otherwise they would reach the next
    // case.
    EXPECT_TRUE(pc.keys.empty());
  }
}

TEST_F(FieldInputTest, UpperCaseModeShowsWhatItStores) {
  type("ab");
  edit(5, "", 5);
  EXPECT_EQ(stored(), "AB");
  EXPECT_EQ(shown(), "AB ");
}

TEST_F(FieldInputTest, EnterEndsTheFieldAtTheStartOfTheNextRow) {
  type("12");
  edit(1, "", 5);
  // csr_row and csr_col count from 1 while wn_locate counts from 0, so (2, 1) is interior row 1,
  // column 0.
  EXPECT_EQ(w->csr_row, 2);
  EXPECT_EQ(w->csr_col, 1);
}

// Esc is among these keys: it neither cancels the field nor clears it. The keys stand between "12"
// and "3", so a change to the text, the cursor or the bell by one of them would show in the
// result.
TEST_F(FieldInputTest, KeysWithoutAPrintableCharacterChangeNothing) {
  type("12");
  press({keys::ESC, keys::TAB, keys::LEFT, keys::RIGHT, keys::UP, keys::HOME, keys::F1, keys::ALT_G,
         make_key(30, 1) /* Ctrl-A */});
  type("3");
  const int beeps = pc.beeps();
  edit(6, DEC_DIGITS, 5);
  EXPECT_EQ(stored(), "123");
  EXPECT_EQ(shown(), "123");
  EXPECT_EQ(pc.beeps(), beeps);
}

TEST_F(FieldInputTest, CharactersAreMaskedToSevenBits) {
  // The charset holds digits only, so the character passes only if it is masked before it is
  // looked up.
  press({make_key(0, 0xB1)});  // 0xB1 & 0x7F is "1"
  edit(6, DEC_DIGITS, 5);
  EXPECT_EQ(stored(), "1");
}

// The first Backspace meets an empty field and stays silent, unlike Del. Then "12" loses its 2 and
// takes the 3, which gives "13" with the third column blank again.
TEST_F(FieldInputTest, BackspaceRemovesTheLastCharacterAndNothingOnAnEmptyField) {
  press({keys::BACKSPACE});
  type("12");
  press({keys::BACKSPACE});
  type("3");
  const int beeps = pc.beeps();
  edit(6, DEC_DIGITS, 5);
  EXPECT_EQ(stored(), "13");
  EXPECT_EQ(shown(), "13 ");
  EXPECT_EQ(pc.beeps(), beeps);
}

TEST_F(FieldInputTest, DelErasesTheWholeFieldAndRingsOnAnEmptyOne) {
  // The Del key, and the character 127 as some keyboards send it.
  for (const platform::KeyCode del : {keys::DEL, make_key(14, 127)}) {
    set_text("");
    wn_locate(w, 0, 7);
    const int beeps = pc.beeps();
    type("123");
    press({del});
    // This check runs after the first Del has emptied the field without a bell. The second Del,
    // given here, is the one that rings.
    at_next_wait(
        [&] {
          EXPECT_EQ(shown(), "   ");
          EXPECT_EQ(pc.beeps(), beeps);
        },
        del);  // now on an empty field: the bell
    at_next_wait([&] { EXPECT_EQ(pc.beeps(), beeps + 1); }, keys::ENTER);
    wn_getz(ps.kit, w, text, 6, DEC_DIGITS, 5);
    EXPECT_EQ(stored(), "");
    // Shows that both checks really ran; a field that ended early would have skipped them without
    // failing.
    EXPECT_EQ(waits_left(), 0u);
  }
}

TEST_F(FieldInputTest, MaximumLengthRingsForEveryFurtherCharacter) {
  struct Case {
    int max_len;
    const char* typed;
    const char* stored;
    int beeps;
  };
  // With a maximum of 3, "12345" stores "123" and rings for the 4 and the 5. A maximum of 0 is a
  // valid field that takes no character at all.
  for (const Case& c : {Case{0, "1", "", 1}, Case{2, "123", "12", 1}, Case{3, "12345", "123", 2}}) {
    set_text("");
    wn_locate(w, 0, 7);
    const int beeps = pc.beeps();
    type(c.typed);
    edit(6, DEC_DIGITS, c.max_len);
    EXPECT_EQ(stored(), c.stored) << c.max_len;
    EXPECT_EQ(pc.beeps() - beeps, c.beeps) << c.max_len;
  }
}

TEST_F(FieldInputTest, PositiveMaximumStartsEmpty) {
  set_text("OLD");
  type("ab");
  edit(1, "", 5);
  EXPECT_EQ(stored(), "ab");
}

// The size of a negative maximum is the limit, here 8, and the text already there counts towards
// it. The first 9 is therefore refused with a bell; Backspace then removes the 8 and the second 9
// takes its place.
TEST_F(FieldInputTest, NegativeMaximumGoesOnAfterTheText) {
  set_text("12345678");
  // Besides showing the value, this leaves the cursor behind it, where the field goes on.
  wn_puts(w, 1, 0, "12345678");  // the caller shows the value
  type("9");
  press({keys::BACKSPACE});
  type("9");
  edit(6, DEC_DIGITS, -8);
  EXPECT_EQ(stored(), "12345679");
  EXPECT_EQ(pc.beeps(), 1);
  EXPECT_EQ(text_at(7, 11, 10), "12345679  ");
}

// The limit is 4 but the text has 6 characters, and it is not cut down. The 7 is refused, three
// Backspaces leave "123", and only now is there room for the 9.
TEST_F(FieldInputTest, NegativeMaximumBelowTheTextsLengthKeepsTheText) {
  set_text("123456");
  wn_puts(w, 1, 0, "123456");
  type("7");
  press({keys::BACKSPACE, keys::BACKSPACE, keys::BACKSPACE});
  type("9");
  edit(6, DEC_DIGITS, -4);
  EXPECT_EQ(stored(), "1239");
  EXPECT_EQ(pc.beeps(), 1);
}

TEST_F(FieldInputTest, NegativeModeTakesTheFirstKeyFromTheText) {
  struct Case {
    int mode;
    char first;
    const char* typed;
    const char* stored;
    int beeps;
  };
  // The size of a negative mode selects the rules and text[0] is handled as if it had been typed.
  // The mode -5 case also shows that mode 5 pays no heed to the charset, since q and r pass
  // although only digits are given.
  for (const Case& c : {
           Case{-6, '7', "8", "78", 0},
           Case{-6, 'x', "5", "5", 1},   // the first key is refused like a typed one
           Case{-5, 'q', "r", "QR", 0},  // the mode's own rules apply to it
           Case{-6, 0, "4", "4", 0},     // a zero first key is no key
       }) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " first " << int(c.first));
    set_text("");
    text[0] = c.first;
    // If the old text were kept, this 9 would turn up in the stored result.
    text[1] = '9';  // the field starts empty
    wn_locate(w, 0, 7);
    const int beeps = pc.beeps();
    type(c.typed);
    edit(c.mode, DEC_DIGITS, 5);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(pc.beeps() - beeps, c.beeps);
  }
}

TEST_F(FieldInputTest, NegativeModeWithEnterAsFirstKeyReadsNoKey) {
  text[0] = 13;
  // Calls wn_getz directly because edit would queue an Enter, and here the 13 in the text must end
  // the field with no key queued at all.
  EXPECT_EQ(wn_getz(ps.kit, w, text, -6, DEC_DIGITS, 3), text.data());
  EXPECT_EQ(stored(), "");
}

// The 7 is taken as a key and not also kept as text, or it would be stored twice. The limit is 3,
// so 7, 1 and 2 fit and the 3 rings.
TEST_F(FieldInputTest, NegativeModeWithNegativeMaximumUsesItsSize) {
  text[0] = '7';
  type("123");
  edit(-6, DEC_DIGITS, -3);
  EXPECT_EQ(stored(), "712");
  EXPECT_EQ(pc.beeps(), 1);
}

// Of "abcdef" the columns show a, b and c, while d, e and f are only stored. Three Backspaces
// remove the hidden ones, the fourth removes the c and blanks its column. X then fills that column
// and Y is stored out of sight, which gives "abXY" with "abX" on the screen.
TEST_F(FieldInputTest, FieldAtTheRightEdgeStoresWithoutShowing) {
  type("abcdef");
  at_next_wait(
      [&] {
        EXPECT_EQ(shown(), "abc");
        EXPECT_EQ(w->csr_col, 11);  // just past the last interior column
      },
      keys::BACKSPACE);
  // Removing characters that were never shown leaves the screen as it is.
  at_next_wait([] {}, keys::BACKSPACE);
  at_next_wait([] {}, keys::BACKSPACE);
  at_next_wait([&] { EXPECT_EQ(shown(), "abc"); }, keys::BACKSPACE);
  at_next_wait([&] { EXPECT_EQ(shown(), "ab "); }, platform::key_for_char('X'));
  at_next_wait([] {}, platform::key_for_char('Y'));
  at_next_wait([] {}, keys::ENTER);
  wn_getz(ps.kit, w, text, 1, "", 10);
  EXPECT_EQ(stored(), "abXY");
  EXPECT_EQ(shown(), "abX");
  EXPECT_EQ(pc.beeps(), 0);
}

// Here the hidden part comes from the caller's text and not from typing, so the field has to work
// out from the text's length that 4, 5 and 6 are not shown. Three Backspaces remove them without
// touching the screen and the fourth blanks the 3.
TEST_F(FieldInputTest, EditedTextThatRunsPastTheEdgeBackspacesFromItsHiddenEnd) {
  set_text("123456");
  wn_puts(w, 0, 7, "123456");  // shows "123"; the cursor is left past the edge
  press({keys::BACKSPACE, keys::BACKSPACE, keys::BACKSPACE});
  at_next_wait([&] { EXPECT_EQ(shown(), "123"); }, keys::BACKSPACE);
  at_next_wait([&] { EXPECT_EQ(shown(), "12 "); }, platform::key_for_char('9'));
  at_next_wait([] {}, keys::ENTER);
  wn_getz(ps.kit, w, text, 6, DEC_DIGITS, -8);
  EXPECT_EQ(stored(), "129");
  EXPECT_EQ(shown(), "129");
}

TEST_F(FieldInputTest, DelOnAFieldPastTheEdgeClearsWhatIsShown) {
  type("abcdef");
  press({keys::DEL});
  at_next_wait(
      [&] {
        EXPECT_EQ(shown(), "   ");
        // csr_col 8 is interior column 7, counted from 1.
        EXPECT_EQ(w->csr_col, 8);  // back where the field began
      },
      keys::ENTER);
  wn_getz(ps.kit, w, text, 1, "", 10);
  EXPECT_EQ(stored(), "");
}

// The span covers 4 of the 8 characters, so 3 can be stored beside the terminator whatever the
// maximum of 50 allows; d, e and f ring. The # marks behind the span must survive.
TEST_F(FieldInputTest, NeverWritesPastTheCallersBuffer) {
  std::array<char, 8> buffer;
  buffer.fill('#');
  const std::span<char> field(buffer.data(), 4);
  type("abcdef");
  press({keys::ENTER});
  EXPECT_EQ(wn_getz(ps.kit, w, field, 1, "", 50), buffer.data());
  // The length is given because the expected text contains a zero character, at which a plain
  // literal would end.
  EXPECT_EQ(std::string(buffer.data(), 8), std::string("abc\0####", 8));
  EXPECT_EQ(pc.beeps(), 3);
}

// The span holds no terminator, so the search for the text's end must stop at the span's own end.
// The terminator then replaces the d, and with "abc" filling the field the x rings.
TEST_F(FieldInputTest, NegativeMaximumOnAnUnterminatedBufferKeepsWhatFits) {
  std::array<char, 6> buffer{'a', 'b', 'c', 'd', '#', '#'};
  const std::span<char> field(buffer.data(), 4);
  type("x");
  press({keys::ENTER});
  wn_getz(ps.kit, w, field, 1, "", -50);
  EXPECT_EQ(std::string(buffer.data(), 6), std::string("abc\0##", 6));
  EXPECT_EQ(pc.beeps(), 1);
}

TEST_F(FieldInputTest, EmptyBufferTakesNoField) {
  type("1");
  EXPECT_EQ(wn_getz(ps.kit, w, std::span<char>(), 1, "", 5), nullptr);
  // The key is still queued, so the call gave up before reading anything.
  EXPECT_EQ(pc.keys.size(), 1u);
}

// A positive maximum normally empties the text, so the window has to be raised before the text is
// touched. The null result tells the caller that no field was run.
TEST_F(FieldInputTest, WindowThatCannotBeRaisedLeavesTheTextAlone) {
  set_text("KEEP");
  wn_close(ps.kit, w);
  type("1");
  EXPECT_EQ(wn_getz(ps.kit, w, text, 1, "", 5), nullptr);
  EXPECT_EQ(stored(), "KEEP");
  EXPECT_EQ(pc.keys.size(), 1u);
}

TEST_F(FieldInputTest, FieldRaisesItsWindowAboveOthers) {
  // With its frame at row 4, column 9, the interior of this window lies exactly over the frame and
  // interior of the field's window. The label can be read again only if the field raised its own
  // window.
  Window cover = wn_open(ps.kit, 4, 9, 12, 5, 0x17, 0x71);
  ASSERT_NE(cover, nullptr);
  type("42");
  edit(6, DEC_DIGITS, 5);
  EXPECT_EQ(shown(), "42 ");
  EXPECT_EQ(text_at(6, 11, 7), "LABEL: ");
}

}  // namespace
}  // namespace qorv
