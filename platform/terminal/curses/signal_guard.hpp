// The process's signal handlers while the curses front end owns the
// terminal.
//
// SIGINT, SIGTERM and SIGHUP only set a flag and wake the input wait through
// a self-pipe; SIGWINCH does the same for a resize. The fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) give the terminal back at once,
// with async-signal-safe calls only (tcsetattr of the saved settings and a
// write(2) of reset strings prepared in advance), then take their course
// under the handler that was there before (normally the default action).
#pragma once

#include <termios.h>

#include <string>

namespace platform::terminal {

class SignalGuard {
 public:
  // Saves the terminal settings of fd and installs the handlers. Only one
  // guard may exist; a second one fails (installed() is false).
  explicit SignalGuard(int terminal_fd);
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  // Restores the previous handlers and the saved terminal settings.
  ~SignalGuard();

  bool installed() const { return installed_; }
  const std::string& error() const { return error_; }

  // Bytes written to the terminal on a fatal signal (at most 255); set once
  // the terminal's capabilities are known.
  void set_reset_string(const std::string& bytes);

  // Readable when a signal came; drain() empties it.
  int wake_fd() const;
  void drain() const;

  // Whether SIGINT, SIGTERM or SIGHUP came (stays set).
  static bool interrupted();
  // Whether a SIGWINCH came since the last call.
  static bool take_resize();

 private:
  bool installed_ = false;
  std::string error_;
};

}  // namespace platform::terminal
