// The ANSI driver over video RAM. Cursor and cells are screen coordinates
// (0-based); the numbers inside sequences count from 1.
#include "platform/console/ansi_driver.hpp"

#include <algorithm>
#include <vector>

#include "platform/pc.hpp"

namespace platform {
namespace {

constexpr char ESC = '\x1b';
constexpr std::size_t MAX_PARAMS = 32;
constexpr int MAX_NUMBER = 9999;  // a larger number in a sequence counts as this
// The bytes that end a control sequence.
constexpr std::uint8_t FINAL_FIRST = 0x40;
constexpr std::uint8_t FINAL_LAST = 0x7E;
// The renditions of "m" that the driver takes.
constexpr int RENDITION_NORMAL = 0;
constexpr int RENDITION_REVERSE = 7;

// The numbers of "r;c" (an empty field is 0).
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out{0};
  for (const char c : params) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      out.back() = std::min(out.back() * 10 + (c - '0'), MAX_NUMBER);
    }
  }
  return out;
}

void erase(Video& video, int row, int from_col) {
  for (int c = from_col; c < SCREEN_COLS; ++c) video.put(row, c, Cell{' ', NORMAL_ATTR});
}

}  // namespace

void AnsiDriver::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    switch (mode_) {
      case Mode::TEXT:
        if (byte == ESC) {
          mode_ = Mode::ESCAPE;
        } else if (byte == '\r') {
          pc_.video.set_cursor(pc_.video.cursor_row(), 0);
          wrap_pending_ = false;
        } else if (byte == '\n') {
          line_feed();
        } else if (byte == '\b') {
          if (wrap_pending_) {
            wrap_pending_ = false;
          } else if (pc_.video.cursor_col() > 0) {
            pc_.video.set_cursor(pc_.video.cursor_row(), pc_.video.cursor_col() - 1);
          }
        } else if (byte == '\a') {
          pc_.beep();
        } else if (b >= ascii::SPACE) {
          put(b);
        }
        break;
      case Mode::ESCAPE:
        if (byte == '[') {
          mode_ = Mode::CSI;
          params_.clear();
        } else {
          mode_ = Mode::TEXT;
        }
        break;
      case Mode::CSI:
        if (b >= FINAL_FIRST && b <= FINAL_LAST) {
          mode_ = Mode::TEXT;
          run_sequence(byte);
        } else if (params_.size() < MAX_PARAMS) {
          params_ += byte;
        }
        break;
    }
  }
}

void AnsiDriver::put(std::uint8_t c) {
  Video& video = pc_.video;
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
  Video& video = pc_.video;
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
  Video& video = pc_.video;
  const std::vector<int> n = numbers(params_);
  switch (final_byte) {
    case 'H':
    case 'f': {
      const int row = std::clamp(n[0], 1, SCREEN_ROWS);
      const int col = std::clamp(n.size() > 1 ? n[1] : 1, 1, SCREEN_COLS);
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
      for (const int v : n) {
        if (v == RENDITION_NORMAL) reverse_ = false;
        if (v == RENDITION_REVERSE) reverse_ = true;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
