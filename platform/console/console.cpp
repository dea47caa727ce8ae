// Console output, the rectangle scroll, direct input and line input.
// Rows and columns are screen coordinates (0-based).
#include "platform/console/console.hpp"

#include "platform/console/console_host.hpp"
#include "platform/console/number_text.hpp"

namespace platform {

// Turns program text into bytes for the ANSI driver and an optional redirected copy, and keys into
// single bytes. Text goes out through send, which gives both the same bytes; scroll_up instead
// changes the screen directly and sends the copy a redraw. Input comes through next_byte, where
// pending_scan_ carries the second half of a key without a character over to the next call. When
// no key can come, ended_ holds the reason for end_run.
std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) {
      out.append(text.substr(from));
      break;
    }
    out.append(text.substr(from, lf - from));
    out += "\r\n";
    from = lf + 1;
  }
  return out;
}

void Console::send(std::string_view bytes) {
  driver_.feed(bytes);
  if (output_) output_->send(bytes);
}

void Console::write(std::string_view text) {
  if (text.find('\n') == std::string_view::npos)
    send(text);
  else
    send(with_crlf(text));
}

void Console::scroll_up(int top, int left, int bottom, int right) {
  Video& video = host_.screen();
  video.scroll_up(top, left, bottom, right, 1, NORMAL_ATTR);
  driver_.cancel_wrap();
  if (!output_) return;
  // The redirected text has no BIOS: it gets the rectangle's new content,
  // row by row, and the cursor and video mode as they were.
  const bool reverse = driver_.reverse();
  // Tracks the attribute the redirected text is in, so an escape goes out only where a cell
  // differs from the one before.
  bool out_reverse = reverse;
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    append_cursor_move(out, r + 1, left + 1);
    for (int c = left; c <= right; ++c) {
      const Cell cell = video.cell(r, c);
      const bool cell_reverse = cell.attr == REVERSE_ATTR;
      if (cell_reverse != out_reverse) {
        out += cell_reverse ? "\x1b[7m" : "\x1b[0m";
        out_reverse = cell_reverse;
      }
      out += static_cast<char>(cell.ch);
    }
  }
  // Later text relies on the driver's attribute, so the copy must return to it.
  if (out_reverse != reverse) out += reverse ? "\x1b[7m" : "\x1b[0m";
  append_cursor_move(out, video.cursor_row() + 1, video.cursor_col() + 1);
  output_->send(out);
}

void Console::finish() {
  if (driver_.reverse()) send("\x1b[0m");
}

std::uint8_t Console::first_byte(std::uint16_t key) {
  if (key_char(key) != 0) return key_char(key);
  // Character 0 with scan code 0x48 gives 0 now and 0x48 on the next call.
  if (key_scan(key) != 0) pending_scan_ = key_scan(key);
  return 0;
}

std::optional<std::uint8_t> Console::next_byte() {
  if (pending_scan_) {
    const std::uint8_t b = *pending_scan_;
    pending_scan_.reset();
    return b;
  }
  KeyOrEnd k = host_.take_key();
  if (!k.key) {
    ended_ = std::move(k.end);
    return std::nullopt;
  }
  return first_byte(*k.key);
}

std::uint8_t Console::poll_key() {
  // take_key can wait, so it is reached only when a byte or key is already there.
  if (!pending_scan_ && !host_.key_ready()) return 0;
  if (const std::optional<std::uint8_t> b = next_byte()) return *b;
  end_run(ended_);
}

std::uint8_t Console::wait_key() {
  for (;;) {
    const std::optional<std::uint8_t> b = next_byte();
    if (!b) end_run(ended_);
    if (*b != 0) return *b;
  }
}

void Console::idle(int ms) {
  if (!pending_scan_) host_.idle(ms);
}

std::optional<std::string> Console::read_line() {
  std::string line;
  for (;;) {
    const std::optional<std::uint8_t> next = next_byte();
    if (!next) {
      // Only a plain end of input hands back a partial line.
      if (ended_.why != RunEnd::Why::END_OF_INPUT) end_run(ended_);
      if (line.empty()) return std::nullopt;
      return line;
    }
    const std::uint8_t b = *next;
    if (b == 0) {
      pending_scan_.reset();  // the scan code of a key without a character
      continue;
    }
    if (b == '\r' || b == '\n') {
      write("\n");
      return line + "\n";
    }
    if (b == ascii::BACKSPACE || b == ascii::DEL) {
      // With nothing typed there is no echo, so text before the input stays on screen.
      if (!line.empty()) {
        line.pop_back();
        write("\b \b");
      }
      continue;
    }
    if (b == ascii::ESC) {
      // Each stored byte was echoed as one character, so three bytes take three rub-outs.
      for (std::size_t i = 0; i < line.size(); ++i) write("\b \b");
      line.clear();
      continue;
    }
    // Once 127 bytes are held, further characters are dropped without echo, while Enter, Backspace
    // and Esc still work.
    if (b >= ascii::SPACE && line.size() < MAX_LINE) {
      line += static_cast<char>(b);
      write(std::string_view(&line.back(), 1));
    }
  }
}

}  // namespace platform
