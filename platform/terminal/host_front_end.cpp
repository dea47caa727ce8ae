// The front end's event loop: standard input and the signal pipe in poll(2),
// frames at most every FRAME, the terminal handed back on suspend.
#include "platform/terminal/host_front_end.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/terminal/byte_output.hpp"
#include "platform/terminal/curses_display.hpp"
#include "platform/terminal/key_reader.hpp"
#include "platform/terminal/locale_charset.hpp"
#include "platform/terminal/mode_query.hpp"
#include "platform/terminal/terminal_guard.hpp"

namespace platform::terminal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int IN_FD = 0;
constexpr int OUT_FD = 1;
constexpr auto FRAME = std::chrono::microseconds(16667);  // about 60 a second
constexpr int AWAY_CHECK_MS = 200;

// Milliseconds from now to t, rounded up; 0 when it has passed.
int ms_until(Clock::time_point now, Clock::time_point t) {
  if (t <= now) return 0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
  constexpr long long US_PER_MS = 1000;
  constexpr long long LONGEST_MS = 60000;  // a wait is looked at again after a minute
  return static_cast<int>(std::min<long long>((us + US_PER_MS - 1) / US_PER_MS, LONGEST_MS));
}

// Whether two descriptors are the same terminal.
bool same_terminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

}  // namespace

HostFrontEnd::HostFrontEnd(Made, FrontEndOptions options) : options_(std::move(options)) {}

Result<std::unique_ptr<HostFrontEnd>> HostFrontEnd::open(const FrontEndOptions& options) {
  auto front_end = std::make_unique<HostFrontEnd>(Made{}, options);
  if (Status started = front_end->start(); !started) return started.failure();
  return front_end;
}

Status HostFrontEnd::start() {
  const bool keys_from_terminal = ::isatty(IN_FD) != 0;
  const bool screen_on_terminal = ::isatty(OUT_FD) != 0;
  if ((!keys_from_terminal && !options_.keys_from_redirected_input) ||
      (!screen_on_terminal && !options_.bytes_to_redirected_output))
    return plain_failure("standard input and output must be a terminal");
  if (keys_from_terminal) TerminalGuard::wait_for_foreground(IN_FD);
  if (screen_on_terminal) TerminalGuard::wait_for_foreground(OUT_FD);
  // The handlers go in before curses starts, so that it installs none of
  // its own.
  guard_ = std::make_unique<TerminalGuard>(keys_from_terminal ? IN_FD : -1,
                                           screen_on_terminal ? OUT_FD : -1);
  if (!guard_->status()) return guard_->status();
  keys_ = std::make_unique<KeyReader>(IN_FD, keys_from_terminal);
  // Typed characters are in the locale's character set.
  const TerminalLocale locale = take_locale();
  if (locale.byte_charset && keys_from_terminal) keys_->use_byte_charset(*locale.byte_charset);
  if (screen_on_terminal) {
    Result<std::unique_ptr<CursesDisplay>> display =
        CursesDisplay::open(options_.program, options_.how_to_quit, options_.spare_row,
                            keys_from_terminal, locale, *guard_);
    if (!display) return display.failure();
    display_ = std::move(display.value());
    if (keys_from_terminal) keys_->use_entry_keys(display_->entry_keys());
    if (keys_from_terminal && display_->speaks_private_modes() && same_terminal(IN_FD, OUT_FD))
      ask_terminal_modes();
  } else {
    bytes_ = std::make_unique<ByteOutput>(OUT_FD, options_.standard_output_closed);
  }
  // Started in the background: the terminal is left alone until the
  // program is continued in the foreground.
  away_ = !guard_->take();
  if (display_) display_->remember_modes();
  return {};
}

void HostFrontEnd::ask_terminal_modes() {
  // In the foreground only: asking changes the terminal's settings.
  if (!guard_->foreground()) return;
  FoundModes found =
      ask_modes(IN_FD, OUT_FD, guard_->wake_fd(), CHANGED_MODES, MODE_ANSWER_TIMEOUT);
  guard_->set_found_modes(put_back_bytes(found));
  keys_->put_back(std::move(found.typed));
}

HostFrontEnd::~HostFrontEnd() {
  if (bytes_ && bytes_->status()) (void)bytes_->flush();
  if (guard_) guard_->give_back();  // the display's leave bytes and the saved settings
  display_.reset();                 // curses' own state
  guard_.reset();                   // the previous handlers
}

ConsoleOutput* HostFrontEnd::console_output() {
  return bytes_.get();
}

Status HostFrontEnd::finish_output() {
  if (!bytes_) return {};
  if (bytes_->status()) return bytes_->flush();
  return bytes_->status();
}

bool HostFrontEnd::keys_from_terminal() const {
  return keys_ && keys_->from_terminal();
}

void HostFrontEnd::beep() {
  if (display_ && !away_) display_->beep();
}

