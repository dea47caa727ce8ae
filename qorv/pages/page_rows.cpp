#include "qorv/pages/page_rows.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qorv {

namespace {

constexpr int BOTTOM_ROW = 20;  // the last interior row, below the lines

// wn_delrow and wn_insrow count rows from the frame: interior row r is r + 1.
constexpr int frame_row(int interior_row) {
  return interior_row + 1;
}

// Writes the line over the whole row, as a row that was blanked first.
void write_whole_row(Window w, int row, const PageText& line) {
  const std::string blanks(PAGE_WIDTH - std::min<std::size_t>(line.size, PAGE_WIDTH), ' ');
  wn_puts(w, row, 0, line.view());
  wn_puts(w, row, static_cast<int>(line.size), blanks);
}

}  // namespace

void PageRows::push(const PageText& line, int direction) {
  if (steps_ * direction < 0) show();  // the other way round: settle first
  newest_[next_] = line;
  next_ = (next_ + 1) % newest_.size();
  steps_ += direction;
}

void PageRows::push_bottom(const PageText& line) {
  push(line, 1);
}

void PageRows::push_top(const PageText& line) {
  push(line, -1);
}

void PageRows::show() {
  if (steps_ == 0) return;
  const bool down = steps_ > 0;
  const long n = std::labs(steps_);
  const long kept = std::min<long>(n, PAGE_ROWS);
  const bool whole_page = n >= PAGE_ROWS;
  if (!whole_page) {
    for (long i = 0; i < n; ++i) {
      if (down) {
        wn_delrow(w_, frame_row(PAGE_FIRST_ROW));
      } else {
        wn_delrow(w_, frame_row(PAGE_LAST_ROW));
        wn_insrow(w_, frame_row(PAGE_FIRST_ROW));
      }
    }
  } else if (down) {
    wn_puts(w_, BOTTOM_ROW, 0, std::string(PAGE_WIDTH, ' '));
  }
  // The newest `kept` lines, oldest first: down they end at row 19, up the
  // newest is at row 4.
  for (long j = 0; j < kept; ++j) {
    const std::size_t slot =
        (next_ + newest_.size() - static_cast<std::size_t>(kept - j)) % newest_.size();
    const long from_newest = kept - 1 - j;
    const int row =
        static_cast<int>(down ? PAGE_LAST_ROW - from_newest : PAGE_FIRST_ROW + from_newest);
    if (whole_page)
      write_whole_row(w_, row, newest_[slot]);
    else
      wn_puts(w_, row, 0, newest_[slot].view());
  }
  steps_ = 0;
}

}  // namespace qorv
