// The BUFFER OPERATIONS command (hot key B): one of eight operations on the
// bytes of the active view, which are the work buffer or, in memory mode, a
// memory segment changed in place.
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

// Opens a view when none is active, asks for the operation ("OPERATION:")
// and runs it; after every operation, done or abandoned, the command panel
// is cleared and the cursor hidden. Esc in the menu returns at once.
void buffer_operations(ProgramState& ps);

}  // namespace qorv
