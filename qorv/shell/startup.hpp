// Start-up and the exit sequence: screen mode and attributes, the three
// buffers in conventional memory, the main window and the command panel.
#pragma once

#include <optional>

#include "platform/run_end.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// Frame rows and columns of the two windows that stay open for the whole run.
constexpr int MAIN_ROW = 0, MAIN_COL = 0, MAIN_WIDTH = 78, MAIN_HEIGHT = 23;
constexpr int PANEL_ROW = 1, PANEL_COL = 57, PANEL_WIDTH = 20, PANEL_HEIGHT = 21;
constexpr const char* PRODUCT_NAME = "QORV";
constexpr const char* PRODUCT_VERSION = " V4.0";
constexpr const char* PANEL_TITLE = "I N T E R F A C E";

// Runs the start-up steps. Returns the end of the run when the program must
// end at once (the line buffer could not be had: a failure, told in the error
// box); otherwise the key loop may run, and the exit sequence follows it (it
// also closes whatever a failed step left open).
std::optional<platform::RunEnd> start_up(ProgramState& ps, bool black_and_white);

void exit_sequence(ProgramState& ps);

// Whether start-up got as far as the key loop.
inline bool ready_for_keys(const ProgramState& ps) {
  return ps.work_buffer.allocated && ps.main_window && ps.command_panel;
}

}  // namespace qorv
