// Terminal bytes to PC key codes: a small state machine fed one byte at a
// time, with timeout() ending whatever an Esc or a lone byte left open.
#include "platform/terminal/key_parser.hpp"

#include <array>
#include <optional>

#include "platform/cp437.hpp"

namespace platform::terminal {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::size_t MAX_HELD = 16;
constexpr int MAX_PARAM = 9999;  // a larger number is a sequence we have no key for
constexpr std::uint8_t LAST_PRINTABLE = 0x7E;

// xterm's modifier parameter is 1 plus these bits.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_ALT = 2;
constexpr int MOD_CTRL = 4;
constexpr int MOD_META = 8;

// The cursor keys that the BIOS has a Ctrl key for.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 6> CTRL_CURSOR{{
    {scan::LEFT, scan::CTRL_LEFT},
    {scan::RIGHT, scan::CTRL_RIGHT},
    {scan::END, scan::CTRL_END},
    {scan::PGDN, scan::CTRL_PGDN},
    {scan::HOME, scan::CTRL_HOME},
    {scan::PGUP, scan::CTRL_PGUP},
}};

}  // namespace

KeyCode modified_key(std::uint8_t scan_code, int modifier) {
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (scan_code >= scan::F1 && scan_code <= scan::F10) {
    const int n = scan_code - scan::F1;
    if (bits & (MOD_ALT | MOD_META))
      return make_key(static_cast<std::uint8_t>(scan::ALT_F1 + n), 0);
    if (bits & MOD_CTRL) return make_key(static_cast<std::uint8_t>(scan::CTRL_F1 + n), 0);
    if (bits & MOD_SHIFT) return make_key(static_cast<std::uint8_t>(scan::SHIFT_F1 + n), 0);
  } else if ((bits & MOD_CTRL) && !(bits & (MOD_ALT | MOD_META))) {
    for (const auto& [plain, ctrl] : CTRL_CURSOR)
      if (plain == scan_code) return make_key(ctrl, 0);
  }
  return make_key(scan_code, 0);
}

namespace {

// The parameters of a CSI or SS3 sequence: up to two decimal numbers
// separated by ';'. Anything else (private markers, sub-parameters,
// intermediates, more numbers) is a sequence we have no key for.
struct Params {
  int first = 1;
  int second = 1;
  int count = 0;
};

std::optional<Params> parse_params(const std::string& held) {
  Params p;
  int value = -1;
  int index = 0;
  for (const char c : held) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > MAX_PARAM) return std::nullopt;
    } else if (c == ';') {
      if (index == 0) p.first = value < 0 ? 1 : value;
      if (++index > 1) return std::nullopt;
      value = -1;
    } else {
      return std::nullopt;
    }
  }
  if (index == 0) {
    if (value >= 0) p.first = value;
  } else {
    p.second = value < 0 ? 1 : value;
  }
  p.count = held.empty() ? 0 : index + 1;
  return p;
}

// Keys named by the final byte of CSI and SS3 sequences alike.
std::optional<std::uint8_t> cursor_final(std::uint8_t f) {
  switch (f) {
    case 'A':
      return scan::UP;
    case 'B':
      return scan::DOWN;
    case 'C':
      return scan::RIGHT;
    case 'D':
      return scan::LEFT;
    case 'H':
      return scan::HOME;
    case 'F':
      return scan::END;
    case 'P':
      return scan::F1;
    case 'Q':
      return static_cast<std::uint8_t>(scan::F1 + 1);
    case 'R':
      return static_cast<std::uint8_t>(scan::F1 + 2);
    case 'S':
      return static_cast<std::uint8_t>(scan::F1 + 3);
    default:
      return std::nullopt;
  }
}

