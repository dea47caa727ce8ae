// Decimal numbers and cursor moves appended to text by hand, for screens
// that are built many times a second: the same characters as printf's "%d",
// "%*d" and "\x1b[%d;%dH".
#pragma once

#include <string>

namespace platform {

// n in decimal, right-aligned in at least width columns (padded with
// blanks on the left, as "%*d").
void append_decimal(std::string& out, long long n, int width = 0);

// ESC [ row ; col H, the numbers counting from 1.
void append_cursor_move(std::string& out, int row, int col);

}  // namespace platform
