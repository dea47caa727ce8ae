// Edit, advance and scan. Byte numbers are buffer positions 0..4095; list
// line k is on row k + 4.
#include "qorv3/editing.hpp"

#include "platform/console/console.hpp"
#include "qorv3/byte_list.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

// Moves through the buffer in the 19-line list, by editing, jumping or scanning. While edit_bytes
// and advance_list draw, list_position names the byte on the top line; settle_list then moves it
// to the bottom line, which is where scan_buffer expects it. The entry and key fields of the
// shared state serve as working variables, so each command overwrites what the last one left.
void edit_bytes(TerminalState& s) {
  prompt(s, "Edit byte #? ");
  enter_number(s, NumberFormat::DEC, s.entry_a);
  if (s.entry_a < 0 || s.entry_a > LAST_BYTE) return;
  s.list_position = s.entry_a;
  redraw_list(s);
  s.entry_b = 0;
  for (;;) {
    if (s.entry_b == LIST_LINES) {
      if (s.list_position < LAST_BYTE) settle_list(s);
      redraw_list(s);
      s.entry_b = 0;
    }
    if (s.list_position + s.entry_b > LAST_BYTE) {
      // Past the end of the buffer: back to the top line of the last view.
      redraw_list(s);
      s.entry_b = 0;
      continue;
    }
    move_cursor(s, s.entry_b + LIST_TOP_ROW, LIST_COLUMN);
    show_byte_line(s, s.entry_b, true);
    prompt(s, "Change this byte? ");
    s.command_key = wait_key(s);
    if (s.command_key == 'N' || s.command_key == 'n') {
      move_cursor(s, s.entry_b + LIST_TOP_ROW, LIST_COLUMN);
      show_byte_line(s, s.entry_b, false);
      settle_list(s);
      return;
    }
    print_to_row_end(s, "  Value? ");
    enter_value(s);
    s.entry_a = s.entry_value;
    // A value outside 0..255 leaves the byte unchanged, yet editing still steps to the next line.
    if (s.entry_a >= 0 && s.entry_a <= 255)
      s.buffer[static_cast<std::size_t>(s.list_position + s.entry_b)] =
          static_cast<std::uint8_t>(s.entry_a);
    move_cursor(s, s.entry_b + LIST_TOP_ROW, LIST_COLUMN);
    show_byte_line(s, s.entry_b, false);
    ++s.entry_b;
  }
}

void advance_list(TerminalState& s) {
  prompt(s, "Advance to what byte?: ");
  enter_number(s, NumberFormat::DEC, s.entry_a);
  if (s.entry_a > LAST_BYTE || s.entry_a < 0) return;
  s.list_position = s.entry_a;
  for (s.entry_b = 0; s.entry_b < LIST_LINES; ++s.entry_b) {
    move_cursor(s, s.entry_b + LIST_TOP_ROW, LIST_COLUMN);
    show_byte_line(s, s.entry_b, false);
  }
  // Must follow the drawing, which counts from the top byte: 100 becomes 118.
  settle_list(s);
}

void scan_buffer(TerminalState& s) {
  if (s.list_position >= LAST_BYTE) return;
  move_cursor(s, PROMPT_ROW, 1);
  print(s, "Scanning the buffer...depress any key to stop. ");
  for (;;) {
    scroll_list_up(s);
    move_cursor(s, LIST_BOTTOM_ROW, LIST_COLUMN);
    // Offset 1 is the byte after the bottom one, drawn on the row just scrolled free; the
    // increment then makes list_position name it again.
    show_byte_line(s, 1, false);
    ++s.list_position;
    if (s.list_position > BUFR) {
      s.list_position = BUFR;
      return;
    }
    s.console.idle(SCAN_STEP_MS);
    s.command_key = poll_key(s);
    if (s.command_key != 0) return;
  }
}

}  // namespace qorv3
