/*
 * Decides which rows of the PC screen a terminal can show, and words the message for one that is
 * too small. Below the minimum size layout_for() returns the default layout, with fits false;
 * size_message_lines() wraps the text of size_message() to the width there is. No state is kept
 * between calls.
 */
#include "platform/terminal/screen_layout.hpp"

#include "platform/video.hpp"

namespace platform::terminal {

ScreenLayout layout_for(int terminal_rows, int terminal_cols, SpareRow spare, int cursor_row) {
  ScreenLayout l;
  if (terminal_rows < MIN_ROWS || terminal_cols < MIN_COLS) return l;
  l.fits = true;
  if (terminal_rows >= SCREEN_ROWS) {
    l.rows = SCREEN_ROWS;
    return l;
  }
  l.rows = MIN_ROWS;
  const bool cursor_on_bottom = cursor_row == SCREEN_ROWS - 1;
  // With BOTTOM and the cursor on row 20, the view starts at 0 and shows rows 0 to 23; with the
  // cursor on row 24 it starts at 1, so that the cursor stays visible.
  l.first_row = spare == SpareRow::TOP || cursor_on_bottom ? 1 : 0;
  return l;
}

std::string size_message(const std::string& program, const std::string& how_to_quit, int cols,
                         int rows) {
  std::string text = program + " needs a terminal of at least " + std::to_string(MIN_COLS) + " x " +
                     std::to_string(MIN_ROWS) + "; this one is " + std::to_string(cols) + " x " +
                     std::to_string(rows);
  if (!how_to_quit.empty()) text += "; " + how_to_quit;
  return text;
}

std::vector<std::string> size_message_lines(const std::string& program,
                                            const std::string& how_to_quit, int cols, int rows) {
  const std::string text = size_message(program, how_to_quit, cols, rows);
  if (static_cast<int>(text.size()) <= cols) return {text};
  // One line per clause, each word-wrapped to the width.
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the joining space. A word longer than cols still starts a line, so no empty line is
    // pushed before it.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    if (line.back() == ';') {
      lines.push_back(line);
      line.clear();
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace platform::terminal
