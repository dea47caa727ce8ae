// Where the PC's 80x25 text screen goes on a terminal of a given size.
//
// PC rows are screen coordinates (0-24); terminal rows count from 0 at the
// terminal's top. A terminal of 80x25 or more shows the whole screen at its
// top left. One of 80x24 (what most terminal windows open with) shows 24 of
// the 25 rows: a program says which row it can spare. A smaller terminal
// shows a message instead, until it is large enough.
#pragma once

#include <string>
#include <vector>

namespace platform::terminal {

constexpr int MIN_ROWS = 24;
constexpr int MIN_COLS = 80;

// The row a 24-row terminal leaves out.
enum class SpareRow {
  TOP,     // row 0 (a title row): rows 1-24 show
  BOTTOM,  // row 24, except while the cursor stands on it: then row 0
};

struct ScreenLayout {
  bool fits = false;  // false: the size message is shown instead
  int first_row = 0;  // the PC row shown on the terminal's top row
  int rows = 0;       // how many PC rows show
};

ScreenLayout layout_for(int terminal_rows, int terminal_cols, SpareRow spare, int cursor_row);

// The text shown while the terminal is too small: it names the program and
// the sizes, then says how_to_quit (a clause of the program's own; none when
// empty).
std::string size_message(const std::string& program, const std::string& how_to_quit, int cols,
                         int rows);
// That text laid out in lines of at most cols characters, a clause to a line
// (words longer than that are cut by the screen edge).
std::vector<std::string> size_message_lines(const std::string& program,
                                            const std::string& how_to_quit, int cols, int rows);

}  // namespace platform::terminal