// The numbers of xterm's PC-style function keys ("ESC [ n ~").
// NOLINTBEGIN(readability-magic-numbers)
// The key of "ESC [ n ~".
std::optional<std::uint8_t> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::HOME;
    case 2:
      return scan::INS;
    case 3:
      return scan::DEL;
    case 4:
    case 8:
      return scan::END;
    case 5:
      return scan::PGUP;
    case 6:
      return scan::PGDN;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return static_cast<std::uint8_t>(scan::F1 + n - 11);      // F1-F5
  if (n >= 17 && n <= 21) return static_cast<std::uint8_t>(scan::F1 + 5 + n - 17);  // F6-F10
  return std::nullopt;
}
// NOLINTEND(readability-magic-numbers)

// The ASCII control bytes and the BIOS scan codes of the keys that type
// them.
// NOLINTBEGIN(readability-magic-numbers)
// A key typed as a plain ASCII byte.
KeyCode ascii_key(std::uint8_t b) {
  switch (b) {
    case '\r':
      return keys::ENTER;
    case '\n':
      return make_key(scan_for_char('j'), '\n');  // Ctrl+J (Enter sends CR)
    case 0x7F:
    case 0x08:
      return keys::BACKSPACE;
    case 0x00:
      return make_key(3, 0);  // Ctrl+@ (Ctrl+2)
    case 0x1C:
      return make_key(43, 0x1C);  // Ctrl+backslash
    case 0x1D:
      return make_key(27, 0x1D);  // Ctrl+]
    case 0x1E:
      return make_key(7, 0x1E);  // Ctrl+^ (Ctrl+6)
    case 0x1F:
      return make_key(12, 0x1F);  // Ctrl+_ (Ctrl+-)
    default:
      return key_for_char(b);
  }
}
// NOLINTEND(readability-magic-numbers)

}  // namespace

