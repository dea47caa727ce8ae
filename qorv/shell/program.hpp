// The whole run of qorv on a PC: start-up, the key loop and the exit sequence.
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

// Returns the exit status: 0, or 128 + the signal when a signal (Ctrl-C,
// SIGTERM, SIGHUP) ended the input. The exit sequence runs however the loop
// ends: the exit command, or the end of the keyboard's input (a closed
// terminal, Ctrl-C, a termination signal).
int run_qorv(ProgramState& ps, bool black_and_white);

}  // namespace qorv
