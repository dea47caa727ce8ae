// The real terminal of qorv: ncursesw shows text page 0 of the emulated PC
// (80x25 cells at the terminal's top-left corner, CP437 glyphs as Unicode,
// PC attributes as colours) and the bytes typed on standard input become
// PC keys.
//
// Keys: Ctrl-C (read as a byte: the terminal is in raw mode) ends the input
// at once, as SIGINT, SIGTERM and SIGHUP do; end of file or an error on
// stdin ends it once the keys already read are taken. Keys typed while the
// terminal is too small to show the screen are dropped. Idle waits block in
// poll(2) on stdin and the signal pipe; a pending Esc is given 25 ms.
//
// Only one front end exists at a time: it owns the process's handlers of
// SIGINT, SIGTERM, SIGHUP, SIGWINCH and the fatal signals while it lives,
// and gives the terminal back in its destructor, or, on a fatal signal, in
// the handler before the signal takes its course.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "platform/terminal/curses/cell_style.hpp"
#include "platform/terminal/key_parser.hpp"

struct screen;  // curses' SCREEN

namespace platform::terminal {

class SignalGuard;

class CursesFrontEnd : public FrontEnd {
 public:
  // Takes over the terminal on standard input and output. Null, with the
  // reason in error, when they are not a terminal, when curses cannot drive
  // it, or when another front end is open.
  static std::unique_ptr<CursesFrontEnd> open(std::string& error);

  CursesFrontEnd(const CursesFrontEnd&) = delete;
  CursesFrontEnd& operator=(const CursesFrontEnd&) = delete;
  ~CursesFrontEnd() override;

  void wait_for_key(Pc& pc) override;
  void poll(Pc& pc) override;
  void beep() override;

  // The text shown while the terminal is smaller than 80x25.
  static std::string size_message(int cols, int rows);
  // That text laid out in lines of at most cols characters (words longer
  // than that are cut by the screen edge).
  static std::vector<std::string> size_message_lines(int cols, int rows);

 private:
  CursesFrontEnd();
  bool start(std::string& error);

  // Reads what stdin has, waiting up to timeout_ms (-1: until something
  // happens), and queues the keys. Throws InputEnded.
  void pump(Pc& pc, int timeout_ms);
  void take_keys(Pc& pc, const std::vector<KeyCode>& keys);
  // Throws InputEnded on an interrupt; true after a resize.
  bool check_signals();
  void handle_resize();
  void render(Pc& pc);
  void draw_size_message();
  short colour_pair(std::int16_t fg, std::int16_t bg);

  std::unique_ptr<SignalGuard> guard_;
  screen* screen_ = nullptr;
  KeyParser parser_;
  std::chrono::steady_clock::time_point last_byte_{};
  std::chrono::steady_clock::time_point last_frame_{};
  bool input_ended_ = false;

  int colours_ = 0;  // 0, 8 or 16
  // Colour pairs by (fg * 16 + bg), 0 when not yet made.
  std::array<short, 256> pairs_{};
  short next_pair_ = 1;

  int rows_ = 0;
  int cols_ = 0;
  bool too_small_ = false;
  bool message_shown_ = false;
  // The cells as last drawn; everything is drawn again when not valid.
  std::array<Cell, SCREEN_ROWS * SCREEN_COLS> shown_{};
  bool shown_valid_ = false;
  bool shown_black_and_white_ = false;
  int cursor_visibility_ = -1;
  std::array<wchar_t, 256> glyphs_{};
};

}  // namespace platform::terminal
