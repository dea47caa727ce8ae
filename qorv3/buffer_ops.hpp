// B: copy, exchange and fill runs of buffer bytes (positions 0..4095).
// Prompts are on row 24; an entry out of range ends the command unchanged.
#pragma once

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// buffer[i] = value for from <= i < to.
void fill_bytes(TerminalState& s, int from, int to, std::uint8_t value);
// Copies count bytes one at a time upward, so that a copy to a higher,
// overlapping position repeats the first (to - from) bytes.
void copy_bytes(TerminalState& s, int from, int to, int count);
// Swaps count pairs one at a time upward.
void exchange_bytes(TerminalState& s, int first, int second, int count);

void buffer_operations(TerminalState& s);

}  // namespace qorv3
