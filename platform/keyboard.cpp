/*
 * Finds the US key that types a character, and hands out queued keys oldest first. scan_for_char
 * tries the keys with codes of their own, then the unshifted rows, then the shifted characters; a
 * position in a row string is added to the code of the row's first key.
 */
#include "platform/keyboard.hpp"

#include <array>
#include <cctype>

namespace platform {

namespace {

// Set 1 make codes by key row of the US layout.
constexpr std::array<std::pair<const char*, std::uint8_t>, 4> LETTER_ROWS{{
    {"1234567890-=", scan::TOP_ROW},
    {"qwertyuiop[]", scan::Q_ROW},
    {"asdfghjkl;'`", scan::A_ROW},
    {"zxcvbnm,./", scan::Z_ROW},
}};
constexpr const char* SHIFTED_DIGITS = "!@#$%^&*()_+";  // the shifted top row
constexpr const char* SHIFTED_ROW_2 = "{}";
constexpr const char* SHIFTED_ROW_3 = ":\"~";
constexpr const char* SHIFTED_ROW_4 = "<>?";

int index_in(const char* s, int c) {
  for (int i = 0; s[i]; ++i)
    if (s[i] == c) return i;
  return -1;
}

}  // namespace

std::uint8_t scan_for_char(std::uint8_t ch) {
  switch (ch) {
    case ascii::BACKSPACE:
      return scan::BACKSPACE;
    case ascii::TAB:
      return scan::TAB;
    case ascii::CR:
      return scan::ENTER;
    case ascii::ESC:
      return scan::ESC;
    case ascii::SPACE:
      return scan::SPACE;
    case '\\':
    case '|':
      return scan::BACKSLASH;
    default:
      break;
  }
  int c = ch;
  if (c >= 1 && c <= 'z' - 'a' + 1) c = 'a' + c - 1;  // Ctrl+letter
  if (c > ascii::DEL) return 0;
  const int lower = std::tolower(c);
  for (const auto& [row, first] : LETTER_ROWS) {
    const int i = index_in(row, lower);
    if (i >= 0) return static_cast<std::uint8_t>(first + i);
  }
  // The shifted strings follow the order of their keys, so '+' at position 11 gives 2 + 11 = 13,
  // the code of '='.
  if (int i = index_in(SHIFTED_DIGITS, c); i >= 0)
    return static_cast<std::uint8_t>(scan::TOP_ROW + i);
  if (int i = index_in(SHIFTED_ROW_2, c); i >= 0)
    return static_cast<std::uint8_t>(scan::LEFT_BRACKET + i);
  if (int i = index_in(SHIFTED_ROW_3, c); i >= 0)
    return static_cast<std::uint8_t>(scan::SEMICOLON + i);
  if (int i = index_in(SHIFTED_ROW_4, c); i >= 0) return static_cast<std::uint8_t>(scan::COMMA + i);
  return 0;
}

std::optional<KeyCode> KeyQueue::pop() {
  if (keys_.empty()) return std::nullopt;
  const KeyCode k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace platform
