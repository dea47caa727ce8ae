/*
 * Keeps the screen, cursor and video mode in emulated memory alone, so code that reads or writes
 * those addresses directly sees the same state. Writes to cells here go through put(), which
 * ignores positions off the screen.
 */
#include "platform/video.hpp"

#include <algorithm>

#include "platform/bios_data.hpp"

namespace platform {

void Video::set_mode(std::uint8_t mode) {
  memory_.write(BDA_VIDEO_MODE, mode);
  memory_.write_word(BDA_COLUMNS, SCREEN_COLS);
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) put(r, c, Cell{});
  set_cursor(0, 0);
}

std::uint8_t Video::mode() const {
  return memory_.read(BDA_VIDEO_MODE);
}

Cell Video::cell(int row, int col) const {
  const Address a = cell_address(row, col);
  return Cell{memory_.read(a), memory_.read(a + 1)};
}

void Video::set_cursor(int row, int col) {
  // The upper limits are one past the last row and column, so that a parked cursor can be stored.
  row = std::clamp(row, 0, SCREEN_ROWS);
  col = std::clamp(col, 0, SCREEN_COLS);
  memory_.write(BDA_CURSOR_0, static_cast<std::uint8_t>(col));
  memory_.write(BDA_CURSOR_0 + 1, static_cast<std::uint8_t>(row));
}

void Video::write_cell(std::uint8_t ch, std::uint8_t attr, int count) {
  // A cursor parked at column 80 of row 3 gives 320, the start of row 4; one at row 25 gives at
  // least 2000, so nothing is written.
  int pos = cursor_row() * SCREEN_COLS + cursor_col();
  for (int i = 0; i < count && pos < SCREEN_ROWS * SCREEN_COLS; ++i, ++pos)
    put(pos / SCREEN_COLS, pos % SCREEN_COLS, Cell{ch, attr});
}

void Video::scroll_up(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, SCREEN_ROWS - 1);
  right = std::min(right, SCREEN_COLS - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Going from the top down, each source row is read before it is overwritten, as it lies below
  // its target.
  for (int r = top; r <= bottom; ++r) {
    const int from = r + lines;
    for (int c = left; c <= right; ++c) put(r, c, from <= bottom ? cell(from, c) : Cell{' ', attr});
  }
}

std::string Video::row_text(int row) const {
  std::string s(SCREEN_COLS, ' ');
  for (int c = 0; c < SCREEN_COLS; ++c)
    s[static_cast<std::size_t>(c)] = static_cast<char>(cell(row, c).ch);
  return s;
}

}  // namespace platform
