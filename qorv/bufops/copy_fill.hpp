// ADVANCE, COPY, EXCHANGE, FILL and NEW MODE on the active view. Prompts go
// into the command panel (interior rows and columns); positions are 16-bit
// offsets from the current source, wrapping modulo 65,536. An empty entry,
// a count of 0, a fill value above 255 or Esc in a menu abandons the
// operation with nothing changed.
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

// "ADVANCE TO: ": the active view's first line moves there.
void advance_operation(ProgramState& ps);
// "SOURCE: ", "DESTIN: ", " COUNT: "; the view then starts at DESTIN.
void copy_operation(ProgramState& ps);
void exchange_operation(ProgramState& ps);
// "START BYTE: ", "# OF BYTES: " and the fill value in the view's display
// mode (one key in ASC); the view then starts at START BYTE.
void fill_operation(ProgramState& ps);
// The view's display mode from "SELECT MODE"; only its header is redrawn.
void new_mode_operation(ProgramState& ps);

}  // namespace qorv
