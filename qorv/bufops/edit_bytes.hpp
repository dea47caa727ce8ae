// EDIT THE BUFFER: the active view's bytes changed one at a time. The byte
// being edited stands on line 10 of the view (window-interior rows 0 to 20);
// positions are 16-bit offsets into the current source and wrap.
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int EDIT_LINE = 10;
constexpr std::uint8_t EDIT_ATTR = 0x74;

void edit_bytes(ProgramState& ps);

}  // namespace qorv
