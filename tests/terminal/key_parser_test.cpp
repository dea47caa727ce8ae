// Byte sequences from terminals to PC key codes. Time is given only through
// timeout(), so the Esc-versus-Alt cases need no clock.
#include "platform/terminal/key_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// Feeds the bytes, then (if asked) a timeout; returns the keys.
std::vector<KeyCode> parse(const std::string& bytes, bool then_timeout = true) {
  KeyParser p;
  std::vector<KeyCode> out;
  for (const char c : bytes) p.add(static_cast<std::uint8_t>(c), out);
  if (then_timeout) p.timeout(out);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyCode> keys;
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, BytesGiveKeys) {
  const Case& c = GetParam();
  EXPECT_EQ(parse(c.bytes), c.keys) << c.name;
}

const auto CASE_NAME = [](const auto& info) { return std::string(info.param.name); };

const Case KEY_CASES[] = {
    // Cursor keys in normal (CSI) and application (SS3) mode.
    {"up_csi", "\x1b[A", {keys::UP}},
    {"down_csi", "\x1b[B", {keys::DOWN}},
    {"right_csi", "\x1b[C", {keys::RIGHT}},
    {"left_csi", "\x1b[D", {keys::LEFT}},
    {"home_csi", "\x1b[H", {keys::HOME}},
    {"end_csi", "\x1b[F", {keys::END}},
    {"up_ss3", "\x1bOA", {keys::UP}},
    {"left_ss3", "\x1bOD", {keys::LEFT}},
    {"home_ss3", "\x1bOH", {keys::HOME}},
    {"end_ss3", "\x1bOF", {keys::END}},
    // The ESC [ n ~ keys, including rxvt's Home and End.
    {"home_1", "\x1b[1~", {keys::HOME}},
    {"ins", "\x1b[2~", {keys::INS}},
    {"del", "\x1b[3~", {keys::DEL}},
    {"end_4", "\x1b[4~", {keys::END}},
    {"pgup", "\x1b[5~", {keys::PGUP}},
    {"pgdn", "\x1b[6~", {keys::PGDN}},
    {"home_7", "\x1b[7~", {keys::HOME}},
    {"end_8", "\x1b[8~", {keys::END}},
    // Function keys: SS3 F1-F4, tilde forms, the Linux console's F1-F5.
    {"f1_ss3", "\x1bOP", {keys::F1}},
    {"f2_ss3", "\x1bOQ", {keys::F2}},
    {"f4_ss3", "\x1bOS", {make_key(62, 0)}},
    {"f1_tilde", "\x1b[11~", {keys::F1}},
    {"f5_tilde", "\x1b[15~", {make_key(63, 0)}},
    {"f6_tilde", "\x1b[17~", {make_key(64, 0)}},
    {"f10_tilde", "\x1b[21~", {make_key(68, 0)}},
    {"f1_linux", "\x1b[[A", {keys::F1}},
    {"f5_linux", "\x1b[[E", {make_key(63, 0)}},
    {"f1_csi", "\x1b[P", {keys::F1}},
    // Modifiers: codes the BIOS has, otherwise the plain key.
    {"shift_f1", "\x1b[1;2P", {make_key(84, 0)}},
    {"ctrl_f10", "\x1b[21;5~", {make_key(103, 0)}},
    {"alt_f2", "\x1b[1;3Q", {make_key(105, 0)}},
    {"shift_f1_ss3", "\x1bO2P", {make_key(84, 0)}},
    {"ctrl_left", "\x1b[1;5D", {make_key(115, 0)}},
    {"ctrl_right", "\x1b[1;5C", {make_key(116, 0)}},
    {"ctrl_pgup", "\x1b[5;5~", {make_key(132, 0)}},
    {"ctrl_home", "\x1b[1;5H", {make_key(119, 0)}},
    {"shift_up_plain", "\x1b[1;2A", {keys::UP}},
    {"ctrl_del_plain", "\x1b[3;5~", {keys::DEL}},
    {"shift_tab", "\x1b[Z", {make_key(15, 0)}},
    // Application keypad.
    {"keypad_enter", "\x1bOM", {keys::ENTER}},
    {"keypad_7", "\x1bOw", {key_for_char('7')}},
    {"keypad_minus", "\x1bOm", {key_for_char('-')}},
    // Single bytes.
    {"cr", "\r", {keys::ENTER}},
    {"lf_is_ctrl_j", "\n", {make_key(36, 10)}},
    {"del_byte", "\x7f", {keys::BACKSPACE}},
    {"bs_byte", "\x08", {keys::BACKSPACE}},
    {"tab", "\t", {keys::TAB}},
    {"space", " ", {keys::SPACE}},
    {"letter", "a", {make_key(30, 'a')}},
    {"capital", "Q", {make_key(16, 'Q')}},
    {"digit", "7", {make_key(8, '7')}},
    {"zero", "0", {make_key(11, '0')}},
    {"punctuation", ";", {make_key(39, ';')}},
    {"shifted", "?", {make_key(53, '?')}},
    {"ctrl_a", "\x01", {make_key(30, 0x01)}},
    {"ctrl_z", "\x1a", {make_key(44, 0x1A)}},
    {"ctrl_at", std::string(1, '\0'), {make_key(3, 0)}},
    {"ctrl_backslash", "\x1c", {make_key(43, 0x1C)}},
    // Alt as an Esc prefix.
    {"alt_g", "\x1bg", {keys::ALT_G}},
    {"alt_shift_g", "\x1bG", {keys::ALT_G}},
    {"alt_q", "\x1bq", {make_key(16, 0)}},
    {"alt_a",
     "\x1b"
     "a",
     {make_key(30, 0)}},
    {"alt_1",
     "\x1b"
     "1",
     {make_key(120, 0)}},
    {"alt_0",
     "\x1b"
     "0",
     {make_key(129, 0)}},
    {"alt_equals", "\x1b=", {make_key(131, 0)}},
    // Alt+key with no BIOS code is swallowed.
    {"alt_comma", "\x1b,", {}},
    {"alt_enter", "\x1b\r", {}},
    // Bare Esc needs the timeout; two Escs are two keys.
    {"bare_esc", "\x1b", {keys::ESC}},
    {"esc_esc", "\x1b\x1b", {keys::ESC, keys::ESC}},
    {"esc_then_up", "\x1b\x1b[A", {keys::ESC, keys::UP}},
    // A run of keys in one read.
    {"run", "\x1b[Ax\x1bOP\r", {keys::UP, make_key(45, 'x'), keys::F1, keys::ENTER}},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(KEY_CASES), CASE_NAME);

