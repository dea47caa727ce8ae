// The whole run of qorv on a PC: start-up, the key loop and the exit sequence.
#pragma once

#include "platform/run_end.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// How the run ended: the exit command, the end of the keyboard's input (a
// closed terminal, Ctrl-C, a termination signal), or a failure the program
// cannot go on from. The exit sequence follows the exit command and the end
// of input. Whatever is left for the printer is written, and the end carries
// the printer's failure, if it failed.
platform::RunEnd run_qorv(ProgramState& ps, bool black_and_white);

}  // namespace qorv
