// The ANSI driver over video RAM. Cursor and cells are screen coordinates
// (0-based); the numbers inside sequences count from 1.
#include "platform/console/ansi_driver.hpp"

#include <algorithm>
#include <array>

#include "platform/console/console_host.hpp"

namespace platform {
namespace {

constexpr char ESC = '\x1b';
constexpr int MAX_NUMBER = 9999;  // a larger number in a sequence counts as this
// The bytes that end a control sequence.
constexpr std::uint8_t FINAL_FIRST = 0x40;
constexpr std::uint8_t FINAL_LAST = 0x7E;
// The renditions of "m" that the driver takes.
constexpr int RENDITION_NORMAL = 0;
constexpr int RENDITION_REVERSE = 7;

// The numbers of "r;c" (an empty field is 0): at most one more than the
// parameter bytes kept.
struct Numbers {
  std::array<int, AnsiDriver::MAX_PARAMS + 1> value{};
  std::size_t count = 1;
};

Numbers numbers(std::string_view params) {
  Numbers out;
  for (const char c : params) {
    if (c == ';') {
      ++out.count;
    } else if (c >= '0' && c <= '9') {
      int& v = out.value[out.count - 1];
      v = std::min(v * 10 + (c - '0'), MAX_NUMBER);
    }
  }
  return out;
}

void erase(Video& video, int row, int from_col) {
  video.fill(row, from_col, SCREEN_COLS - from_col, Cell{' ', NORMAL_ATTR});
}

bool is_final(std::uint8_t b) {
  return b >= FINAL_FIRST && b <= FINAL_LAST;
}

// Where the run of printable bytes from `from` ends.
std::size_t printable_end(std::string_view bytes, std::size_t from) {
  while (from < bytes.size() && static_cast<std::uint8_t>(bytes[from]) >= ascii::SPACE) ++from;
  return from;
}

}  // namespace

void AnsiDriver::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    const auto b = static_cast<std::uint8_t>(byte);
    switch (mode_) {
      case Mode::TEXT:
        if (b >= ascii::SPACE) {
          const std::size_t end = printable_end(bytes, i + 1);
          put_run(bytes.substr(i, end - i));
          i = end - 1;
        } else if (byte == ESC) {
          mode_ = Mode::ESCAPE;
        } else if (byte == '\r') {
          host_.screen().set_cursor(host_.screen().cursor_row(), 0);
          wrap_pending_ = false;
        } else if (byte == '\n') {
          line_feed();
        } else if (byte == '\b') {
          if (wrap_pending_) {
            wrap_pending_ = false;
          } else if (host_.screen().cursor_col() > 0) {
            host_.screen().set_cursor(host_.screen().cursor_row(), host_.screen().cursor_col() - 1);
          }
        } else if (byte == '\a') {
          host_.beep();
        }
        break;
      case Mode::ESCAPE:
        if (byte == '[') {
          mode_ = Mode::CSI;
          params_size_ = 0;
        } else {
          mode_ = Mode::TEXT;
        }
        break;
      case Mode::CSI: {
        // The parameter bytes up to the final one, as many as this write has.
        std::size_t end = i;
        while (end < bytes.size() && !is_final(static_cast<std::uint8_t>(bytes[end]))) ++end;
        const std::size_t kept = std::min(end - i, params_.size() - params_size_);
        bytes.copy(params_.data() + params_size_, kept, i);
        params_size_ += kept;
        if (end < bytes.size()) {
          mode_ = Mode::TEXT;
          run_sequence(bytes[end]);
        }
        i = end;
        break;
      }
    }
  }
}

void AnsiDriver::put_run(std::string_view run) {
  Video& video = host_.screen();
  while (!run.empty()) {
    const int row = video.cursor_row();
    const int col = video.cursor_col();
    // Up to the last column the cells are written in one go; the last
    // column, a pending wrap and a cursor parked off the screen go byte by
    // byte.
    if (wrap_pending_ || row >= SCREEN_ROWS || col >= SCREEN_COLS - 1) {
      put(static_cast<std::uint8_t>(run.front()));
      run.remove_prefix(1);
      continue;
    }
    const std::size_t n = std::min(run.size(), static_cast<std::size_t>(SCREEN_COLS - 1 - col));
    video.put_text(row, col, run.substr(0, n), attribute());
    video.set_cursor(row, col + static_cast<int>(n));
    run.remove_prefix(n);
  }
}

void AnsiDriver::put(std::uint8_t c) {
  Video& video = host_.screen();
  if (wrap_pending_) {
    wrap_pending_ = false;
    video.set_cursor(video.cursor_row(), 0);
    line_feed();
  }
  const int row = video.cursor_row();
  const int col = video.cursor_col();
  video.put(row, col, Cell{c, attribute()});
  if (col == SCREEN_COLS - 1)
    wrap_pending_ = true;
  else
    video.set_cursor(row, col + 1);
}

void AnsiDriver::line_feed() {
  Video& video = host_.screen();
  wrap_pending_ = false;
  const int row = video.cursor_row();
  if (row < SCREEN_ROWS - 1) {
    video.set_cursor(row + 1, video.cursor_col());
    return;
  }
  video.scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1, NORMAL_ATTR);
  ++scrolls_;
}

void AnsiDriver::run_sequence(char final_byte) {
  Video& video = host_.screen();
  const Numbers numbers_of = numbers(std::string_view(params_.data(), params_size_));
  const auto& n = numbers_of.value;
  switch (final_byte) {
    case 'H':
    case 'f': {
      const int row = std::clamp(n[0], 1, SCREEN_ROWS);
      const int col = std::clamp(numbers_of.count > 1 ? n[1] : 1, 1, SCREEN_COLS);
      video.set_cursor(row - 1, col - 1);
      wrap_pending_ = false;
      break;
    }
    case 'J':
      if (n[0] == 2)
        for (int r = 0; r < SCREEN_ROWS; ++r) erase(video, r, 0);
      break;
    case 'K':
      if (n[0] == 0) erase(video, video.cursor_row(), video.cursor_col());
      break;
    case 'm':
      for (std::size_t i = 0; i < numbers_of.count; ++i) {
        if (n[i] == RENDITION_NORMAL) reverse_ = false;
        if (n[i] == RENDITION_REVERSE) reverse_ = true;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