// Sequences with no PC key vanish whole and do not disturb what follows.
const Case SWALLOWED_CASES[] = {
    {"f12", "\x1b[24~z", {make_key(44, 'z')}},
    {"unknown_tilde", "\x1b[99~z", {make_key(44, 'z')}},
    {"private_params", "\x1b[?1;2cz", {make_key(44, 'z')}},
    {"focus_in", "\x1b[Iz", {make_key(44, 'z')}},
    {"three_params", "\x1b[27;5;9~z", {make_key(44, 'z')}},
    {"intermediate", "\x1b[1 qz", {make_key(44, 'z')}},
    {"keypad_5", "\x1b[Ez", {make_key(44, 'z')}},
    {"unknown_ss3", "\x1bOzx", {make_key(45, 'x')}},
    {"linux_unknown", "\x1b[[Zx", {make_key(45, 'x')}},
    {"long_params", "\x1b[" + std::string(200, '1') + "~z", {make_key(44, 'z')}},
    {"huge_number", "\x1b[99999999999999999999~z", {make_key(44, 'z')}},
    // A control byte breaks a sequence and is taken as itself.
    {"broken_by_cr", "\x1b[1\r", {keys::ENTER}},
    {"broken_by_esc", "\x1b[1\x1b[B", {keys::DOWN}},
    // A sequence cut off by the timeout.
    {"cut_csi", "\x1b[1;", {}},
    {"cut_ss3", "\x1bO", {}},
};

INSTANTIATE_TEST_SUITE_P(Swallowed, KeyTable, ::testing::ValuesIn(SWALLOWED_CASES), CASE_NAME);

