// Edit page mode: a cursor over the byte cells of the lines on the page
// window, and typing over a cell changes that byte of the page source data.
// Rows and columns are interior positions of the page window (lines on rows
// 4 and down); byte columns count from 1 to 16 and digits from 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int EDIT_LABEL_COLUMN = 28;
constexpr const char* EDIT_LABEL = ">> EDIT PAGE MODE <<";
constexpr std::size_t EDIT_LABEL_WIDTH = std::string_view(EDIT_LABEL).size();

// Where the bytes on the screen begin and end, from the page state.
struct EditBounds {
  int last_row = 4;         // row of the last line shown
  int last_col_index = 16;  // page_end % 16 on the line of page_end, else 16
  int lead = 0;             // page_start % 16 on the first line of the range, else 0
  // The first and last byte columns of a row that hold a byte.
  int first_col(int row) const { return row == 4 && lead != 0 ? lead + 1 : 1; }
  int last_col(int row) const {
    return row == last_row && last_col_index != 16 ? last_col_index + 1 : 16;
  }
};
EditBounds edit_bounds(const ProgramState& ps);

// The cells of one input mode: digits in a cell, cell width, the column of
// the first cell's first digit.
struct CellGeometry {
  int digits;
  int width;
  int first;
};
// The text column of the HEX display mode, or the cells of a display mode.
CellGeometry cell_geometry(DisplayMode display_mode, bool text_side);

struct EditCursor {
  int row = 4;
  int col = 1;
  int digit = 1;
  bool text_side = false;  // HEX only: in the text column
};
int screen_column(const EditCursor& cursor, const CellGeometry& g);

// The cursor keys. Each returns false, leaving the cursor, where it must beep.
bool edit_up(EditCursor& c, const EditBounds& b);
bool edit_down(EditCursor& c, const EditBounds& b);
bool edit_left(EditCursor& c, const EditBounds& b);
bool edit_right(EditCursor& c, const EditBounds& b, const CellGeometry& g);

// A typed character over digit `digit` of a byte, in an input mode (DEC, OCT,
// HEX, or ASC, which the text column uses too).
struct TypedByte {
  enum class Result { TAKEN, REFUSED, IGNORED } result;  // REFUSED beeps
  std::uint8_t value = 0;
};
TypedByte type_over_byte(DisplayMode input_mode, std::uint8_t byte, int digit, std::uint8_t ch);

// Runs the mode until Alt+Q.
void edit_page_mode(ProgramState& ps);

}  // namespace qorv
