#include "qorv/pages/edit_page.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/pages/page_lines.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/screen/bios_services.hpp"

namespace qorv {

namespace {

namespace scan = platform::scan;

constexpr int LAST_COL = 16;

bool in_set(std::string_view set, std::uint8_t ch) {
  return set.find(static_cast<char>(ch)) != std::string_view::npos;
}

}  // namespace

// With no full line shown, last_row stays on the first row instead of falling above it. The end of
// the data shortens the last row only if its line is the bottom one shown, and lead counts only if
// the line of page_start is at the top.
EditBounds edit_bounds(const ProgramState& ps) {
  EditBounds b;
  const auto lines_shown = static_cast<int>((ps.page_bottom - ps.page_top) / LINE_BYTES);
  b.last_row = PAGE_FIRST_ROW + (lines_shown > 0 ? lines_shown - 1 : 0);
  const bool end_shown = ps.page_bottom - LINE_BYTES == line_of(ps.page_end);
  b.last_col_index = end_shown ? static_cast<int>(ps.page_end % LINE_BYTES) : LAST_COL;
  b.lead = ps.page_top == line_of(ps.page_start) ? static_cast<int>(ps.page_start % LINE_BYTES) : 0;
  return b;
}

// The page rows' first cell column, and that of the text beside the HEX
// cells.
constexpr int CELLS_COLUMN = 10;
constexpr int HEX_TEXT_COLUMN = 60;

CellGeometry cell_geometry(DisplayMode display_mode, bool text_side) {
  switch (display_mode) {
    case DEC:
    case OCT:
      return {3, 4, CELLS_COLUMN};
    case HEX:
      return text_side ? CellGeometry{1, 1, HEX_TEXT_COLUMN} : CellGeometry{2, 3, CELLS_COLUMN};
    default:
      return {1, 4, CELLS_COLUMN + 1};
  }
}

// Columns and digits count from 1: the second digit of byte 3 in HEX is at 10 + 2 * 3 + 1 = 17.
int screen_column(const EditCursor& c, const CellGeometry& g) {
  return g.first + (c.col - 1) * g.width + (c.digit - 1);
}

// A row that starts further right pulls the cursor to its first byte, and as that is another byte,
// the digit goes back to 1.
bool edit_up(EditCursor& c, const EditBounds& b) {
  if (c.row == PAGE_FIRST_ROW) return false;
  --c.row;
  if (c.col < b.first_col(c.row)) {
    c.col = b.first_col(c.row);
    c.digit = 1;
  }
  return true;
}

bool edit_down(EditCursor& c, const EditBounds& b) {
  if (c.row == b.last_row) return false;
  ++c.row;
  if (c.col > b.last_col(c.row)) {
    c.col = b.last_col(c.row);
    c.digit = 1;
  }
  return true;
}

// Moving to the byte before happens only from digit 1, and the digit stays 1, so the cursor lands
// on that byte's first digit, not its last.
bool edit_left(EditCursor& c, const EditBounds& b) {
  if (c.digit > 1) {
    --c.digit;
    return true;
  }
  if (c.row == PAGE_FIRST_ROW && c.col == b.first_col(c.row)) return false;
  if (c.col > 1) {
    --c.col;
  } else {
    --c.row;
    c.col = LAST_COL;
  }
  return true;
}

bool edit_right(EditCursor& c, const EditBounds& b, const CellGeometry& g) {
  if (c.digit < g.digits) {
    ++c.digit;
    return true;
  }
  // Tested before the digit is reset, so at the end of the page the cursor stays on the last
  // digit.
  if (c.row == b.last_row && c.col == b.last_col(c.row)) return false;
  c.digit = 1;
  if (c.col < LAST_COL) {
    ++c.col;
  } else {
    ++c.row;
    c.col = 1;
  }
  return true;
}

TypedByte type_over_byte(DisplayMode input_mode, std::uint8_t byte, int digit, std::uint8_t ch) {
  using Result = TypedByte::Result;
  if (input_mode != DEC && input_mode != OCT && input_mode != HEX) {
    if (ch >= 0x01 && ch < platform::ascii::DEL) return {Result::TAKEN, ch};
    return {Result::IGNORED};
  }
  if (!in_set(mode_charset(input_mode), ch)) return {Result::REFUSED};
  char text[4] = {};
  std::snprintf(text, sizeof text,
                input_mode == DEC   ? "%3u"
                : input_mode == OCT ? "%3o"
                                    : "%2X",
                static_cast<unsigned>(byte));
  text[digit - 1] = static_cast<char>(ch);
  std::uint16_t value = 0;
  if (input_mode == HEX) {
    value = parse_hex(text);
  } else {
    if (text[1] == ' ') text[1] = '0';
    value = input_mode == DEC ? parse_decimal(text) : parse_octal(text);
  }
  return {Result::TAKEN, static_cast<std::uint8_t>(value & 0xFF)};
}

void edit_page_mode(ProgramState& ps) {
  Window w = page_window(ps);
  const EditBounds bounds = edit_bounds(ps);
  const DisplayMode mode = page_display_mode(ps);
  EditCursor cursor;
  cursor.col = bounds.first_col(PAGE_FIRST_ROW);
  wn_sync(w, 1);
  wn_putsa(w, 0, EDIT_LABEL_COLUMN, EDIT_LABEL, ps.highlight_attr);

  for (;;) {
    const CellGeometry geometry = cell_geometry(mode, cursor.text_side);
    wn_locate(w, cursor.row, screen_column(cursor, geometry));
    const KeyCode key = page_read_key(ps);
    const std::uint8_t ch = platform::key_char(key);
    if (ch == 0) {
      bool moved = true;
      switch (platform::key_scan(key)) {
        case scan::ALT_Q:
          wn_putsa(w, 0, EDIT_LABEL_COLUMN, std::string(EDIT_LABEL_WIDTH, ' '), ps.text_attr);
          wn_sync(w, 0);
          hide_cursor(ps.pc);
          return;
        case scan::ALT_A:
          if (mode == HEX) {
            cursor.text_side = !cursor.text_side;
            cursor.digit = 1;
          }
          break;
        case scan::UP:
          moved = edit_up(cursor, bounds);
          break;
        case scan::DOWN:
          moved = edit_down(cursor, bounds);
          break;
        case scan::LEFT:
          moved = edit_left(cursor, bounds);
          break;
        case scan::RIGHT:
          moved = edit_right(cursor, bounds, geometry);
          break;
        default:
          break;
      }
      if (!moved) ps.pc.beep();
      continue;
    }

    const std::uint32_t line =
        ps.page_top + static_cast<std::uint32_t>(cursor.row - PAGE_FIRST_ROW) * LINE_BYTES;
    const std::uint32_t pos = line + static_cast<std::uint32_t>(cursor.col - 1);
    const DisplayMode input = cursor.text_side ? ASC : mode;
    const TypedByte typed = type_over_byte(input, page_byte(ps, pos), cursor.digit, ch);
    if (typed.result == TypedByte::Result::REFUSED) ps.pc.beep();
    if (typed.result != TypedByte::Result::TAKEN) continue;
    hide_cursor(ps.pc);
    set_page_byte(ps, pos, typed.value);
    ps.line_pos = line;
    draw_page_line(ps, cursor.row);
    if (!edit_right(cursor, bounds, geometry)) ps.pc.beep();
  }
}

}  // namespace qorv
