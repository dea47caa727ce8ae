// Byte list lines; rows and columns from 1.
#include "qorv3/byte_list.hpp"

#include <algorithm>

#include "platform/console/console.hpp"
#include "platform/console/number_text.hpp"
#include "qorv3/byte_cells.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

namespace {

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
  // The four forms at columns 0, 8, 16 and 24 of the text after "\b ".
  char forms[] = "...     ...     ...     ...       ";
  const ByteCellTable* tables[] = {&DEC_CELLS, &HEX_CELLS, &OCT_CELLS, &ASC_CELLS};
  for (std::size_t k = 0; k < 4; ++k)
    std::copy_n((*tables[k])[b].data(), BYTE_FORM_WIDTH, forms + 8 * k);
  out.append(forms, sizeof forms - 1);
  platform::append_decimal(out, n, 4);
  out += ' ';
  out += NORMAL_VIDEO;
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
