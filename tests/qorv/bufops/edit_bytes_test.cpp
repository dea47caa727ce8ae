// EDIT THE BUFFER: every key of the edit loop in each display mode, moves
// that wrap, values that are dropped, and memory mode on the screen itself.
#include "qorv/bufops/edit_bytes.hpp"

#include <gtest/gtest.h>

#include "platform/keyboard.hpp"
#include "tests/qorv/scripted_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
using platform::make_key;
namespace keys = platform::keys;

// Carries no character, so its low part is 0. The tests below use it to leave the edit loop,
// because in ASC mode Enter and Esc are stored as bytes 13 and 27 instead of ending anything.
const platform::KeyCode ALT_Q = make_key(platform::scan::ALT_Q, 0);

class EditBytes : public ScriptedQorvTest {
 protected:
  // Opens a view in the mode given and edits from `first` with the keys.
  void edit(DisplayMode mode, const char* first, const std::vector<platform::KeyCode>& keys) {
    // The view has to be open before its mode is written: views[1] is the view that CMD_EDIT then
    // works on. The keys passed in must themselves end the command, since nothing is added after
    // them.
    dispatch_command(ps, CMD_VIEW);
    ps.views[1].display_mode = mode;
    run(CMD_EDIT, join({text(first), {keys::ENTER}, keys}));
  }
  // The view line that shows the byte being edited (line 10, screen row 12).
  std::uint8_t edit_line_attr() const { return attr_at(12, 2); }
};

// The checks on the screen at the last key see it as it stood when Alt+Q was asked for, still
// editing; the plain attr_at and text_at see what is left after the command has returned.
TEST_F(EditBytes, TheEditedByteStandsOnTheMiddleLineInItsOwnAttribute) {
  set_work_byte(5, 65);
  dispatch_command(ps, CMD_VIEW);
  ps.views[1].display_mode = OCT;
  run(CMD_EDIT, join({text("5"), {keys::ENTER, ALT_Q}}));
  // The edited byte stands ten lines below the top, so position 5 needs top 5 - 10, which wraps to
  // 65531.
  EXPECT_EQ(ps.views[1].top_byte, 65531);
  EXPECT_EQ(text_at_last_key(2, 2, 6), " 65531");
  // Position, then the one value 65 in decimal, octal (101), hexadecimal (41) and as a character.
  EXPECT_EQ(text_at_last_key(12, 2, 26), "     5   65  101  41   A  ");
  EXPECT_EQ(cell_at_last_key(12, 2).attr, EDIT_ATTR);
  EXPECT_EQ(cell_at_last_key(11, 2).attr, ps.text_attr);
  EXPECT_EQ(text_at_last_key(11, 59, 3), "OCT");
  EXPECT_EQ(cell_at_last_key(11, 59).attr, ps.highlight_attr);
  EXPECT_EQ(text_at_last_key(13, 59, 5), "NEW: ");
  // Alt+Q: the line in the normal attribute again, the panel cleared.
  EXPECT_EQ(attr_at(12, 2), ps.text_attr);
  EXPECT_EQ(text_at(13, 59, 5), "     ");
}

struct KeyCase {
  const char* what;
  DisplayMode mode;
  std::vector<platform::KeyCode> keys;  // after EDIT BYTE 100; ends the command
  std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes;  // position, value afterwards
  // Differs from the last position stored, because a stored byte moves the edit on by one: a value
  // stored at 100 leaves 101 here.
  std::uint16_t last;  // the position being edited when the command ended
};

class EditKeys : public EditBytes, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, StoreWhatTheModeReadsAndMoveOn) {
  const KeyCase& c = GetParam();
  // Gives the bytes around 100 a value that no case types, so a dropped entry shows as 0xEE still
  // standing.
  for (std::uint16_t k = 95; k < 110; ++k) set_work_byte(k, 0xEE);
  edit(c.mode, "100", c.keys);
  for (const auto& [at, v] : c.bytes) EXPECT_EQ(work_byte(at), v) << c.what << " at " << at;
  // The sum is computed as int, so the cast brings it back into 0 to 65,535; top 91 plus 10 gives
  // 101.
  EXPECT_EQ(static_cast<std::uint16_t>(ps.views[1].top_byte + EDIT_LINE), c.last) << c.what;
  EXPECT_NE(edit_line_attr(), EDIT_ATTR) << c.what;  // drawn again in the normal attribute
}

const platform::KeyCode K0 = key_for_char('0'), K1 = key_for_char('1'), K2 = key_for_char('2'),
                        K3 = key_for_char('3'), K4 = key_for_char('4'), K5 = key_for_char('5'),
                        K6 = key_for_char('6'), K7 = key_for_char('7'), K8 = key_for_char('8'),
                        KA = key_for_char('A'), Kf = key_for_char('f');

