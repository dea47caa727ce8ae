// R and W with file access off: one logical record (a sector numbered from 0)
// of drive A..F to or from the start of the buffer. Rows and columns from 1.
#pragma once

#include <cstdint>

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// Transfer status: success, or the low four bits of the DOS error code.
constexpr int TRANSFER_OK = 240;

int absolute_read(TerminalState& s, int drive, int record);
int absolute_write(TerminalState& s, int drive, int record);
// The message of a status (empty for 13..15 and success).
const char* disk_error_message(int status);
// Shows the status's message at row 20, column 10 and waits for a key.
void show_disk_error(TerminalState& s, int status);

void read_record(TerminalState& s);
void write_record(TerminalState& s);

}  // namespace qorv3
