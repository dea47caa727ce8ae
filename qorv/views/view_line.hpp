// One byte of a view as a 26-character line: offset, decimal, octal,
// hexadecimal and a character form. Rows are the view window's interior rows
// (0 to 20); offsets are 16-bit positions from the current source.
#pragma once

#include <cstdint>
#include <string>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int VIEW_LINE_WIDTH = 26;

// The line for a byte, in the buffer form (" 65535 ...") or the memory form
// ("<65535>...").
std::string format_view_line(bool memory_form, std::uint16_t offset, std::uint8_t byte,
                             bool graphics);

// The four-character column that shows the byte as a character.
std::string character_column(std::uint8_t byte, bool graphics);

// Draws the byte at `offset` of the current source into row `line` of view
// k's window in attribute attr. Only the active view may be drawn this way.
void draw_view_line(ProgramState& ps, int k, std::uint16_t offset, std::uint8_t attr, int line);

}  // namespace qorv
