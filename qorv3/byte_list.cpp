// Byte list lines; rows and columns from 1.
#include "qorv3/byte_list.hpp"

#include "platform/console/console.hpp"
#include "platform/keyboard.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

namespace ascii = platform::ascii;

std::string char_column(std::uint8_t b) {
  if (b == ascii::SPACE) return "' '";
  if (b == ascii::ESC) return "esc";
  if (b == ascii::DEL) return "del";
  if (b > ascii::DEL) return "...";
  if (b < ascii::SPACE) return format(" ^%1c", b + ascii::CONTROL_SHOWN);
  return format(" %1c ", b);
}

std::string byte_line_text(int n, std::uint8_t b) {
  std::string out = "\b ";
  if (n > LAST_BYTE) return out + std::string(38, ' ');
  out += format("%3d     %3X     %3o     ", b, b, b);
  out += char_column(b);
  out += format("       %4d \x1b[0m", n);
  return out;
}

void show_byte_line(TerminalState& s, int line, bool highlight) {
  print(s, highlight ? REVERSE_VIDEO : NORMAL_VIDEO);
  const int n = s.list_position + line;
  print(s, byte_line_text(n, n <= LAST_BYTE ? s.buffer[static_cast<std::size_t>(n)] : 0));
}

void redraw_list(TerminalState& s) {
  for (int line = 0; line < LIST_LINES; ++line) {
    move_cursor(s, line + LIST_TOP_ROW, LIST_COLUMN);
    show_byte_line(s, line, false);
  }
}

void settle_list(TerminalState& s) {
  const int p = s.list_position + LIST_STEP;
  s.list_position = static_cast<std::int16_t>(p > LAST_BYTE ? LAST_BYTE : p);
}

void scroll_list_up(TerminalState& s) {
  // The console counts rows and columns from 0; the rectangle takes in the
  // blank row under the list.
  const int under_list = LIST_BOTTOM_ROW + 1;
  s.console.scroll_up(LIST_TOP_ROW - 1, LIST_COLUMN - 1, under_list - 1, LIST_RIGHT_COLUMN - 1);
}

}  // namespace qorv3
