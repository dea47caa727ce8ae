// The DOS console of the PC, as a console program sees it: text output
// through the ANSI driver into video RAM (a line feed goes out as CR LF),
// the BIOS scroll service, direct console input without echo, and line
// input with echo and editing, both from the PC's keyboard.
//
// Rows and columns are screen coordinates (0-24, 0-79), except in the
// escape sequences of the text, which count from 1.
//
// Direct input gives one byte per call: a key's character, or for a key
// without one (a cursor or function key) 0 and then its PC scan code. Line
// input is separate: a line is read only when asked for, and whatever of it
// the caller does not use is the caller's to keep.
//
// When the console's output is redirected (ConsoleOutput), every byte the
// program writes goes there too, as a DOS program's redirected standard
// output; a scroll of the list is sent there as the text that redraws the
// rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/ansi_driver.hpp"
#include "platform/run_end.hpp"

namespace platform {

class ConsoleHost;

// Where the console's bytes go besides the screen.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  virtual void send(std::string_view bytes) = 0;
};

// Longest line that line input takes (as the DOS buffered input call).
constexpr std::size_t MAX_LINE = 127;

class Console {
 public:
  explicit Console(ConsoleHost& host) : host_(host), driver_(host) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void set_output(ConsoleOutput* output) { output_ = output; }

  // Program text; each '\n' is sent as CR LF.
  void write(std::string_view text);
  // INT 10h function 06h with AL = 1 and BH = 07h: rows top..bottom,
  // columns left..right (inclusive) move up one line and the bottom line
  // is blanked in normal video. The cursor and the video attribute stay.
  void scroll_up(int top, int left, int bottom, int right);
  // Normal video again in the redirected output if the program left it in
  // reverse video; for the end of the run.
  void finish();
  bool reverse() const { return driver_.reverse(); }
  // How many times text running off the bottom row has scrolled the screen.
  unsigned long scrolls() const { return driver_.scrolls(); }

  // The waiting byte of direct input, or 0 when none is waiting; never waits.
  std::uint8_t poll_key();
  // Waits for the next non-zero byte of direct input (the 0 in front of a
  // scan code is passed over). Ends the run (end_run) when no key can come.
  std::uint8_t wait_key();
  // Waits at most ms milliseconds for a key to arrive, taking none.
  void idle(int ms);

  // Line input with echo: printable characters are echoed, Backspace takes
  // the last one back, Esc clears the line, Enter (CR or LF) ends it and
  // echoes a line feed. Gives the line with a '\n' at its end; at the end of
  // input, what was typed without the '\n', or nothing if that is empty.
  // Ends the run (end_run) when input is interrupted.
  std::optional<std::string> read_line();

 private:
  // The next byte of direct input, waiting for it; nothing when no key can
  // come, and then ended_ says why.
  std::optional<std::uint8_t> next_byte();
  std::uint8_t first_byte(std::uint16_t key);
  void send(std::string_view bytes);

  ConsoleHost& host_;
  AnsiDriver driver_;
  ConsoleOutput* output_ = nullptr;
  std::optional<std::uint8_t> pending_scan_;
  RunEnd ended_;
};

// The text with every '\n' turned into "\r\n".
std::string with_crlf(std::string_view text);

}  // namespace platform
