// READ INTO THE BUFFER and WRITE FROM THE BUFFER: bytes between the buffer
// and a file or logical disk sectors. The buffer is the 65,536 bytes that
// the active view shows (the work buffer, or a memory segment in memory
// mode); a buffer position is a 0-based index into them. Prompts go into
// the command panel (interior rows and columns).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// FIND looks for bytes in a file or on a drive and may then READ there.
enum class TransferDirection { READ, WRITE, FIND };

// The whole dialogue and the transfer; a view is active when it is called.
void transfer_command(ProgramState& ps, TransferDirection direction);

// The paths of the dialogue, after its access choice and heading.
void file_transfer(ProgramState& ps, TransferDirection direction);
void sector_transfer(ProgramState& ps, TransferDirection direction);
void find_in_file(ProgramState& ps);
void find_on_drive(ProgramState& ps);

// "R" or "r" for a read, "W" or "w" for a write, asked at an interior row of
// the panel; any other key cancels.
bool confirm_transfer(ProgramState& ps, TransferDirection direction, int row);

// Edits text in an entry window at screen row 9, column 12 (54 x 3 inside)
// with the title, as wn_getz does (changed: whether a key changed it);
// false when the window cannot be opened.
bool edit_in_entry_window(ProgramState& ps, std::string_view title, std::span<char> text, int mode,
                          std::string_view charset, int max_len, bool& changed);

// The file name's entry window; false when it cannot be opened.
bool enter_file_name(ProgramState& ps);

// Reads up to XFER CT bytes, no further than the `left` bytes before the
// file's end, from the file's position into the buffer at BUFF ST; false
// (after the error box) when the file could not be read. XFER CT becomes
// the count that arrived.
bool read_file_bytes(ProgramState& ps, platform::FileService& files, int handle,
                     std::uint64_t left);

// "XFERED:" with XFER CT, then "PAUSED..." until a key.
void show_bytes_moved(ProgramState& ps);

}  // namespace qorv
