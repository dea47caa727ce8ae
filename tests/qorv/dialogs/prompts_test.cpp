// The numeric prompts in the command panel after start-up. The panel's
// interior starts at screen row 2, column 58; the label "START BYTE: " fills
// columns 58 to 69, so the digits begin at column 70.
#include "qorv/dialogs/prompts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "qorv/screen/window_kit.hpp"
#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

namespace keys = platform::keys;

// Runs the decimal and hex prompts on queued keys and checks the returned value, entry_given, the
// text left in entry_text and the number of beeps. The keys have to be queued before the prompt is
// called, since it reads them until Enter. Each table case clears the panel and writes the label
// again, so the digits start at the same column. The digit sets of mode_charset are checked
// separately, without a prompt.
class PromptTest : public testing::StartedQorvTest {
 protected:
  void label() { wn_puts(ps.command_panel, 0, 0, "START BYTE: "); }
  std::string entry() const { return ps.entry_text.data(); }
};

struct PromptCase {
  const char* typed;
  std::uint16_t value;
  std::uint16_t given;
  const char* entry;
  int beeps;
};

// entry_given tells an empty entry from a typed 0, as both return 0. A sixth digit or a character
// outside the digit set is dropped with a beep, so 1a-2 beeps twice and leaves 12.
TEST_F(PromptTest, DecimalPromptTakesUpToFiveDigits) {
  const PromptCase cases[] = {
      {"12", 12, 1, "12", 0},
      {"", 0, 0, "", 0},
      {"0", 0, 1, "0", 0},
      {"99999", 34463, 1, "99999", 0},
      {"123456", 12345, 1, "12345", 1},
      {"1a-2", 12, 1, "12", 2},
      {"65535", 65535, 1, "65535", 0},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.typed);
    wn_clr(ps.command_panel);
    label();
    // The beep counter runs on from case to case, so only the difference is compared.
    const int beeps = pc.beeps();
    type(c.typed);
    press({keys::ENTER});
    EXPECT_EQ(prompt_decimal(ps), c.value);
    EXPECT_EQ(ps.entry_given, c.given);
    EXPECT_EQ(entry(), c.entry);
    EXPECT_EQ(pc.beeps() - beeps, c.beeps);
  }
}

TEST_F(PromptTest, DigitsAppearRightOfTheLabel) {
  label();
  type("12");
  press({keys::ENTER});
  prompt_decimal(ps);
  EXPECT_EQ(text_at(2, 58, 16), "START BYTE: 12  ");
  EXPECT_EQ(attr_at(2, 70), ps.text_attr);
  EXPECT_EQ(ps.command_panel->csr_row, 2);  // Enter went on to the next row
}

TEST_F(PromptTest, HexPromptTakesEitherCaseUpToItsDigitCount) {
  struct Case {
    int max_digits;
    PromptCase c;
  };
  // The digit limit is an argument here: with a limit of 2, 1FF keeps 1F and beeps for the second
  // F.
  const Case cases[] = {
      {4, {"ff", 255, 1, "ff", 0}},
      {4, {"B800", 47104, 1, "B800", 0}},
      {4, {"FFFF", 65535, 1, "FFFF", 0}},
      {4, {"12345", 0x1234, 1, "1234", 1}},
      {4, {"g1", 1, 1, "1", 1}},
      {2, {"1FF", 0x1F, 1, "1F", 1}},
      {4, {"", 0, 0, "", 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.max_digits << " " << k.c.typed);
    wn_clr(ps.command_panel);
    label();
    const int beeps = pc.beeps();
    type(k.c.typed);
    press({keys::ENTER});
    EXPECT_EQ(prompt_hex(ps, k.max_digits), k.c.value);
    EXPECT_EQ(ps.entry_given, k.c.given);
    EXPECT_EQ(entry(), k.c.entry);
    EXPECT_EQ(pc.beeps() - beeps, k.c.beeps);
  }
}

// With the panel closed the prompt returns before it reads a key: the 5 stays queued and the old
// entry text is kept, but entry_given goes back to 0.
TEST_F(PromptTest, PromptWithoutAPanelGivesNoEntry) {
  const std::string_view old = "77";
  old.copy(ps.entry_text.data(), old.size());
  ps.entry_given = 1;
  wn_close(ps.kit, ps.command_panel);
  type("5");
  EXPECT_EQ(prompt_decimal(ps), 0);
  EXPECT_EQ(ps.entry_given, 0);
  EXPECT_EQ(entry(), "77");
  EXPECT_EQ(pc.keys.size(), 1u);
  ps.command_panel = nullptr;
}

TEST(ModeCharsets, DigitSetsByDisplayMode) {
  EXPECT_EQ(mode_charset(DEC), "0123456789");
  EXPECT_EQ(mode_charset(OCT), "01234567");
  EXPECT_EQ(mode_charset(HEX), "0123456789ABCDEFabcdef");
  EXPECT_TRUE(mode_charset(ASC).empty());
}

}  // namespace
}  // namespace qorv
