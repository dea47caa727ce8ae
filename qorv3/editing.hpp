// E (edit bytes down the list), A (advance the list) and S (scan the list
// forward a byte at a time until a key). Prompts are on row 24.
#pragma once

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// Milliseconds the scan waits for a key between steps, so that it moves at
// a pace the eye can follow and a key can stop it where it is wanted.
constexpr int SCAN_STEP_MS = 16;

void edit_bytes(TerminalState& s);
void advance_list(TerminalState& s);
void scan_buffer(TerminalState& s);

}  // namespace qorv3
