// LOGICALS: one bitwise operation on every byte of a run of the active
// view. Positions are 16-bit offsets from the current source, wrapping
// modulo 65,536; prompts go into the command panel (interior rows and
// columns).
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

// The byte x after logical mode 1 to 6 (AND, OR, XOR, RSH, LSH, CMP) with
// operand b: shifts by 8 or more give 0, and only the low 8 bits of a left
// shift are kept. Any other mode leaves x as it is.
std::uint8_t apply_logical(std::uint8_t x, std::uint16_t mode, std::uint8_t b);

// "L-MODE:", then "START BYTE: ", "# OF BYTES: " and, but for CMP, the
// operand in hexadecimal ("LOGICAL BYTE: "); the view then starts at START
// BYTE. An empty entry, a count of 0 or Esc changes nothing.
void logicals_operation(ProgramState& ps);

}  // namespace qorv
