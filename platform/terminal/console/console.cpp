// Console output with CR LF line ends, the rectangle scroll, and line input
// editing. Rows and columns from 1.
#include "platform/terminal/console/console.hpp"

namespace platform::terminal {

std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void Console::write(std::string_view text) {
  const std::string bytes = with_crlf(text);
  // The model gets exactly the bytes that are emitted, CRs included, so its cursor and cells stay
  // in step with the terminal; scroll_up() depends on that.
  screen_.feed(bytes);
  emit(bytes);
}

// Redraws the rectangle from the model: with top 2 and bottom 4, row 2 takes row 3, row 3 takes
// row 4, and row 4 gets blanks. The model is fed only after the loop, so the reads see the old
// content.
void Console::scroll_up(int top, int left, int bottom, int right) {
  const int row = screen_.cursor_row();
  const int col = screen_.cursor_col();
  const bool reverse = screen_.reverse();
  std::string out;
  bool out_reverse = reverse;
  for (int r = top; r <= bottom; ++r) {
    out += "\x1b[" + std::to_string(r) + ";" + std::to_string(left) + "H";
    for (int c = left; c <= right; ++c) {
      const ScreenCell cell = r < bottom ? screen_.cell(r + 1, c) : ScreenCell{};
      if (cell.reverse != out_reverse) {
        out += cell.reverse ? "\x1b[7m" : "\x1b[0m";
        out_reverse = cell.reverse;
      }
      out += cell.ch;
    }
  }
  if (out_reverse != reverse) out += reverse ? "\x1b[7m" : "\x1b[0m";
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  screen_.feed(out);
  emit(out);
}

std::optional<std::string> Console::read_line() {
  std::string line;
  for (;;) {
    const int b = line_byte();
    if (b < 0) {
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (b == 0) {
      // Without this read, a scan code such as 72 would be typed as the letter H.
      line_byte();  // the scan code of a key without a character
      continue;
    }
    if (b == '\r' || b == '\n') {
      write("\n");
      return line + "\n";
    }
    if (b == 8 || b == 127) {
      if (!line.empty()) {
        line.pop_back();
        write("\b \b");
      }
      continue;
    }
    if (b == 27) {
      for (std::size_t i = 0; i < line.size(); ++i) write("\b \b");
      line.clear();
      continue;
    }
    // Past MAX_LINE a byte is neither stored nor echoed, while Enter, Backspace and Esc still work
    // on the full line.
    if (b >= 32 && line.size() < MAX_LINE) {
      line += static_cast<char>(b);
      write(std::string_view(&line.back(), 1));
    }
  }
}

}  // namespace platform::terminal
