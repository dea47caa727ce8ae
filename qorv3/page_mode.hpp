// P: the buffer as 16 pages of 256 bytes (16 rows of 16), one page per
// screen, and the page on the screen sent to the printer. Page n starts at
// byte (n - 1) * 256.
#pragma once

#include <string>

#include "platform/host/result.hpp"
#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// A byte's 4-character cell in the current input type.
std::string page_cell(InputType t, std::uint8_t b);
// The text of the page entry_a of entry_b, rows from byte entry_value on;
// entry_value and entry_c are left after the page's last byte and row.
std::string page_text(TerminalState& s);
// Sends text to the printer as a text stream (line feeds as CR LF); a
// failure, when the printer did not take it, is also kept for the end of
// the run.
platform::Status print_page(TerminalState& s, const std::string& text);

void page_mode(TerminalState& s);

}  // namespace qorv3
