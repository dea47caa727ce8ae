// The screen model; rows and columns from 1.
#include "platform/terminal/console/ansi_screen.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::terminal {
namespace {

// The added ';' ends the last number. An empty string gives {0}, "5;" gives {5, 0}, and other
// characters are skipped, so "?25" gives {25}.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  std::string cur;
  for (const char c : params + ";") {
    if (c == ';') {
      out.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
      cur.clear();
    } else if (c >= '0' && c <= '9') {
      cur += c;
    }
  }
  return out;
}

}  // namespace

// The mode and the parameters are kept between calls, so a sequence may be split over two feeds.
void AnsiScreen::feed(std::string_view bytes) {
  for (const char c : bytes) {
    switch (mode_) {
      case Mode::TEXT:
        if (c == '\x1b') {
          mode_ = Mode::ESCAPE;
        } else if (c == '\r') {
          col_ = 1;
          wrap_pending_ = false;
        } else if (c == '\n') {
          line_feed();
        } else if (c == '\b') {
          // After a write in the last column the cursor has not moved on, so the backspace only
          // cancels the wrap.
          if (wrap_pending_) {
            wrap_pending_ = false;
          } else if (col_ > 1) {
            --col_;
          }
        } else if (static_cast<unsigned char>(c) >= 32) {
          put(c);
        }
        break;
      case Mode::ESCAPE:
        if (c == '[') {
          mode_ = Mode::CSI;
          params_.clear();
        } else {
          mode_ = Mode::TEXT;
        }
        break;
      case Mode::CSI:
        // A byte from 40h to 7Eh ends the sequence; digits and semicolons lie below that range and
        // are collected.
        if (c >= 0x40 && c <= 0x7E) {
          mode_ = Mode::TEXT;
          run_sequence(c);
        } else {
          params_ += c;
        }
        break;
    }
  }
}

// The wrap is put off until the next character. A full bottom row therefore doesn't scroll the
// screen by itself, and a carriage return after it stays on the same row.
void AnsiScreen::put(char c) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    col_ = 1;
    line_feed();
  }
  at(row_, col_) = ScreenCell{c, reverse_};
  if (col_ == COLS) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

void AnsiScreen::line_feed() {
  wrap_pending_ = false;
  if (row_ < ROWS) {
    ++row_;
    return;
  }
  // On the bottom row the text moves up instead of the cursor, and the top row is lost. The column
  // is kept, as a line feed alone doesn't return it.
  for (std::size_t r = 0; r + 1 < ROWS; ++r) cells_[r] = cells_[r + 1];
  cells_[ROWS - 1].fill(ScreenCell{});
}

void AnsiScreen::erase(int row, int from_col, int to_col) {
  for (int c = from_col; c <= to_col; ++c) at(row, c) = ScreenCell{};
}

void AnsiScreen::run_sequence(char final_byte) {
  const std::vector<int> n = numbers(params_);
  const int first = n.empty() ? 0 : n[0];
  switch (final_byte) {
    case 'H':
    case 'f': {
      // A missing number or 0 means 1, so a bare "H" goes to the top left; numbers past the edge
      // stop at the last row or column.
      const int r = std::max(1, first);
      const int c = std::max(1, n.size() > 1 ? n[1] : 1);
      row_ = std::min(r, ROWS);
      col_ = std::min(c, COLS);
      wrap_pending_ = false;
      break;
    }
    case 'J':
      if (first == 2) {
        for (int r = 1; r <= ROWS; ++r) erase(r, 1, COLS);
      }
      break;
    case 'K':
      if (first == 0) erase(row_, col_, COLS);
      break;
    case 'm':
      // Taken in order, so "0;7" leaves reverse on. A bare "m" reads as 0 and turns it off.
      for (const int v : n) {
        if (v == 0) reverse_ = false;
        if (v == 7) reverse_ = true;
      }
      break;
    default:
      break;
  }
}

std::string AnsiScreen::row_text(int row) const {
  return text(row, 1, COLS);
}

std::string AnsiScreen::text(int row, int first, int last) const {
  std::string s;
  for (int c = first; c <= last; ++c) s += at(row, c).ch;
  return s;
}

std::string AnsiScreen::dump() const {
  std::string out;
  for (int r = 1; r <= ROWS; ++r) {
    std::string line = row_text(r);
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < ROWS) out += '\n';
  }
  return out;
}

}  // namespace platform::terminal
