// The status fields on the bottom frame row (screen row 24) of the main window.
#pragma once

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int STATUS_ROW = 24;

void draw_status_line(ProgramState& ps);

}  // namespace qorv
