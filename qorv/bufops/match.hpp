// MATCH: looks for a run of bytes of one view (the source) among the bytes
// of the same or the other view (the destination) and brings the first
// place found to the destination view's first line. Positions are 16-bit
// offsets into each view's own 65,536 bytes; prompts go into the command
// panel (interior rows and columns).
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

// "SOURCE:" and "DESTINATION:" views, then "MATCH BYTE: ", "# OF BYTES: "
// (0 matches at once) and "FROM BYTE: ". Every start position is tried once,
// from FROM BYTE round to the one just before it. A view that is not open
// shows "LEFT WINDOW UNASSIGNED!" or "RIGHT WINDOW UNASSIGNED!".
void match_operation(ProgramState& ps);

}  // namespace qorv
