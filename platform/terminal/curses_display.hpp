// The PC's text screen on a real terminal through ncursesw.
//
// PC rows and columns are screen coordinates (0-24, 0-79); terminal rows and
// columns count from the terminal's top left. screen_layout.hpp says which
// PC rows show where: all 25 on a terminal of 80x25 or more (the rest of it
// stays blank), 24 on 80x24, and on anything smaller a message that says
// how to quit (in the program's words).
//
// Cells: in a UTF-8 locale the CP437 glyphs as Unicode; in any other locale
// lines, corners and shades from the terminal's line-drawing set and the
// other codes as the nearest ASCII (narrow_glyphs.hpp). Attributes as
// colours (cell_style.hpp). Only cells that changed since the last frame are
// drawn, and each frame reaches the terminal in one write(2)
// (frame_buffer.hpp).
//
// While the display is open (and not suspended) the terminal's
// keypad-transmit mode is on, and on a terminal that speaks xterm's private
// modes the meta-sends-Escape mode too, so that Alt+letter arrives as Esc
// and the letter. The private modes are saved before and restored after, so
// that the terminal has them as it had them; the screen is cleared on the
// way out.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/result.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/cell_style.hpp"
#include "platform/terminal/frame_buffer.hpp"
#include "platform/terminal/key_parser.hpp"
#include "platform/terminal/locale_charset.hpp"
#include "platform/terminal/screen_layout.hpp"

struct screen;  // curses' SCREEN

namespace platform::terminal {

class TerminalGuard;

class CursesDisplay {
  struct Made {};  // only open() makes one

 public:
  CursesDisplay(Made, std::string program, std::string how_to_quit, SpareRow spare)
      : program_(std::move(program)), how_to_quit_(std::move(how_to_quit)), spare_(spare) {}
  // Takes over the terminal on standard output. Fails when curses cannot
  // drive it or it cannot place the cursor.
  // meta_escape: keys are read from this terminal. program and how_to_quit:
  // what the size message says. locale: the one the process took, which
  // curses writes in.
  static Result<std::unique_ptr<CursesDisplay>> open(const std::string& program,
                                                     const std::string& how_to_quit, SpareRow spare,
                                                     bool meta_escape, const TerminalLocale& locale,
                                                     TerminalGuard& guard);
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;
  // Writes nothing to the terminal: the leave bytes given to the guard at
  // the start give it back (TerminalGuard::give_back), before this.
  ~CursesDisplay();

  // Reads the terminal's size; true when it is not the size known so far
  // (everything is then drawn again on the next frame).
  bool update_size();
  // Whether the terminal is too small for the screen (keys typed then are
  // not the program's).
  bool too_small() const;
  // Whether render() would change what the terminal shows.
  bool stale(const Pc& pc) const;
  void render(const Pc& pc);
  // Everything is drawn again on the next frame.
  void invalidate();
  // The terminal modes in force now are the program's own: curses sets them
  // again whenever it takes the terminal back.
  void remember_modes();
  // After the process was stopped and continued (the terminal was given to
  // the shell meanwhile): everything is drawn again on the next frame.
  void resume();
  void beep();
  // The terminal type's modes are xterm's private ones (CSI ? ...), which
  // the terminal can be asked about.
  bool speaks_private_modes() const { return private_modes_; }
  // The key strings of the terminal entry this display loaded
  // (terminfo_keys.hpp).
  std::vector<EntryKey> entry_keys() const;

 private:
  Status start(bool meta_escape, const TerminalLocale& locale, TerminalGuard& guard);
  ScreenLayout layout(const Pc& pc) const;
  void draw_size_message();
  void draw_cell(int row, int col, Cell cell, bool black_and_white);
  short colour_pair(std::int16_t fg, std::int16_t bg);

  std::string program_;
  std::string how_to_quit_;
  SpareRow spare_;
  bool private_modes_ = false;
  std::unique_ptr<FrameBuffer> frame_;  // curses' output, sent a frame at a time
  screen* screen_ = nullptr;
  bool utf8_ = true;

  int colours_ = 0;  // 0, 8 or 16
  // Colour pairs by (fg * 16 + bg), 0 when not yet made.
  std::array<short, 256> pairs_{};
  short next_pair_ = 1;

  int rows_ = 0;
  int cols_ = 0;
  bool message_shown_ = false;
  // The cells as last drawn (PC coordinates) and where they went; everything
  // is drawn again when not valid.
  std::array<Cell, SCREEN_ROWS * SCREEN_COLS> shown_{};
  bool shown_valid_ = false;
  bool shown_black_and_white_ = false;
  int shown_first_row_ = 0;
  int shown_cursor_row_ = -1;
  int shown_cursor_col_ = -1;
  int cursor_visibility_ = -1;
  // What each code shows as in a UTF-8 locale; 0 until first drawn.
  wchar_t wide_glyph(std::uint8_t code);
  std::array<wchar_t, 256> wide_glyphs_{};
};

}  // namespace platform::terminal
