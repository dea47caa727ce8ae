// The screen as video RAM holds it, copied out whole: the 25 rows of 80
// characters, or every cell (character and attribute) row by row. Rows and
// columns count from 0.
#pragma once

#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "platform/video.hpp"

namespace test_support {

inline std::vector<std::string> screen_rows(const platform::Pc& pc) {
  std::vector<std::string> rows;
  for (int r = 0; r < platform::SCREEN_ROWS; ++r) rows.push_back(pc.video.row_text(r));
  return rows;
}

inline std::vector<platform::Cell> screen_cells(const platform::Pc& pc) {
  std::vector<platform::Cell> cells;
  for (int r = 0; r < platform::SCREEN_ROWS; ++r)
    for (int c = 0; c < platform::SCREEN_COLS; ++c) cells.push_back(pc.video.cell(r, c));
  return cells;
}

// The cell at row, col of a copy that screen_cells made.
inline platform::Cell cell_of(const std::vector<platform::Cell>& cells, int row, int col) {
  return cells.at(static_cast<std::size_t>(row * platform::SCREEN_COLS + col));
}

// The rows joined with '\n', each without its trailing blanks.
inline std::string screen_text(const platform::Pc& pc) {
  std::string out;
  for (std::string row : screen_rows(pc)) {
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  out.pop_back();
  return out;
}

}  // namespace test_support
