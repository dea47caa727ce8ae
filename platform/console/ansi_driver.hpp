// The console's ANSI driver: the bytes a program writes to the DOS console,
// interpreted into text page 0 of the PC (B800:0000) with the cursor in the
// BIOS data area.
//
// Rows and columns are screen coordinates (0-24, 0-79) except inside escape
// sequences, which count from 1 as the sequences do (ESC [ 1 ; 1 H is the
// top left). Understood: printable bytes (32-255, written in the current
// attribute), CR, LF (scrolling the whole screen at the bottom row),
// backspace, BEL (a beep), ESC [ 2 J (clear, the cursor stays), ESC [ r ; c H
// and f, ESC [ K (erase to the end of the line) and ESC [ 0 m / ESC [ 7 m
// (normal / reverse video). Other sequences are taken whole and ignored,
// other control bytes are ignored. Erased and scrolled-in cells are blanks
// in normal video.
//
// Writing the last column leaves the cursor there with a line wrap pending:
// the next printable byte goes to the start of the next line, while CR, a
// cursor move or a backspace cancel the wrap.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

class ConsoleHost;

// Normal and reverse video as PC attributes.
constexpr std::uint8_t NORMAL_ATTR = 0x07;
constexpr std::uint8_t REVERSE_ATTR = 0x70;

class AnsiDriver {
 public:
  // The parameter bytes of a sequence that are kept; more are dropped.
  static constexpr std::size_t MAX_PARAMS = 32;

  explicit AnsiDriver(ConsoleHost& host) : host_(host) {}

  void feed(std::string_view bytes);
  // The attribute printable bytes get now.
  std::uint8_t attribute() const { return reverse_ ? REVERSE_ATTR : NORMAL_ATTR; }
  bool reverse() const { return reverse_; }
  // How many times a line feed on the bottom row has scrolled the screen.
  unsigned long scrolls() const { return scrolls_; }
  // A cursor set from outside (a BIOS call) ends a pending line wrap.
  void cancel_wrap() { wrap_pending_ = false; }

 private:
  // Printable bytes, each as put() would write it.
  void put_run(std::string_view run);
  void put(std::uint8_t c);
  void line_feed();
  void run_sequence(char final_byte);

  ConsoleHost& host_;
  bool wrap_pending_ = false;
  bool reverse_ = false;
  unsigned long scrolls_ = 0;
  enum class Mode { TEXT, ESCAPE, CSI } mode_ = Mode::TEXT;
  // The parameter bytes of the sequence being read.
  std::array<char, MAX_PARAMS> params_{};
  std::size_t params_size_ = 0;
};

}  // namespace platform
