// R and W with file access off: one logical record (a sector numbered from 0)
// of drive A..F to or from the start of the buffer. Rows and columns from 1.
#pragma once

#include <cstdint>

#include "platform/host/result.hpp"
#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// One record of the drive to or from the start of the buffer.
platform::Status absolute_read(TerminalState& s, int drive, std::uint16_t record);
platform::Status absolute_write(TerminalState& s, int drive, std::uint16_t record);
// The failure status of a transfer: the low four bits of its DOS error number.
int failure_status(const platform::Status& st);
// The message of a failure status (empty for 13..15).
const char* disk_error_message(int status);
// Shows the status's message at row 20, column 10 and waits for a key.
void show_disk_error(TerminalState& s, int status);

void read_record(TerminalState& s);
void write_record(TerminalState& s);

}  // namespace qorv3
