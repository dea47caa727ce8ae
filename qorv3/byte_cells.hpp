// A byte's forms in the four input types, as compile-time tables of cells,
// so that pages and list lines are built by copying, not by formatting each
// byte. A cell is the 3-character form and a blank: "%3d ", "%3X ", "%3o ",
// and in ASC the character column (" ^@" for a control character, "' '",
// "esc", "del", "..." above 127, " A " for a printable one).
#pragma once

#include <array>
#include <cstdint>

#include "platform/keyboard.hpp"
#include "qorv3/terminal_state.hpp"

namespace qorv3 {

using ByteCell = std::array<char, 4>;
using ByteCellTable = std::array<ByteCell, 256>;
// The characters of a cell's form, without its blank.
constexpr std::size_t BYTE_FORM_WIDTH = 3;

constexpr ByteCellTable number_cells(unsigned base) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  ByteCellTable t{};
  for (unsigned b = 0; b < 256; ++b) {
    ByteCell& cell = t[b];
    cell = {' ', ' ', ' ', ' '};
    unsigned value = b;
    for (int i = 2; i >= 0; --i) {
      if (value == 0 && i < 2) break;
      cell[static_cast<std::size_t>(i)] = DIGITS[value % base];
      value /= base;
    }
  }
  return t;
}

constexpr ByteCellTable ascii_cells() {
  namespace ascii = platform::ascii;
  ByteCellTable t{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(b);
    if (b == ascii::SPACE)
      t[b] = {'\'', ' ', '\'', ' '};
    else if (b == ascii::ESC)
      t[b] = {'e', 's', 'c', ' '};
    else if (b == ascii::DEL)
      t[b] = {'d', 'e', 'l', ' '};
    else if (b < ascii::SPACE)
      t[b] = {' ', '^', static_cast<char>(b + ascii::CONTROL_SHOWN), ' '};
    else if (b > ascii::DEL)
      t[b] = {'.', '.', '.', ' '};
    else
      t[b] = {' ', c, ' ', ' '};
  }
  return t;
}

inline constexpr ByteCellTable DEC_CELLS = number_cells(10);
inline constexpr ByteCellTable HEX_CELLS = number_cells(16);
inline constexpr ByteCellTable OCT_CELLS = number_cells(8);
inline constexpr ByteCellTable ASC_CELLS = ascii_cells();

constexpr const ByteCellTable& cells_of(InputType t) {
  switch (t) {
    case InputType::DEC:
      return DEC_CELLS;
    case InputType::HEX:
      return HEX_CELLS;
    case InputType::OCT:
      return OCT_CELLS;
    case InputType::ASC:
      break;
  }
  return ASC_CELLS;
}

}  // namespace qorv3
