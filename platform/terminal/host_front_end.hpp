// The one real-terminal front end of both programs: standard input as the
// PC's keyboard, standard output as its screen.
//
// A terminal that is both keyboard and screen is first asked how the
// private modes the display changes are set (mode_query.hpp), so that those
// it reports are put back as found; keys typed meanwhile are kept.
//
// Keyboard: a terminal is put into raw mode (terminal_guard.hpp) and its
// bytes become PC keys (key_reader.hpp); a pipe or a file gives one key per
// byte, when the program allows it. The end of input ends the input once
// the keys already read are taken: for a pipe or a file as its end, for a
// terminal (end of file, EIO) as a hangup, with SIGHUP. A quit signal
// (Ctrl-C, SIGTERM, SIGHUP, ...) ends it at once.
//
// Screen: a terminal shows video RAM through curses (curses_display.hpp),
// only when something changed: at once when the program waits for a key,
// else (polling loops, delays, resizes) at most about 60 frames a second; while
// it is too small, typed keys are dropped, except the program's quit key, which
// ends the input as the end of input does. When standard output is not a terminal and the
// program allows it, the console's own bytes go there instead
// (byte_output.hpp).
//
// Ctrl-Z gives the terminal back and stops the program; when it continues
// in the foreground (fg) the terminal is taken again and the screen
// redrawn. Continued in the background (bg), the program neither draws nor
// reads keys nor touches the terminal's settings until it is brought to the
// foreground (it looks five times a second); a quit signal ends it there as
// anywhere. Idle waits block
// in poll(2) on standard input and the signal pipe, so an idle program uses
// no CPU.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/result.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/screen_layout.hpp"

namespace platform {
class ConsoleOutput;
}

namespace platform::terminal {

class ByteOutput;
class CursesDisplay;
class KeyReader;
class TerminalGuard;

struct FrontEndOptions {
  std::string program;                 // named in messages
  SpareRow spare_row = SpareRow::TOP;  // the row an 80x24 terminal leaves out
  // While the terminal is too small: the key (a letter, either case) that
  // ends the input, 0 for none, and the clause of the size message that says
  // how to quit.
  char quit_key = 0;
  std::string how_to_quit;
  bool keys_from_redirected_input = false;  // else standard input must be a terminal
  bool bytes_to_redirected_output = false;  // else standard output must be a terminal
  // Standard output was closed when the process started (and /dev/null
  // holds its place): writing the console's bytes there fails.
  bool standard_output_closed = false;
};

class HostFrontEnd : public FrontEnd {
  struct Made {};  // only open() makes one

 public:
  // Fails, with the reason, when the terminal cannot be used.
  static Result<std::unique_ptr<HostFrontEnd>> open(const FrontEndOptions& options);
  HostFrontEnd(Made, FrontEndOptions options);
  HostFrontEnd(const HostFrontEnd&) = delete;
  HostFrontEnd& operator=(const HostFrontEnd&) = delete;
  // Gives the terminal back as it was.
  ~HostFrontEnd() override;

  std::optional<RunEnd> wait_for_key(Pc& pc) override;
  std::optional<RunEnd> poll(Pc& pc) override;
  std::optional<RunEnd> idle(Pc& pc, int ms) override;
  void beep() override;

  // Where the console's bytes go when standard output is not a terminal;
  // null when the screen is shown on a terminal.
  ConsoleOutput* console_output();
  // Sends the console's last bytes; a failure, which says why, when the
  // screen output failed at any time.
  Status finish_output();
  // The keys come from a terminal, not from a pipe or a file.
  bool keys_from_terminal() const;

 private:
  Status start();
  // Asks the terminal how its private modes are (mode_query.hpp), so that
  // those it reports are put back as found; keys typed meanwhile are kept.
  void ask_terminal_modes();

  // The steps of a wait. Each one that finds that no key can come any more
  // keeps why in end_ and the wait returns it.

  // Handles the signals that came: a quit signal ends the input.
  void handle_signals();
  // Waits once for input, a signal or the deadline (none: no limit) and
  // queues the keys that came. At the end of input with no key queued, the
  // input ends when input_can_end is set.
  void wait_for_input(Pc& pc, std::optional<std::chrono::steady_clock::time_point> deadline,
                      bool input_can_end);
  void take_keys(Pc& pc, const std::vector<KeyCode>& keys);
  // Shows the screen if it changed and a frame is due. before_block: the
  // caller is about to wait, so the console's bytes go out at once, and the
  // answer is whether something changed that is still to be shown at
  // next_frame_ (else the answer is false). at_once: a frame is due now,
  // whatever the time since the last one.
  bool show(Pc& pc, bool before_block, bool at_once = false);

  FrontEndOptions options_;
  std::unique_ptr<TerminalGuard> guard_;
  std::unique_ptr<KeyReader> keys_;
  std::unique_ptr<CursesDisplay> display_;
  std::unique_ptr<ByteOutput> bytes_;
  std::chrono::steady_clock::time_point next_frame_{};
  bool away_ = false;          // in the background: the terminal is the shell's
  std::optional<RunEnd> end_;  // why the input ended in this wait
};

}  // namespace platform::terminal
