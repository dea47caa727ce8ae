// Page printing through a buffer in memory: what the page view prints
// collects in ps.printer_pending and goes to the PC's printer in large
// writes. All of it is written before the page operations wait for a key,
// at the end of every page view, and before the program exits; every write
// is checked. When the printer cannot be opened or written, the view goes on
// without it and the page window's last row (row 20) says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr std::size_t PRINTER_BUFFER_BYTES = 256 * 1024;
constexpr int PRINTER_FAILURE_ROW = 20;

// Collects bytes for the printer and writes them once enough have collected.
// Nothing is collected while printing is stopped.
void print_text(ProgramState& ps, std::string_view bytes);

// A carriage return, `margin` blanks, the text and `end`, as print_text.
void print_line(ProgramState& ps, unsigned margin, std::string_view text, std::string_view end);

// Writes all that has collected. False when this write failed: printing
// then stops for the rest of the view and ps.printer_failure names the path
// and the reason.
bool flush_printer(ProgramState& ps);

// Each start of the page view tries the printer again.
void resume_printing(ProgramState& ps);

// Writes what has collected, then waits for a key: how the page operations
// wait for keys. A failure of that write shows on row 20 before the wait.
platform::KeyCode page_read_key(ProgramState& ps);

// Writes the last failure on row 20 of the page window.
void write_printer_failure(ProgramState& ps);

// At exit: writes what is left. The printer's failure ("path: reason") to
// tell when the program ends, or "" when nothing failed.
std::string finish_printing(ProgramState& ps);

}  // namespace qorv
