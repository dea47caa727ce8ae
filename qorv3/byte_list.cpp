// Byte list lines; rows and columns from 1.
#include "qorv3/byte_list.hpp"

#include "platform/console/console.hpp"
#include "platform/console/number_text.hpp"
#include "qorv3/byte_cells.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

namespace {

void append_form(std::string& out, const ByteCellTable& cells, std::uint8_t b, std::size_t gap) {
  out.append(cells[b].data(), BYTE_FORM_WIDTH);
  out.append(gap, ' ');
}

// The list line of byte n at the cursor: the video mode, then its text.
void append_list_line(std::string& out, const TerminalState& s, int n, bool highlight) {
  out += highlight ? REVERSE_VIDEO : NORMAL_VIDEO;
  append_byte_line(out, n, n <= LAST_BYTE ? s.buffer[static_cast<std::size_t>(n)] : 0);
}

}  // namespace

void append_byte_line(std::string& out, int n, std::uint8_t b) {
  constexpr std::size_t BLANK_LINE = 38;
  out += "\b ";
  if (n > LAST_BYTE) {
    out.append(BLANK_LINE, ' ');
    return;
  }
  append_form(out, DEC_CELLS, b, 5);
  append_form(out, HEX_CELLS, b, 5);
  append_form(out, OCT_CELLS, b, 5);
  append_form(out, ASC_CELLS, b, 7);
  platform::append_decimal(out, n, 4);
  out += " \x1b[0m";
}

std::string byte_line_text(int n, std::uint8_t b) {
  std::string out;
  append_byte_line(out, n, b);
  return out;
}

void show_byte_line(TerminalState& s, int line, bool highlight) {
  std::string out;
  append_list_line(out, s, s.list_position + line, highlight);
  print(s, out);
}

void redraw_list(TerminalState& s) {
  std::string out;
  for (int line = 0; line < LIST_LINES; ++line) {
    platform::append_cursor_move(out, line + LIST_TOP_ROW, LIST_COLUMN);
    append_list_line(out, s, s.list_position + line, false);
  }
  print(s, out);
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