void KeyParser::alt(std::uint8_t ascii, std::vector<KeyCode>& out) {
  if ((ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z')) {
    out.push_back(alt_key(static_cast<char>(ascii | 0x20)));
  } else if (ascii >= '1' && ascii <= '9') {
    out.push_back(make_key(static_cast<std::uint8_t>(scan::ALT_1 + ascii - '1'), 0));
  } else if (ascii == '0') {
    out.push_back(make_key(scan::ALT_0, 0));
  } else if (ascii == '-') {
    out.push_back(make_key(scan::ALT_MINUS, 0));
  } else if (ascii == '=') {
    out.push_back(make_key(scan::ALT_EQUALS, 0));
  }
  // Alt with anything else has no BIOS key: swallowed.
}

void KeyParser::use_entry_keys(std::vector<EntryKey> keys) {
  entry_keys_.clear();
  for (EntryKey& k : keys)
    if (k.bytes.size() >= 2 && k.bytes[0] == static_cast<char>(ESC))
      entry_keys_.push_back(std::move(k));
}

std::size_t KeyParser::entry_matches(const EntryKey*& exact) const {
  exact = nullptr;
  std::size_t count = 0;
  for (const EntryKey& k : entry_keys_) {
    if (k.bytes.compare(0, entry_held_.size(), entry_held_) != 0) continue;
    ++count;
    if (k.bytes.size() == entry_held_.size()) exact = &k;
  }
  return count;
}

void KeyParser::replay(std::vector<KeyCode>& out) {
  matching_ = false;
  for (const char c : entry_held_) machine(static_cast<std::uint8_t>(c), out);
  entry_held_.clear();
}

void KeyParser::add(std::uint8_t byte, std::vector<KeyCode>& out) {
  if (matching_) {
    entry_held_ += static_cast<char>(byte);
    const EntryKey* exact = nullptr;
    const std::size_t count = entry_matches(exact);
    if (exact != nullptr && count == 1) {
      out.push_back(exact->key);
      matching_ = false;
      entry_held_.clear();
    } else if (count == 0 && held_exact_ != nullptr) {
      // A key that is also the start of a longer one, then something else:
      // the key, and the byte afresh.
      out.push_back(held_exact_->key);
      held_exact_ = nullptr;
      matching_ = false;
      entry_held_.clear();
      add(byte, out);
      return;
    } else if (count == 0) {
      replay(out);
    }
    held_exact_ = matching_ ? exact : nullptr;
    return;  // else more may come
  }
  if (byte == ESC && state_ == State::GROUND && !alt_prefix_ && !entry_keys_.empty()) {
    matching_ = true;
    held_exact_ = nullptr;
    entry_held_.assign(1, static_cast<char>(ESC));
    return;
  }
  machine(byte, out);
}

void KeyParser::machine(std::uint8_t byte, std::vector<KeyCode>& out) {
  switch (state_) {
    case State::GROUND:
      ground(byte, out);
      return;

    case State::ESCAPE:
      if (byte == ESC) {
        out.push_back(keys::ESC);  // the first Esc was a key of its own
      } else if (byte == '[') {
        state_ = State::CSI;
        held_.clear();
        overlong_ = false;
      } else if (byte == 'O') {
        state_ = State::SS3;
        held_.clear();
        overlong_ = false;
      } else if (byte >= 0x80) {
        state_ = State::GROUND;
        alt_prefix_ = true;
        ground(byte, out);
      } else {
        state_ = State::GROUND;
        alt(byte, out);
      }
      return;

    case State::CSI:
      if (byte == '[' && held_.empty() && !overlong_) {
        state_ = State::LINUX_FKEY;
      } else {
        sequence_byte(byte, &KeyParser::finish_csi, out);
      }
      return;

    case State::LINUX_FKEY:
      state_ = State::GROUND;
      if (byte >= 'A' && byte <= 'E') {
        out.push_back(make_key(static_cast<std::uint8_t>(scan::F1 + byte - 'A'), 0));
      } else if (byte < ascii::SPACE || byte > LAST_PRINTABLE) {
        ground(byte, out);
      }
      return;

    case State::SS3:
      sequence_byte(byte, &KeyParser::finish_ss3, out);
      return;

    case State::UTF8:
      utf8(byte, out);
      return;
  }
}

// ECMA-48's byte classes (5.4: parameter bytes 30-3F, intermediate bytes
// 20-2F, final bytes 40-7E) and Unicode's well-formed UTF-8 (Table 3-7).
// NOLINTBEGIN(readability-magic-numbers)
void KeyParser::sequence_byte(std::uint8_t byte, Finish finish, std::vector<KeyCode>& out) {
  if (byte >= 0x20 && byte <= 0x3F) {  // parameters, intermediates
    if (held_.size() < MAX_HELD)
      held_ += static_cast<char>(byte);
    else
      overlong_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::GROUND;
    if (!overlong_) (this->*finish)(byte, out);
  } else {
    // A control or non-ASCII byte breaks the sequence: drop what was held
    // and take the byte afresh.
    state_ = State::GROUND;
    ground(byte, out);
  }
}

void KeyParser::ground(std::uint8_t byte, std::vector<KeyCode>& out) {
  if (byte < 0x80) {
    const bool swallow = alt_prefix_;
    alt_prefix_ = false;
    if (swallow) return;
    if (byte == ESC) {
      state_ = State::ESCAPE;
      return;
    }
    out.push_back(ascii_key(byte));
    return;
  }
  if (charset_) {
    const std::int16_t code = (*charset_)[byte - 0x80];
    const bool swallow = alt_prefix_;
    alt_prefix_ = false;
    if (swallow) return;
    if (code >= 0)
      out.push_back(make_key(0, static_cast<std::uint8_t>(code)));
    else if (code == NOT_A_CHARACTER)
      alt(byte & 0x7F, out);
    return;
  }
  // A UTF-8 lead byte starts a character; a byte that cannot start one is
  // a key with the meta (8th) bit set.
  int needed = 0;
  if (byte >= 0xC2 && byte <= 0xDF)
    needed = 1;
  else if (byte >= 0xE0 && byte <= 0xEF)
    needed = 2;
  else if (byte >= 0xF0 && byte <= 0xF4)
    needed = 3;
  if (needed == 0) {
    // Continuation bytes out of place are the remains of a broken
    // character; the other bytes (C0, C1, F5-FF) are meta keys.
    const bool swallow = alt_prefix_ || byte <= 0xBF;
    alt_prefix_ = false;
    if (!swallow) alt(byte & 0x7F, out);
    return;
  }
  state_ = State::UTF8;
  lead_ = byte;
  continuation_needed_ = needed;
  continuation_seen_ = 0;
  code_point_ = byte & (0x3F >> needed);
}

void KeyParser::utf8(std::uint8_t byte, std::vector<KeyCode>& out) {
  // The first continuation byte is narrower after some leads: no overlong
  // forms, no surrogates, nothing above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (continuation_seen_ == 0) {
    if (lead_ == 0xE0) low = 0xA0;
    if (lead_ == 0xED) high = 0x9F;
    if (lead_ == 0xF0) low = 0x90;
    if (lead_ == 0xF4) high = 0x8F;
  }
  if (byte >= 0x80 && byte <= 0xBF && (byte < low || byte > high)) {
    // A malformed character: dropped, with the rest of its bytes.
    state_ = State::GROUND;
    alt_prefix_ = false;
    return;
  }
  if (byte < low || byte > high) {
    // Not a character after all. A lone lead byte was a meta key; a cut-off
    // character is dropped. The byte is then taken afresh.
    state_ = State::GROUND;
    const bool swallow = alt_prefix_;
    alt_prefix_ = false;
    if (continuation_seen_ == 0 && !swallow) alt(lead_ & 0x7F, out);
    ground(byte, out);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (++continuation_seen_ < continuation_needed_) return;
  state_ = State::GROUND;
  const bool swallow = alt_prefix_;
  alt_prefix_ = false;
  if (swallow) return;
  if (const auto code = cp437_from_unicode(code_point_)) out.push_back(make_key(0, *code));
}
// NOLINTEND(readability-magic-numbers)

void KeyParser::finish_csi(std::uint8_t final_byte, std::vector<KeyCode>& out) {
  const auto params = parse_params(held_);
  if (!params) return;
  if (final_byte == '~') {
    if (const auto key = tilde_key(params->first))
      out.push_back(modified_key(*key, params->second));
    return;
  }
  if (final_byte == 'Z') {  // Shift+Tab
    out.push_back(keys::SHIFT_TAB);
    return;
  }
  if (const auto key = cursor_final(final_byte)) out.push_back(modified_key(*key, params->second));
}

void KeyParser::finish_ss3(std::uint8_t final_byte, std::vector<KeyCode>& out) {
  const auto params = parse_params(held_);
  if (!params || params->count > 1) return;
  // Some terminals put a modifier alone before the final byte (ESC O 5 P).
  const int modifier = params->count == 1 ? params->first : 1;
  if (const auto key = cursor_final(final_byte)) {
    out.push_back(modified_key(*key, modifier));
    return;
  }
  // The keypad in application mode.
  if (final_byte == 'M') {
    out.push_back(keys::ENTER);
  } else if (final_byte == 'X') {
    out.push_back(key_for_char('='));
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    out.push_back(key_for_char(static_cast<std::uint8_t>("*+,-./0123456789"[final_byte - 'j'])));
  }
}

void KeyParser::timeout(std::vector<KeyCode>& out) {
  if (matching_) {
    // An entry key that is also the start of a longer one ends here.
    const EntryKey* exact = nullptr;
    entry_matches(exact);
    if (exact != nullptr) {
      out.push_back(exact->key);
      matching_ = false;
      entry_held_.clear();
      return;
    }
    replay(out);
  }
  switch (state_) {
    case State::GROUND:
      return;
    case State::ESCAPE:
      out.push_back(keys::ESC);
      break;
    case State::UTF8:
      if (continuation_seen_ == 0 && !alt_prefix_) alt(lead_ & 0x7F, out);
      break;
    case State::CSI:
    case State::LINUX_FKEY:
    case State::SS3:
      break;  // a cut-off sequence has no key
  }
  state_ = State::GROUND;
  alt_prefix_ = false;
  held_.clear();
}

}  // namespace platform::terminal
