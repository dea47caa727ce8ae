// READ INTO THE BUFFER and WRITE FROM THE BUFFER: bytes between the buffer
// and a file or logical disk sectors. The buffer is the 65,536 bytes that
// the active view shows (the work buffer, or a memory segment in memory
// mode); a buffer position is a 0-based index into them. Prompts go into
// the command panel (interior rows and columns).
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

enum class TransferDirection { READ, WRITE };

// The whole dialogue and the transfer; a view is active when it is called.
void transfer_command(ProgramState& ps, TransferDirection direction);

// The paths of the dialogue, after its access choice and heading.
void file_transfer(ProgramState& ps, TransferDirection direction);
void sector_transfer(ProgramState& ps, TransferDirection direction);

// "R" or "r" for a read, "W" or "w" for a write, asked at an interior row of
// the panel; any other key cancels.
bool confirm_transfer(ProgramState& ps, TransferDirection direction, int row);

}  // namespace qorv
