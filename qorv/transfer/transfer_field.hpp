// The numeric fields of the transfer dialogues, one to a row of the command
// panel (interior rows and columns): the label at column 1, the value at
// column 10, edited where it stands.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int FIELD_VALUE_COL = 10;

// The last sector START @ names (16 bits), and the last file byte FILE ST
// names (its eight digits).
constexpr std::uint32_t LAST_SECTOR = 65535;
constexpr std::uint32_t LAST_FILE_START = 99'999'999;

// How a field's text becomes its value.
enum class FieldWidth { BITS_16, BITS_32 };

// Shows value right-aligned in `digits` columns in highlight_attr, lets the
// user edit that text (digits only, at most `digits` of them; Backspace or
// Del first, since the shown value fills the field), parses it (16 bits
// wrap, as typed numbers do), shows the result in the panel's text
// attribute and returns it. A field cleared to nothing gives 0.
std::uint32_t edit_transfer_field(ProgramState& ps, int row, std::string_view label,
                                  std::uint32_t value, int digits, FieldWidth width);

// As edit_transfer_field, for a 64-bit field: its digits are taken whole
// (up to 19 of them), never wrapped. changed tells whether a key changed
// the shown value's text.
std::uint64_t edit_place_field(ProgramState& ps, int row, std::string_view label,
                               std::uint64_t value, int digits, bool& changed);

// Writes printf-formatted text at an interior row and column of the panel.
[[gnu::format(printf, 5, 6)]] void panel_text(ProgramState& ps, int row, int col, std::uint8_t attr,
                                              const char* format, ...);

}  // namespace qorv
