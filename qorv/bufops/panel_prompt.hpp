// Prompts of the buffer operations in the command panel. Rows and columns
// are interior coordinates of the panel; every label starts at column 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int PROMPT_COLUMN = 1;

// Writes the label at (row, 1) and reads up to five decimal digits after it.
// The value wraps modulo 65,536 (70000 is 4464); nothing when the field was
// left empty.
std::optional<std::uint16_t> ask_decimal(ProgramState& ps, int row, std::string_view label);

}  // namespace qorv
