// Byte list lines; rows and columns from 1.
#include "qorv3/byte_list.hpp"

#include "platform/console/console.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

std::string char_column(std::uint8_t b) {
  if (b == 32) return "' '";
  if (b == 27) return "esc";
  if (b == 127) return "del";
  if (b >= 128) return "...";
  if (b < 32) return format(" ^%1c", b + 64);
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
  print(s, highlight ? "\x1b[7m" : "\x1b[0m");
  const int n = s.list_position + line;
  print(s, byte_line_text(n, n <= LAST_BYTE ? s.buffer[static_cast<std::size_t>(n)] : 0));
}

void redraw_list(TerminalState& s) {
  for (int line = 0; line < LIST_LINES; ++line) {
    move_cursor(s, line + LIST_TOP_ROW, 5);
    show_byte_line(s, line, false);
  }
}

void settle_list(TerminalState& s) {
  const int p = s.list_position + LIST_STEP;
  s.list_position = static_cast<std::int16_t>(p > LAST_BYTE ? LAST_BYTE : p);
}

void scroll_list_up(TerminalState& s) {
  s.console.scroll_up(3, 4, 22, 43);
}

}  // namespace qorv3
