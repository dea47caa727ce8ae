// Page lines and the page header: how 16 bytes of the page source look as one
// line of text, how the header looks, and how both reach the page window and
// the printer. Rows and columns are interior positions of the page window
// (row 1 the header, row 2 the column headings, rows 4 to 19 the lines).
// Positions count bytes from the start of the page source's data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int PAGE_SLOT = 3;    // the page view's slot in ps.views
constexpr int PAGE_WIDTH = 76;  // interior columns of the page window
constexpr int PAGE_HEADER_ROW = 1;
constexpr int PAGE_HEADINGS_ROW = 2;
constexpr int PAGE_FIRST_ROW = 4;
constexpr int PAGE_LAST_ROW = 19;
constexpr int PAGE_ROWS = 16;  // lines on one page
constexpr std::uint32_t LINE_BYTES = 16;

// A line or header as built in the 80-byte line buffer: at most 79
// characters (a header is cut after the 76th). The room beyond is scratch.
constexpr std::size_t PAGE_TEXT_MAX = LINE_BUFFER_BYTES - 1;
struct PageText {
  static constexpr std::size_t ROOM = 96;  // the line and the scratch beyond it
  std::array<char, ROOM> chars{};
  std::size_t size = 0;
  std::string_view view() const { return {chars.data(), size}; }
};

// The position of the line that holds pos.
constexpr std::uint32_t line_of(std::uint32_t pos) {
  return pos & ~(LINE_BYTES - 1);
}

inline Window page_window(const ProgramState& ps) {
  return ps.views[PAGE_SLOT].window;
}
inline DisplayMode page_display_mode(const ProgramState& ps) {
  return ps.views[PAGE_SLOT].display_mode;
}

// "DEC", "OCT", "HEX" or "ASC".
const char* display_mode_name(DisplayMode mode);

// The byte at position pos of the page source data, and its change. Only
// the low 16 bits of pos count: the data is 65,536 bytes.
std::uint8_t page_byte(const ProgramState& ps, std::uint32_t pos);
void set_page_byte(ProgramState& ps, std::uint32_t pos, std::uint8_t value);

// The line for ps.line_pos: a 10-character position column and 16 cells of
// 4 characters (DEC, OCT, ASC: 74 in all) or of 3 characters followed by two
// blanks and a 16-character text column (HEX: 76 in all).
PageText format_page_line(const ProgramState& ps);

// The header: position base, display mode, source, range and page number,
// cut after the 76th character.
PageText format_page_header(const ProgramState& ps);

// Builds the line for ps.line_pos, writes it at `row`, prints it and counts it.
void draw_page_line(ProgramState& ps, int row);

// What draw_page_line does once the line is on the screen: with PRINTER on
// it prints the line; then it counts it, and after page_length lines it
// starts a new page (perforation skip, page number, header).
void print_and_count_line(ProgramState& ps, const PageText& line);

// Writes the header at row 1 (and, for sectors, the label of the position
// column at row 2) and prints it with an empty line after it.
void draw_page_header(ProgramState& ps);

}  // namespace qorv
