// The FILE and ABSOLUTE page sources: a range of a file, or of disk sectors,
// read into page_buffer (offsets 0 to 65,535) for the page view. File byte
// numbers count from 1, sector numbers from 0.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/files.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// The file of a FILE source: opened by the first block a view reads and
// kept open for the blocks after it, so its name is looked up once.
using PageFile = std::optional<platform::OpenFile>;

// Reads bytes page_file_start to page_file_end of file_name (at most 65,536
// of them, and no further than the end of the file) into page_buffer. The
// file is opened for reading only, when `file` is not open yet; a missing
// file is not created. Returns
// the last offset read (0 when one byte was read), or nothing after a
// failure, whose message it has shown: 9 the file cannot be opened, 20 a
// seek failed, 24 FILE START lies beyond the end, 21 the read failed.
// Cuts page_file_end to page_file_start + 65,535 and sets page_file_size.
std::optional<std::uint32_t> load_file_page(ProgramState& ps, PageFile& file);

// Reads sectors page_sector_start to page_sector_end of the drive of
// abs_drive into page_buffer, in one multi-sector read, lowering
// page_sector_end to what fits in 65,536 bytes; sets sector_bytes,
// label_base, page_start, page_end and line_pos. False, with the view not
// to be shown, when the drive is invalid (error 22 shown) or cannot be
// reached (100 + its DOS error number, as a transfer shows), or has no
// sector size. A failed read shows 100 + its DOS error code and the view goes on
// with what page_buffer holds.
bool load_sector_page(ProgramState& ps);

}  // namespace qorv
