// Start-up, the "COMMAND? " loop with its dispatch, and the way the program
// ends: Z, or input that can bring no more keys.
#pragma once

#include "platform/run_end.hpp"
#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// Runs one command for key; false for Z (the caller ends the program).
bool dispatch(TerminalState& s, std::uint8_t key);
// The command loop until Z or the end of input.
void command_loop(TerminalState& s);
// Start-up, the command loop and the exit (cursor home, screen cleared). When
// input ends or is interrupted the program ends as Z ends it. The end of the
// run carries the printer's failure, if it failed.
platform::RunEnd run_qorv3(TerminalState& s);

}  // namespace qorv3
