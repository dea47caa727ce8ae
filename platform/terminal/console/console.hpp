// The DOS console as the terminal editor sees it: text output through an ANSI
// driver (a line feed goes out as CR LF), direct console input without echo,
// and line input with echo and editing.
//
// Direct input gives one byte per call; a key without a character (a cursor
// or function key) gives 0 and then its PC scan code. Line input is separate:
// a line is read only when asked for, and whatever of it the caller does not
// use is the caller's to keep.
//
// Everything written is also replayed into an 80x25 screen model (rows and
// columns from 1), which is what lets scroll_up() move a rectangle of the
// screen as the BIOS scroll service does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/console/ansi_screen.hpp"

namespace platform::terminal {

// Thrown out of an input call when no key can come any more.
struct ConsoleEnded {
  enum class Why { END_OF_INPUT, INTERRUPTED, OUTPUT_FAILED };
  Why why;
  int signal = 0;  // the signal that interrupted, for INTERRUPTED
};

// Longest line that line input takes (as the DOS buffered input call).
constexpr std::size_t MAX_LINE = 127;

class Console {
 public:
  virtual ~Console() = default;

  // Program text; each '\n' is sent as CR LF.
  void write(std::string_view text);
  // Moves the content of rows top..bottom, columns left..right (inclusive)
  // up one line and blanks the bottom line in normal video. The cursor and
  // the video mode stay as they were.
  void scroll_up(int top, int left, int bottom, int right);
  const AnsiScreen& screen() const { return screen_; }

  // The waiting byte of direct input, or 0 when none is waiting; never waits.
  virtual std::uint8_t poll_key() = 0;
  // Waits for the next non-zero byte of direct input (the 0 in front of a
  // scan code is passed over). Throws ConsoleEnded when no key can come.
  virtual std::uint8_t wait_key() = 0;
  // Waits at most ms milliseconds for input to arrive, taking none of it;
  // returns at once when input is waiting or has ended.
  virtual void idle(int ms) = 0;

  // Line input with echo: printable characters are echoed, Backspace takes
  // the last one back, Esc clears the line, Enter (CR or LF) ends it and
  // echoes a line feed. Gives the line with a '\n' at its end; at the end of
  // input, what was typed without the '\n', or nothing if that is empty.
  std::optional<std::string> read_line();

 protected:
  // Sends bytes to the terminal as they are.
  virtual void emit(std::string_view bytes) = 0;
  // The next byte of input for line input, waiting for it; -1 when input has
  // ended. Throws ConsoleEnded when interrupted.
  virtual int line_byte() = 0;

 private:
  AnsiScreen screen_;
};

// The text with every '\n' turned into "\r\n".
std::string with_crlf(std::string_view text);

}  // namespace platform::terminal
