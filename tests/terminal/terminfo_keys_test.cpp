// The terminal's own key strings: the key parser with an entry's strings
// over its built-in sequences, and the front end on a pseudo-terminal of
// each common terminal type, fed that type's terminfo key strings, with
// keypad-transmit mode on while it runs and off after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/terminal/key_parser.hpp"
#include "tests/terminal/pty_child.hpp"

// Last, for the terminfo database: its macros clash with ordinary words.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef timeout
#undef lines
#undef columns

namespace platform::terminal {
namespace {

struct ParseCase {
  const char* name;
  std::string bytes;
  bool time_out;  // the timeout comes after the bytes
  std::vector<KeyCode> keys;
};

std::vector<KeyCode> parse(const std::vector<EntryKey>& entry, const ParseCase& c) {
  KeyParser parser;
  parser.use_entry_keys(entry);
  std::vector<KeyCode> out;
  for (const char b : c.bytes) parser.add(static_cast<std::uint8_t>(b), out);
  if (c.time_out) parser.timeout(out);
  return out;
}

class EntryKeys : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EntryKeys, ComeBeforeTheBuiltInSequences) {
  // An entry whose Del is the built-in F1, with a key ended by '$' (no
  // final byte), and one key that starts another.
  const std::vector<EntryKey> entry = {
      {"\x1b[P", keys::DEL},        {"\x1b[2$", keys::INS},
      {"\x1bOd", make_key(115, 0)}, {"\x1b[5", keys::PGUP},
      {"\x1b[5;9~", keys::PGDN},    {"x", keys::HOME},  // not an escape sequence: ignored
  };
  EXPECT_EQ(parse(entry, GetParam()), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryKeys,
    ::testing::Values(
        ParseCase{"EntryOverBuiltIn", "\x1b[P", false, {keys::DEL}},
        ParseCase{"NoFinalByte", "\x1b[2$a", false, {keys::INS, key_for_char('a')}},
        ParseCase{
            "BuiltInWhereTheEntryHasNone", "\x1b[A\x1bOQ", false, {keys::UP, make_key(60, 0)}},
        ParseCase{"ModifiedFromTheEntry", "\x1bOd", false, {make_key(115, 0)}},
        ParseCase{"PrefixKeyThenTimeout", "\x1b[5", true, {keys::PGUP}},
        ParseCase{"PrefixKeyThenAnother", "\x1b[5\x1b[P", false, {keys::PGUP, keys::DEL}},
        ParseCase{"TheLongerKey", "\x1b[5;9~", false, {keys::PGDN}},
        ParseCase{"LoneEscape", "\x1b", true, {keys::ESC}},
        ParseCase{"AltLetter", "\x1bx", false, {alt_key('x')}},
        ParseCase{"PlainBytes", "x", false, {key_for_char('x')}},
        ParseCase{"EscapeEscape", "\x1b\x1b[P", false, {keys::ESC, make_key(59, 0)}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The PC key of each terminfo key capability.
struct Capability {
  const char* name;
  KeyCode key;
};
const Capability CAPABILITIES[] = {
    {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00}, {"khome", 0x4700},
    {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},   {"kich1", 0x5200}, {"kdch1", 0x5300},
    {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},   {"kf4", 0x3E00},   {"kf5", 0x3F00},
    {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},
    {"kLFT5", 0x7300}, {"kRIT5", 0x7400}, {"kHOM5", 0x7700}, {"kEND5", 0x7500}, {"kPRV5", 0x8400},
    {"kNXT5", 0x7600},
};

std::string entry_string(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

class TerminalType : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalType, ItsKeyStringsArriveAsPcKeys) {
  const char* term = GetParam();
  int err = 0;
  ASSERT_EQ(setupterm(term, STDERR_FILENO, &err), OK) << term << " is not installed";
  std::string typed;
  std::string expected;
  for (const Capability& c : CAPABILITIES) {
    const std::string s = entry_string(c.name);
    if (s.empty()) continue;
    typed += s;
    expected += pty_child::hex_key(c.key);
  }
  const std::string smkx = entry_string("smkx");
  const std::string rmkx = entry_string("rmkx");
  del_curterm(cur_term);
  ASSERT_FALSE(typed.empty());
  typed += "q";

  const pty_child::TypedKeys typed_keys = pty_child::type_keys(typed, term, "C.UTF-8");
  const pty_child::ChildRun& run = typed_keys.run;
  const std::string& got = typed_keys.keys;
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(got, expected) << term;
  if (!smkx.empty()) {
    EXPECT_LT(run.output.find(smkx), run.output.find('R')) << term << ": keypad mode at the start";
    EXPECT_TRUE(pty_child::turned_off_last(run.output, smkx, rmkx)) << term;
  }
  EXPECT_TRUE(pty_child::same_modes(run.before, run.after)) << term;
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminalType,
                         ::testing::Values("xterm", "xterm-256color", "st-256color",
                                           "rxvt-unicode-256color", "vte-256color", "linux",
                                           "screen", "screen-256color", "tmux-256color", "putty"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace platform::terminal