// An accepted value moves on, a dropped one stays: DEC 255 is stored at 100, then 256 is dropped
// and 101 is still being edited. A refused digit leaves the rest of the field intact, so OCT 3, 8,
// 7, 7 reads as 377, which is 255. Two Ups from 100 reach 98, storing 1 there moves to 99, and
// Down returns to 100. Only the first case ends without Alt+Q: its second Enter meets an empty
// field.
INSTANTIATE_TEST_SUITE_P(
    Table, EditKeys,
    ::testing::Values(
        KeyCase{"hex 41 then Enter ends",
                HEX,
                {K4, K1, keys::ENTER, keys::ENTER},
                {{100, 0x41}, {101, 0xEE}},
                101},
        KeyCase{"hex lower case and a refused third digit",
                HEX,
                {Kf, Kf, K1, keys::ENTER, ALT_Q},
                {{100, 0xFF}},
                101},
        KeyCase{"dec 255 stored, 256 dropped",
                DEC,
                {K2, K5, K5, keys::ENTER, K2, K5, K6, keys::ENTER, ALT_Q},
                {{100, 255}, {101, 0xEE}},
                101},
        KeyCase{"oct 377 and an 8 refused",
                OCT,
                {K3, K8, K7, K7, keys::ENTER, ALT_Q},
                {{100, 255}},
                101},
        KeyCase{"oct 400 dropped", OCT, {K4, K0, K0, keys::ENTER, ALT_Q}, {{100, 0xEE}}, 100},
        KeyCase{"a key without a character starts an empty field",
                DEC,
                {keys::F1, K7, keys::ENTER, ALT_Q},
                {{100, 7}},
                101},
        KeyCase{"up and down move without storing",
                DEC,
                {keys::UP, keys::UP, K1, keys::ENTER, keys::DOWN, ALT_Q},
                {{98, 1}, {99, 0xEE}, {100, 0xEE}},
                100},
        KeyCase{"asc takes one key at once",
                ASC,
                {KA, keys::F1, keys::ESC, keys::ENTER, ALT_Q},
                {{100, 'A'}, {101, 0}, {102, 27}, {103, 13}},
                104},
        KeyCase{"asc: a character from outside ASCII",
                ASC,
                {make_key(0, 0x82), ALT_Q},
                {{100, 0x82}},
                101},
        KeyCase{"asc: an empty prefix waits for its key",
                ASC,
                {make_key(0, 0), KA, ALT_Q},
                {{100, 'A'}},
                101},
        KeyCase{"esc does not end a field",
                HEX,
                {K1, keys::ESC, K2, keys::ENTER, ALT_Q},
                {{100, 0x12}},
                101}),
    test_support::case_name<KeyCase>);

// Up from 0 wraps to 65535, and the top follows at 65535 - 10 = 65525. The 9 planted there shows
// that the line drawn belongs to that byte.
TEST_F(EditBytes, UpFromPosition0GoesTo65535) {
  set_work_byte(65535, 9);
  edit(DEC, "0", {keys::UP, ALT_Q});
  EXPECT_EQ(ps.views[1].top_byte, 65525);
  EXPECT_EQ(text_at(12, 2, 11), " 65535    9");
}

TEST_F(EditBytes, AnEmptyEntryEndsBeforeAnything) {
  dispatch_command(ps, CMD_VIEW);
  // A top that no edit has set: had the empty entry been read as position 0, the view would have
  // moved to 65526.
  ps.views[1].top_byte = 300;
  run(CMD_EDIT, {keys::ENTER});
  EXPECT_EQ(ps.views[1].top_byte, 300);
}

// The position is typed in decimal whatever the mode, while the value follows HEX: 51 is 81, the
// code of Q. Offset 3980 is even, and in text-mode memory the even bytes hold characters and the
// odd ones attributes, so the letter appears on the screen at once.
TEST_F(EditBytes, InMemoryModeTheScreenItselfChanges) {
  dispatch_command(ps, CMD_VIEW);
  run(CMD_CHANGE_BUFFER, join({text("B800"), {keys::ENTER}}));
  ps.views[1].display_mode = HEX;
  // Screen row 24, column 70 is byte (24 * 80 + 70) * 2 of segment B800.
  run(CMD_EDIT, join({text("3980"), {keys::ENTER}, text("51"), {keys::ENTER}, {ALT_Q}}));
  EXPECT_EQ(char_at(24, 70), 'Q');
}

}  // namespace
}  // namespace qorv::testing
