// The process's signal handlers and the terminal's modes while a front end
// owns the terminal; only one guard exists at a time.
//
// Signals whose default action ends the process and that come from outside
// it (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
// the real-time signals and the other terminating ones) only note the signal
// and wake the input wait through a self-pipe: the program then unwinds
// through its normal exit, which gives the terminal back, and ends with
// status 128 + the signal. A second such signal while the first is still
// unhandled (a program that does not come back to its input) restores the
// terminal in the handler and ends the process at once. A signal that was
// ignored when the guard was made (nohup, a background job) stays ignored.
//
// The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// give the terminal back in the handler, with async-signal-safe calls only
// (tcsetattr of the saved settings and a write(2) of reset bytes prepared in
// advance), then take their course under the handler that was there before.
//
// SIGTSTP (Ctrl-Z) gives the terminal back in the handler (the saved
// settings and the display's leave bytes), stops the whole job there, and
// once continued in the foreground takes the terminal again (raw mode, the
// display's enter bytes); the front end then redraws, as after any SIGCONT.
// A process in the background never touches the terminal's settings or
// writes these bytes: continued there (bg), or ended there by a signal
// (kill %1 on a stopped job), it leaves the terminal to the shell. SIGWINCH
// is noted for the front end.
#pragma once

#include <termios.h>

#include <string>

#include "platform/host/result.hpp"

namespace platform::terminal {

class TerminalGuard {
 public:
  // Saves the settings of whichever of key_fd and display_fd is a terminal
  // (-1: none) and installs the handlers. installed() is false when another
  // guard exists or the handlers could not be set up; status() says why.
  TerminalGuard(int key_fd, int display_fd);
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
  // Gives the terminal back (as give_back()) and restores the previous
  // handlers.
  ~TerminalGuard();

  // Before a guard is made: a process started in the background stops, as
  // one that writes the terminal's settings there does, until the shell
  // brings it to the foreground (nothing is saved or set meanwhile, and a
  // signal ends it as usual). Nothing for a terminal that is not the
  // controlling one, or when SIGTTOU is ignored or blocked.
  static void wait_for_foreground(int fd);

  bool installed() const { return installed_; }
  const Status& status() const { return status_; }
  bool has_terminal() const;
  // The process is in the foreground of its terminals (those that are not
  // its controlling terminal always count as such).
  bool foreground() const;

  // Keys one at a time without echo or line editing, and Ctrl-S, Ctrl-Q and
  // Ctrl-V as keys; Ctrl-C, Ctrl-\ and Ctrl-Z still send their signals; and
  // the display's enter bytes when it was given back. The first call takes
  // the terminal's present settings as its base (a display library may have
  // set its output modes by then). Only in the foreground: false, with
  // nothing done, when the process is in the background.
  bool take();
  // The display's leave bytes and the saved settings, once, when the
  // process has the terminal in the foreground (else the terminal is the
  // shell's and stays as it is).
  void give_back();

  // Bytes written to the display to give it back (at the end, on a fault, a
  // second quit signal, Ctrl-Z), to take it again (after Ctrl-Z) and to
  // take it the first time, at most 255 each: set once the terminal's
  // capabilities are known, before the first take().
  void set_display_bytes(const std::string& leave, const std::string& enter,
                         const std::string& first);
  // Bytes written after the leave bytes each time, at most 255: what puts
  // the modes the terminal reported back as they were found.
  void set_found_modes(const std::string& bytes);

  // Readable when a signal came; drain() empties it.
  int wake_fd() const;
  void drain() const;

  // The first quit signal that came, or 0 (stays set).
  static int quit_signal();
  static bool take_resize();
  // Whether the process was continued after a stop since the last call.
  static bool take_continue();

 private:
  bool installed_ = false;
  Status status_;
};

}  // namespace platform::terminal
