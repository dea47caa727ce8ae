// R and W with file access on: a byte range of an existing file to or from
// the start of the buffer, in a dialogue that scrolls down a cleared screen
// and repeats until the user answers Y to the exit question.
#pragma once

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

void read_file(TerminalState& s);
void write_file(TerminalState& s);

}  // namespace qorv3
