// MOVE BUFFER<->MEMORY and CHANGE BUFFER: the work buffer and the PC's
// real-mode memory, by segment and 16-bit offset (offsets wrap inside the
// segment). Prompts go into the command panel (interior rows and columns).
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

// Copies a run between memory and the work buffer; returns the direction
// chosen (option::MEMORY_TO_BUFFER or option::BUFFER_TO_MEMORY), 0 when none.
int move_memory_command(ProgramState& ps);

// Switches the active view (and the current source) between the work buffer
// and a memory segment.
void change_buffer_command(ProgramState& ps);

}  // namespace qorv
