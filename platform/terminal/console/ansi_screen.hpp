// A model of an 80x25 ANSI terminal screen, fed with the bytes sent to it.
//
// Rows and columns count from 1 (row 1, column 1 is the top left), as in the
// cursor sequence ESC [ row ; col H. It understands what the console programs
// send: printable characters, CR, LF (scrolling the whole screen at the bottom
// row), backspace, ESC [ 2 J, ESC [ r ; c H, ESC [ K and ESC [ 0 m / 7 m.
// Other sequences are taken whole and ignored. Erased and scrolled-in cells
// are blanks in normal video.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform::terminal {

struct ScreenCell {
  char ch = ' ';
  bool reverse = false;
};

class AnsiScreen {
 public:
  static constexpr int ROWS = 25;
  static constexpr int COLS = 80;

  void feed(std::string_view bytes);

  const ScreenCell& cell(int row, int col) const { return at(row, col); }
  void set_cell(int row, int col, ScreenCell c) { at(row, col) = c; }
  // The 80 characters of a row.
  std::string row_text(int row) const;
  // The characters of columns first..last of a row.
  std::string text(int row, int first, int last) const;
  // All rows, trailing blanks cut, joined with '\n'.
  std::string dump() const;

  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool reverse() const { return reverse_; }

 private:
  ScreenCell& at(int row, int col) {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  }
  const ScreenCell& at(int row, int col) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  }
  void put(char c);
  void line_feed();
  void erase(int row, int from_col, int to_col);
  void run_sequence(char final_byte);

  std::array<std::array<ScreenCell, COLS>, ROWS> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool wrap_pending_ = false;
  bool reverse_ = false;
  enum class Mode { TEXT, ESCAPE, CSI } mode_ = Mode::TEXT;
  std::string params_;
};

}  // namespace platform::terminal
