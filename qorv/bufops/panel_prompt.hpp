// Prompts of the buffer operations in the command panel. Rows and columns
// are interior coordinates of the panel; every label starts at column 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int PROMPT_COLUMN = 1;

// The panel's rows as the operations use them.
constexpr int FIRST_ASK_ROW = 5;     // the first question: where a run starts
constexpr int SECOND_ASK_ROW = 7;    // the second: its length, or where it goes
constexpr int THIRD_ASK_ROW = 9;     // a third question
constexpr int MODE_ROW = 9;          // the base of the value asked next
constexpr int VALUE_ROW = 10;        // the value asked, on its own row
constexpr int ENTRY_ROW = 11;        // a value asked below its base, or a heading
constexpr int BELOW_ENTRY_ROW = 12;  // the question under that heading
constexpr int NOTICE_ROW = 15;       // what a running operation is doing
// SCAN's notices, indented.
constexpr int SCAN_ROW = 12;
constexpr int PAUSE_ROW = 14;
constexpr int SCAN_COLUMN = 3;

// Writes the label at (row, 1) and reads up to five decimal digits after it.
// The value wraps modulo 65,536 (70000 is 4464); nothing when the field was
// left empty.
std::optional<std::uint16_t> ask_decimal(ProgramState& ps, int row, std::string_view label);

}  // namespace qorv
