// FILL: the value typed in the view's display mode and its limits, the one
// key of ASC mode, and runs past position 65,535, on the work buffer and in
// memory mode.
#include <gtest/gtest.h>

#include <optional>

#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
using platform::make_key;
namespace keys = platform::keys;

struct ValueCase {
  const char* what;
  DisplayMode mode;
  std::vector<platform::KeyCode> value;  // the keys after "FILL WITH: "
  std::optional<std::uint8_t> fill;      // nothing: the operation is abandoned
  // One for each key the field refuses. A value that fits the field but exceeds 255 is dropped
  // without a beep.
  int beeps = 0;
};

// A "\r" in the string becomes the Enter key. The cast keeps characters above 127 from turning
// negative where char is signed.
std::vector<platform::KeyCode> typed(std::string_view s) {
  std::vector<platform::KeyCode> k;
  for (char c : s) k.push_back(key_for_char(static_cast<std::uint8_t>(c)));
  return k;
}

// The name FILL shows for each display mode.
const char* const MODE_NAMES[] = {"", "DEC", "OCT", "HEX", "ASC"};

class Fill : public BufopsTest {};

TEST_P(Fill, TakesTheValueInTheViewsModeUpTo255) {
  // Refused keys are skipped and the rest still counts: DEC "1f2" gives 12 with one beep, and OCT
  // "1892" gives octal 12, written 012 here, with two. In ASC mode 0xC1 loses its top bit and
  // becomes 0x41.
  const ValueCase cases[] = {
      {"DEC 255", DEC, typed("255\r"), 255},
      {"DEC 256 is too large", DEC, typed("256\r"), std::nullopt},
      {"DEC 300 is too large", DEC, typed("300\r"), std::nullopt},
      {"DEC takes three digits", DEC, typed("1234\r"), 123, 1},
      {"DEC refuses hexadecimal digits", DEC, typed("1f2\r"), 12, 1},
      {"DEC empty field", DEC, typed("\r"), std::nullopt},
      {"OCT 377", OCT, typed("377\r"), 255},
      {"OCT 400 is too large", OCT, typed("400\r"), std::nullopt},
      {"OCT refuses 8 and 9", OCT, typed("1892\r"), 012, 2},
      {"HEX ff", HEX, typed("ff\r"), 255},
      {"HEX FF", HEX, typed("FF\r"), 255},
      {"HEX takes two digits", HEX, typed("abc\r"), 0xAB, 1},
      {"HEX one digit", HEX, typed("7\r"), 7},
      {"HEX empty field", HEX, typed("\r"), std::nullopt},
      {"ASC letter", ASC, typed("A"), 'A'},
      {"ASC Enter", ASC, {keys::ENTER}, 13},
      {"ASC F1 has no character", ASC, {keys::F1}, 0},
      {"ASC Esc", ASC, {keys::ESC}, 27},
      {"ASC digit without Enter", ASC, typed("7"), '7'},
      {"ASC keeps seven bits", ASC, {make_key(0, 0xC1)}, 0x41},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No case fills with 0xEE, so the run and its neighbours show whether they were written.
    set_range(Range(BUFFER_BYTES, 0xEE));
    ps.views[1].display_mode = c.mode;
    // Neither the start of the run nor 0, so an abandoned fill can be told from one that moved the
    // view.
    ps.views[1].top_byte = 9;
    // The count runs on through all the cases, so each one compares against its own starting
    // point.
    const int beeps = pc.beeps();
    // The value is appended as key codes rather than text, because F1 and the 0xC1 key cannot be
    // written in the typed string.
    std::vector<platform::KeyCode> k = typed("f100\r5\r");
    k.insert(k.end(), c.value.begin(), c.value.end());
    operate(k);
    EXPECT_EQ(pc.beeps() - beeps, c.beeps);
    EXPECT_EQ(panel_row_at_last_key(9), MODE_NAMES[mode_code(c.mode)]);
    EXPECT_EQ(cell_at_last_key(11, 59).attr, ps.highlight_attr);
    EXPECT_EQ(text_at_last_key(12, 59, 11), "FILL WITH: ");
    // The run is 100 to 104; these are the bytes directly before and after it.
    EXPECT_EQ(byte(99), 0xEE);
    EXPECT_EQ(byte(105), 0xEE);
    // Tests whether a value is expected, not whether it is nonzero: F1 in ASC mode must fill with
    // 0.
    if (c.fill) {
      EXPECT_EQ(bytes(100, 5), std::vector<std::uint8_t>(5, *c.fill));
      EXPECT_EQ(top(), 100);
      EXPECT_EQ(shown_offset(0), 100);
    } else {
      EXPECT_EQ(bytes(100, 5), std::vector<std::uint8_t>(5, 0xEE));
      EXPECT_EQ(top(), 9);
    }
    EXPECT_TRUE(panel_clear());
  }
}

TEST_P(Fill, CoversItsRunAndNothingElse) {
  struct Case {
    const char* what;
    const char* typed;  // START BYTE and # OF BYTES
    std::uint16_t start;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"past the end", "65530\r10\r", 65530, 10},
      {"count typed as 70,000", "0\r70000\r", 0, 4464},
      {"start typed as 70,000", "70000\r3\r", 4464, 3},
      {"all but one byte", "1\r65535\r", 1, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_range(Range(BUFFER_BYTES, 0));
    // No Enter follows the Z, since the view is in ASC mode and takes the value from a single key.
    operate(std::string("f") + c.typed + "Z");
    Range want(BUFFER_BYTES, 0);
    // The cast wraps the position: start 65530 with count 10 covers 65530 to 65535 and then 0 to
    // 3. Entries typed as 70,000 stand for 70,000 - 65,536 = 4464.
    for (std::uint32_t k = 0; k < c.count; ++k) want[std::uint16_t(c.start + k)] = 'Z';
    EXPECT_TRUE(same_range(want, range()));
    EXPECT_EQ(top(), c.start);
  }
}

TEST_P(Fill, AnEmptyEntryOrACountOf0AsksForNoValue) {
  for (const char* keys : {"f\r", "f5\r\r", "f5\r0\r"}) {
    SCOPED_TRACE(keys);
    operate(keys);
    EXPECT_EQ(bytes(0, 10), std::vector<std::uint8_t>(10, 0));
    // Panel row 10 is screen row 12, where FILL WITH: would stand. The scripts hold no key for a
    // value either.
    EXPECT_TRUE(panel_row_at_last_key(10).empty());
    EXPECT_TRUE(panel_clear());
  }
}

TEST_P(Fill, NewModeMakesTheFillValueHexadecimalForThatViewOnly) {
  operate("nh");  // the left view, now HEX
  EXPECT_EQ(ps.views[1].display_mode, HEX);
  // The Enter matters: in HEX mode both digits form one value, whereas ASC would have taken the
  // first f alone, as the last step does in the right view.
  operate("f0\r1\rff\r");
  EXPECT_EQ(byte(0), 0xFF);
  dispatch_command(ps, CMD_VIEW);  // the right view keeps ASC
  ASSERT_EQ(ps.active_view, 2);
  operate("f1\r1\rf");
  EXPECT_EQ(byte(1), 'f');
}

INSTANTIATE_TEST_SUITE_P(On, Fill, ::testing::Values(Where::BUFFER, Where::MEMORY), where_name);

}  // namespace
}  // namespace qorv::testing
