// The byte list: 19 lines on screen rows 4..22, line k showing buffer byte
// list_position + k, text from column 4 (a blank) to column 43.
#pragma once

#include <string>

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// The text of one list line for byte n with value b (from the backspace on),
// appended to out or as a string.
void append_byte_line(std::string& out, int n, std::uint8_t b);
std::string byte_line_text(int n, std::uint8_t b);

// Draws list line `line` at the cursor (the caller has put it on the line's
// row at column 5).
void show_byte_line(TerminalState& s, int line, bool highlight);
void redraw_list(TerminalState& s);
// list_position moves on by 18 and is held to at most 4095, so that it names
// the byte on the bottom line.
void settle_list(TerminalState& s);
// Moves rows 4..23, columns 5..44 up one line and blanks the bottom one
// (the BIOS scroll of rows 3..22, columns 4..43 counted from 0).
void scroll_list_up(TerminalState& s);

}  // namespace qorv3