// Typed characters beyond ASCII: CP437 code with scan code 0, or nothing.
const Case UTF8_CASES[] = {
    {"e_acute", "\xc3\xa9", {make_key(0, 0x82)}},
    {"pound", "\xc2\xa3", {make_key(0, 0x9C)}},
    {"shade", "\xe2\x96\x91", {make_key(0, 0xB0)}},
    {"double_corner", "\xe2\x95\x94", {make_key(0, 0xC9)}},
    {"smiley", "\xe2\x98\xba", {make_key(0, 0x01)}},
    {"house", "\xe2\x8c\x82", {make_key(0, 0x7F)}},
    {"nbsp", "\xc2\xa0", {make_key(0, 0xFF)}},
    {"beta_alias", "\xce\xb2", {make_key(0, 0xE1)}},
    {"euro_missing",
     "\xe2\x82\xac"
     "a",
     {make_key(30, 'a')}},
    {"emoji_missing",
     "\xf0\x9f\x98\x80"
     "a",
     {make_key(30, 'a')}},
    {"c1_control_missing",
     "\xc2\x85"
     "a",
     {make_key(30, 'a')}},
    {"two_chars", "\xc3\xa4\xc3\xb6", {make_key(0, 0x84), make_key(0, 0x94)}},
    // Malformed input: overlong forms, surrogates, cut-off characters.
    {"overlong_e0",
     "\xe0\x80\xaf"
     "a",
     {make_key(30, 'a')}},
    {"surrogate",
     "\xed\xa0\x80"
     "a",
     {make_key(30, 'a')}},
    {"above_max",
     "\xf4\x90\x80\x80"
     "a",
     {make_key(30, 'a')}},
    {"cut_off_by_ascii",
     "\xe2\x96"
     "a",
     {make_key(30, 'a')}},
    {"cut_off_by_timeout", "\xe2\x96", {}},
    // Alt with a non-ASCII character has no BIOS code.
    {"alt_e_acute",
     "\x1b\xc3\xa9"
     "a",
     {make_key(30, 'a')}},
};

INSTANTIATE_TEST_SUITE_P(Utf8, KeyTable, ::testing::ValuesIn(UTF8_CASES), CASE_NAME);

// Bytes with the 8th bit set that cannot be UTF-8 are meta (Alt) keys; a
// lead byte alone becomes one when the next byte or the timeout shows it
// starts no character.
const Case META_CASES[] = {
    {"meta_z_invalid_lead", "\xfa", {make_key(44, 0)}},
    {"meta_A_invalid_lead", "\xc1", {make_key(30, 0)}},
    {"meta_g_then_timeout", "\xe7", {keys::ALT_G}},
    {"meta_g_then_letter", "\xe7x", {keys::ALT_G, make_key(45, 'x')}},
    {"meta_q_then_esc", "\xf1\x1b", {make_key(16, 0), keys::ESC}},
    {"continuation_alone_swallowed",
     "\x9b"
     "a",
     {make_key(30, 'a')}},
    {"stray_continuations_swallowed",
     "\xb1\xbd"
     "a",
     {make_key(30, 'a')}},
};

INSTANTIATE_TEST_SUITE_P(Meta, KeyTable, ::testing::ValuesIn(META_CASES), CASE_NAME);

// Bytes and timeouts one at a time: after each, whether the parser holds
// bytes back and how many keys it has given so far; at the end, the keys.
constexpr int TIMEOUT = -1;

struct Step {
  int input;  // a byte, or TIMEOUT
  bool pending;
  std::size_t keys_so_far;
};

struct TimingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<KeyCode> keys;
};

class KeyParserTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(KeyParserTiming, KeysComeWhenTheirBytesOrTheTimeoutEndThem) {
  const TimingCase& c = GetParam();
  KeyParser p;
  std::vector<KeyCode> out;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    if (step.input == TIMEOUT)
      p.timeout(out);
    else
      p.add(static_cast<std::uint8_t>(step.input), out);
    EXPECT_EQ(p.pending(), step.pending) << "after step " << i;
    EXPECT_EQ(out.size(), step.keys_so_far) << "after step " << i;
  }
  EXPECT_EQ(out, c.keys);
}

const TimingCase TIMING_CASES[] = {
    {"bare_esc_waits_for_the_timeout", {{0x1B, true, 0}, {TIMEOUT, false, 1}}, {keys::ESC}},
    {"esc_then_letter_after_timeout_is_two_keys",
     {{0x1B, true, 0}, {TIMEOUT, false, 1}, {'g', false, 2}},
     {keys::ESC, make_key(34, 'g')}},
    {"esc_then_letter_before_timeout_is_alt", {{0x1B, true, 0}, {'g', false, 1}}, {keys::ALT_G}},
    {"sequence_split_across_reads_completes",
     {{0x1B, true, 0}, {'[', true, 0}, {'5', true, 0}, {'~', false, 1}},
     {keys::PGUP}},
    {"timeout_with_nothing_held_does_nothing",
     {{'a', false, 1}, {TIMEOUT, false, 1}},
     {make_key(30, 'a')}},
    {"unfinished_character_is_pending",
     {{0xE2, true, 0}, {0x96, true, 0}, {0x93, false, 1}},
     {make_key(0, 0xB2)}},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyParserTiming, ::testing::ValuesIn(TIMING_CASES), CASE_NAME);

}  // namespace
}  // namespace platform::terminal
