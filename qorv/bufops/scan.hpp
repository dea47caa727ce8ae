// SCAN: the active view moves through its bytes on its own, one byte a step,
// until End. Rows are interior rows of the view window (0 to 20) and of the
// command panel; top_byte is a 16-bit position that wraps both ways.
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr unsigned SCAN_START_DELAY = 2;  // timer ticks before each step
constexpr unsigned SCAN_MAX_DELAY = 5;

// Keys while scanning: End stops; Left waits a tick less (down to 0, as fast
// as the machine goes), Right a tick more (up to 5); Up and Down set the
// direction; Space pauses until the next key. The wait before a step is real
// time (timer ticks, never a spin); a key that comes during it is answered at
// once, and the wait then goes on where it was.
void scan_operation(ProgramState& ps);

}  // namespace qorv
