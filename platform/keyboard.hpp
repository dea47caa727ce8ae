// The BIOS keyboard: 16-bit key codes and the type-ahead queue.
//
// A KeyCode holds the PC scan code in its high byte and the character in its
// low byte; function, cursor and Alt keys have character 0.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

using KeyCode = std::uint16_t;

constexpr KeyCode make_key(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<KeyCode>((scan << 8) | ch);
}
constexpr std::uint8_t key_scan(KeyCode k) {
  return static_cast<std::uint8_t>(k >> 8);
}
constexpr std::uint8_t key_char(KeyCode k) {
  return static_cast<std::uint8_t>(k & 0xFF);
}

// Scan codes of the US keyboard (IBM PC/AT set 1 make codes).
namespace scan {
constexpr std::uint8_t ESC = 1;
constexpr std::uint8_t BACKSPACE = 14;
constexpr std::uint8_t TAB = 15;
constexpr std::uint8_t ALT_Q = 16;
constexpr std::uint8_t ENTER = 28;
constexpr std::uint8_t ALT_A = 30;
constexpr std::uint8_t ALT_G = 34;
constexpr std::uint8_t SPACE = 57;
constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t F2 = 60;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t HOME = 71;
constexpr std::uint8_t UP = 72;
constexpr std::uint8_t PGUP = 73;
constexpr std::uint8_t LEFT = 75;
constexpr std::uint8_t RIGHT = 77;
constexpr std::uint8_t END = 79;
constexpr std::uint8_t DOWN = 80;
constexpr std::uint8_t PGDN = 81;
constexpr std::uint8_t INS = 82;
constexpr std::uint8_t DEL = 83;
constexpr std::uint8_t BACKSLASH = 43;  // the \ | key
// The keys of the letter rows: the top row (1 to =) from 2, Q to ] from
// 16, A to ` from 30, Z to / from 44; {} are [], :"~ are ;'`, <>? are ,./.
constexpr std::uint8_t TOP_ROW = 2;
constexpr std::uint8_t Q_ROW = 16;
constexpr std::uint8_t A_ROW = 30;
constexpr std::uint8_t Z_ROW = 44;
constexpr std::uint8_t LEFT_BRACKET = 26;
constexpr std::uint8_t SEMICOLON = 39;
constexpr std::uint8_t COMMA = 51;

// Modified keys, which the BIOS gives without a character (its extended
// codes): Shift, Ctrl and Alt with F1 to F10, Ctrl with the cursor keys,
// Alt with the top row. Shift+Tab is Tab's own scan code without its
// character.
constexpr std::uint8_t SHIFT_F1 = 84;  // Shift+F1..F10 are 84..93
constexpr std::uint8_t CTRL_F1 = 94;   // Ctrl+F1..F10 are 94..103
constexpr std::uint8_t ALT_F1 = 104;   // Alt+F1..F10 are 104..113
constexpr std::uint8_t CTRL_LEFT = 115;
constexpr std::uint8_t CTRL_RIGHT = 116;
constexpr std::uint8_t CTRL_END = 117;
constexpr std::uint8_t CTRL_PGDN = 118;
constexpr std::uint8_t CTRL_HOME = 119;
constexpr std::uint8_t ALT_1 = 120;  // Alt+1..9 are 120..128
constexpr std::uint8_t ALT_0 = 129;
constexpr std::uint8_t ALT_MINUS = 130;
constexpr std::uint8_t ALT_EQUALS = 131;
constexpr std::uint8_t CTRL_PGUP = 132;
}  // namespace scan

// Control characters, as a key's character or a byte in a stream.
namespace ascii {
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::uint8_t TAB = 9;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t SPACE = 32;  // the first printable character
constexpr std::uint8_t DEL = 127;
constexpr std::uint8_t SEVEN_BITS = 0x7F;  // the bits of an ASCII character
// A control character c shows as ^ and the character c + CONTROL_SHOWN.
constexpr std::uint8_t CONTROL_SHOWN = '@';
// The letters a to z in upper case, whatever the locale; other codes as
// they are.
constexpr std::uint8_t upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
constexpr char upper(char c) {
  return static_cast<char>(upper(static_cast<std::uint8_t>(c)));
}
}  // namespace ascii

namespace keys {
constexpr KeyCode ESC = make_key(scan::ESC, ascii::ESC);
constexpr KeyCode BACKSPACE = make_key(scan::BACKSPACE, ascii::BACKSPACE);
constexpr KeyCode TAB = make_key(scan::TAB, ascii::TAB);
constexpr KeyCode SHIFT_TAB = make_key(scan::TAB, 0);
constexpr KeyCode ENTER = make_key(scan::ENTER, ascii::CR);
constexpr KeyCode SPACE = make_key(scan::SPACE, ' ');
constexpr KeyCode F1 = make_key(scan::F1, 0);
constexpr KeyCode F2 = make_key(scan::F2, 0);
constexpr KeyCode HOME = make_key(scan::HOME, 0);
constexpr KeyCode UP = make_key(scan::UP, 0);
constexpr KeyCode PGUP = make_key(scan::PGUP, 0);
constexpr KeyCode LEFT = make_key(scan::LEFT, 0);
constexpr KeyCode RIGHT = make_key(scan::RIGHT, 0);
constexpr KeyCode END = make_key(scan::END, 0);
constexpr KeyCode DOWN = make_key(scan::DOWN, 0);
constexpr KeyCode PGDN = make_key(scan::PGDN, 0);
constexpr KeyCode INS = make_key(scan::INS, 0);
constexpr KeyCode DEL = make_key(scan::DEL, 0);
constexpr KeyCode ALT_G = make_key(scan::ALT_G, 0);
}  // namespace keys

// The scan code of the key that types an ASCII character on a US keyboard
// (0 for codes no key types); Ctrl+letter gives the letter's scan code.
std::uint8_t scan_for_char(std::uint8_t ch);

// The KeyCode of a typed ASCII character, with its US scan code.
inline KeyCode key_for_char(std::uint8_t ch) {
  return make_key(scan_for_char(ch), ch);
}

// Alt+letter: the letter's scan code and character 0.
inline KeyCode alt_key(char letter) {
  return make_key(scan_for_char(static_cast<std::uint8_t>(letter)), 0);
}

class KeyQueue {
 public:
  void push(KeyCode k) { keys_.push_back(k); }
  std::optional<KeyCode> pop();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }

 private:
  std::deque<KeyCode> keys_;
};

}  // namespace platform
