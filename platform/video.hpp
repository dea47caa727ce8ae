// Text page 0 of the colour/monochrome adapter, kept in emulated memory.
//
// Rows and columns here are screen coordinates: rows 0 to 24, columns 0 to 79.
// A cell is two bytes at B800:(row * 80 + col) * 2, character then attribute.
// The page-0 cursor lives in the BIOS data area (0040:0050 column, 0040:0051
// row); a cursor at row 25 or column 80 is parked off the visible screen.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bios_data.hpp"
#include "platform/memory.hpp"

namespace platform {

constexpr std::uint16_t TEXT_SEG = 0xB800;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
constexpr Address TEXT_PAGE_0 = linear(TEXT_SEG, 0);
constexpr std::size_t TEXT_PAGE_BYTES = SCREEN_ROWS * SCREEN_COLS * 2;

constexpr std::uint8_t MODE_BW80 = 2;
constexpr std::uint8_t MODE_CO80 = 3;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Video {
 public:
  explicit Video(Memory& memory) : memory_(memory) {}

  // Sets the mode byte and the column count, blanks page 0 in attribute 07h
  // and homes the cursor, as the mode-set service does.
  void set_mode(std::uint8_t mode);
  std::uint8_t mode() const;

  Cell cell(int row, int col) const;
  void put(int row, int col, Cell c) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return;
    const Address a = cell_address(row, col);
    memory_.write(a, c.ch);
    memory_.write(a + 1, c.attr);
  }

  // The characters of text from (row, col) along the row, all in attr; the
  // caller keeps them on the row.
  void put_text(int row, int col, std::string_view text, std::uint8_t attr) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0 ||
        col + static_cast<int>(text.size()) > SCREEN_COLS)
      return;
    std::array<std::uint8_t, SCREEN_COLS * 2> cells;
    std::size_t n = 0;
    for (const char ch : text) {
      cells[n++] = static_cast<std::uint8_t>(ch);
      cells[n++] = attr;
    }
    memory_.write_block(cell_address(row, col), cells.data(), n);
  }
  // count cells from (row, col) along the row set to c; those past the row's
  // end are left alone.
  void fill(int row, int col, int count, Cell c) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0) return;
    std::array<std::uint8_t, SCREEN_COLS * 2> cells;
    std::size_t n = 0;
    for (int i = std::min(count, SCREEN_COLS - col); i > 0; --i) {
      cells[n++] = c.ch;
      cells[n++] = c.attr;
    }
    memory_.write_block(cell_address(row, col), cells.data(), n);
  }

  // Cursor position, held to rows 0..25 and columns 0..80.
  void set_cursor(int row, int col);
  int cursor_row() const { return memory_.read(BDA_CURSOR_0 + 1); }
  int cursor_col() const { return memory_.read(BDA_CURSOR_0); }
  bool cursor_on_screen() const { return cursor_row() < SCREEN_ROWS && cursor_col() < SCREEN_COLS; }

  // Writes the character count times from the cursor on, row by row; the
  // cursor stays where it is.
  void write_cell(std::uint8_t ch, std::uint8_t attr, int count);

  // Scroll up window (INT 10h function 06h): rows top..bottom, columns
  // left..right (inclusive, held to the screen) move up by `lines`, and the
  // rows freed at the bottom are blanks in attr. lines 0, or more lines than
  // the window has, blanks the whole window. The cursor stays.
  void scroll_up(int top, int left, int bottom, int right, int lines, std::uint8_t attr);

  // The characters of a row as raw screen codes (one byte each), for tests
  // and diagnostics.
  std::string row_text(int row) const;

 private:
  static Address cell_address(int row, int col) {
    return TEXT_PAGE_0 + static_cast<Address>((row * SCREEN_COLS + col) * 2);
  }
  Memory& memory_;
};

}  // namespace platform