void HostFrontEnd::handle_signals() {
  if (const int sig = TerminalGuard::quit_signal()) {
    end_ = RunEnd{RunEnd::Why::INTERRUPTED, sig};
    return;
  }
  if (TerminalGuard::take_continue() || away_) {
    // Continued after Ctrl-Z or a stop from outside, or in the background
    // (bg) till now: the shell's fg sends no signal to a running job, so
    // this is looked at again every AWAY_CHECK_MS. In the foreground the
    // terminal is taken again (the shell may have used it its own way
    // meanwhile) and drawn afresh; in the background it stays the shell's.
    away_ = !guard_->take();
    if (!away_ && display_) display_->resume();
    next_frame_ = Clock::now();
  }
  if (TerminalGuard::take_resize() && display_) display_->update_size();
}

void HostFrontEnd::take_keys(Pc& pc, const std::vector<KeyCode>& keys) {
  for (const KeyCode k : keys) {
    if (display_ && keys_->from_terminal() && display_->too_small()) {
      // The screen cannot be seen: of what is typed, only the way out is
      // taken. A key script goes on as it is.
      if (options_.quit_key != 0 &&
          ascii::upper(key_char(k)) == ascii::upper(static_cast<std::uint8_t>(options_.quit_key))) {
        end_ = RunEnd{RunEnd::Why::END_OF_INPUT};
        return;
      }
      continue;
    }
    pc.keys.push(k);
  }
}

void HostFrontEnd::wait_for_input(Pc& pc, std::optional<Clock::time_point> deadline,
                                  bool input_can_end) {
  std::vector<KeyCode> got;
  keys_->take_early(got);
  Clock::time_point now = Clock::now();
  keys_->check_timeout(now, got);
  if (got.empty() && !keys_->ended()) {
    int timeout = deadline ? ms_until(now, *deadline) : -1;
    const int escape = keys_->ms_until_timeout(now);
    if (escape >= 0) timeout = timeout < 0 ? escape : std::min(timeout, escape);
    if (away_) timeout = timeout < 0 ? AWAY_CHECK_MS : std::min(timeout, AWAY_CHECK_MS);
    // In the background the keys are the shell's: only a signal is waited
    // for.
    pollfd fds[2] = {{guard_->wake_fd(), POLLIN, 0}, {keys_->fd(), POLLIN, 0}};
    const int ready = ::poll(fds, away_ ? 1 : 2, timeout);
    if (ready > 0) {
      if (fds[0].revents != 0) guard_->drain();
      if (!away_ && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0)
        keys_->read_some(got);
    }
    keys_->check_timeout(Clock::now(), got);
  }
  take_keys(pc, got);
  if (!end_ && input_can_end && keys_->ended() && pc.keys.empty()) {
    // A terminal that ends its input has gone away, as on a hangup.
    end_ = keys_->from_terminal() ? RunEnd{RunEnd::Why::HANGUP, SIGHUP}
                                  : RunEnd{RunEnd::Why::END_OF_INPUT};
  }
}

bool HostFrontEnd::show(Pc& pc, bool before_block, bool at_once) {
  const Clock::time_point now = Clock::now();
  if (at_once) next_frame_ = now;
  if (bytes_) {
    if (bytes_->pending() && (before_block || now >= next_frame_)) {
      (void)bytes_->flush();
      next_frame_ = now + FRAME;
    }
    if (!bytes_->status()) end_ = RunEnd{RunEnd::Why::OUTPUT_FAILED};
    return false;
  }
  if (away_) return false;  // the screen is the shell's
  if (now < next_frame_) return before_block && display_->stale(pc);
  if (display_->stale(pc)) {
    display_->render(pc);
    next_frame_ = now + FRAME;
  }
  return false;
}

std::optional<RunEnd> HostFrontEnd::wait_for_key(Pc& pc) {
  // What the last key changed is shown at once; what comes while waiting
  // (a resize, a continue) keeps to the frame pace.
  bool key_frame = true;
  while (pc.keys.empty()) {
    handle_signals();
    if (end_) return std::exchange(end_, std::nullopt);
    const bool frame_to_come = show(pc, true, key_frame);
    if (end_) return std::exchange(end_, std::nullopt);
    key_frame = false;
    wait_for_input(pc, frame_to_come ? std::optional(next_frame_) : std::nullopt, true);
    if (end_) return std::exchange(end_, std::nullopt);
  }
  handle_signals();
  return std::exchange(end_, std::nullopt);
}

std::optional<RunEnd> HostFrontEnd::poll(Pc& pc) {
  handle_signals();
  // A program that polls goes on when redirected input has ended, as a DOS
  // program finds no key waiting; a terminal that is gone ends it.
  if (!end_) wait_for_input(pc, Clock::now(), keys_->from_terminal());
  if (!end_) show(pc, false);
  return std::exchange(end_, std::nullopt);
}

std::optional<RunEnd> HostFrontEnd::idle(Pc& pc, int ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    handle_signals();
    if (end_) break;
    const bool frame_to_come = show(pc, true);
    if (end_ || !pc.keys.empty() || keys_->ended() || Clock::now() >= deadline) break;
    wait_for_input(pc, frame_to_come ? std::min(deadline, next_frame_) : deadline,
                   keys_->from_terminal());
    if (end_) break;
  }
  return std::exchange(end_, std::nullopt);
}

}  // namespace platform::terminal
