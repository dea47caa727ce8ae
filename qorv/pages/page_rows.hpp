// Rows 4 to 19 of the page window while the view scrolls (interior rows of
// the page window). A scroll step hands its new line to PageRows instead of
// moving the window's rows there and then; show() brings the window up to
// date in one go, leaving exactly what the steps one by one would have left.
// The view calls show() before anything can look at the screen (a key wait,
// a poll of the terminal, a tick wait, an error box) and before it writes
// those rows itself, so a run of thousands of steps costs one redraw.
#pragma once

#include <array>
#include <cstddef>

#include "qorv/pages/page_lines.hpp"

namespace qorv {

class PageRows {
 public:
  explicit PageRows(Window w) : w_(w) {}

  // As wn_delrow at row 4 (rows below move up, row 20 is blanked) and the
  // line written at row 19.
  void push_bottom(const PageText& line);
  // As wn_delrow at row 19, wn_insrow at row 4 and the line written at row 4.
  void push_top(const PageText& line);
  // Applies the steps pushed since the last call to the window.
  void show();
  bool pending() const { return steps_ != 0; }

 private:
  void push(const PageText& line, int direction);

  Window w_;
  long steps_ = 0;                            // > 0 down, < 0 up
  std::array<PageText, PAGE_ROWS> newest_{};  // ring of the newest lines
  std::size_t next_ = 0;                      // slot of the next line
};

}  // namespace qorv
