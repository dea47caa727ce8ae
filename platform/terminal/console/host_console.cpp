// The host console: termios set-up and restore, signal handling, and input
// read through poll(2) so that waiting takes no CPU.
#include "platform/terminal/console/host_console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace platform::terminal {
namespace {

// State the signal handlers reach; set up by the one HostConsole.
struct termios g_saved {};
struct termios g_raw {};
volatile sig_atomic_t g_tty_is_raw = 0;
int g_tty_fd = -1;
int g_out_fd = 1;
volatile sig_atomic_t g_signal = 0;
// on_end_signal() writes to the second end and fill() polls the first, so a signal that lands
// between check_interrupt() and poll() still ends the wait.
int g_wake[2] = {-1, -1};
bool g_exists = false;

constexpr int END_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr char RESET[] = "\x1b[0m\r\n";

struct SavedAction {
  int signal;
  struct sigaction action;
};
// The constructor fills ten slots: three end signals, five fatal ones, SIGTSTP and SIGPIPE. A
// longer signal list needs a larger array.
SavedAction g_old[11];
int g_old_count = 0;

void restore_tty_now() {
  if (g_tty_is_raw) ::tcsetattr(g_tty_fd, TCSANOW, &g_saved);
}

void on_end_signal(int sig) {
  const int saved_errno = errno;
  g_signal = sig;
  if (g_wake[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &c, 1);
  }
  errno = saved_errno;
}

// Puts the terminal back, then raises the signal again with its default action, so the process
// still ends by that signal.
void on_fatal_signal(int sig) {
  restore_tty_now();
  [[maybe_unused]] const ssize_t n = ::write(g_out_fd, RESET, sizeof RESET - 1);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_suspend(int) {
  const int saved_errno = errno;
  restore_tty_now();
  ::signal(SIGTSTP, SIG_DFL);
  // SIGTSTP is blocked while its own handler runs, so it must be unblocked for the raise to stop
  // the process here.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued: take the terminal back.
  ::signal(SIGTSTP, on_suspend);
  if (g_tty_is_raw) ::tcsetattr(g_tty_fd, TCSANOW, &g_raw);
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  g_old[g_old_count].signal = sig;
  ::sigaction(sig, &sa, &g_old[g_old_count].action);
  ++g_old_count;
}

}  // namespace

HostConsole::HostConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (g_exists) throw std::logic_error("a host console is already open");
  g_exists = true;
  g_out_fd = out_fd;
  g_signal = 0;
  // Non-blocking, so that a full pipe cannot hang the signal handler and the draining loop in
  // fill() stops once the pipe is empty.
  if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_exists = false;
    throw std::runtime_error("cannot create the console's signal pipe");
  }
  if (::isatty(in_fd) && ::tcgetattr(in_fd, &g_saved) == 0) {
    g_raw = g_saved;
    // ISIG is left on, so Ctrl-C and Ctrl-Z still raise signals. With ICRNL off below, Enter
    // arrives as CR.
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    g_raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    g_tty_fd = in_fd;
    if (::tcsetattr(in_fd, TCSADRAIN, &g_raw) == 0) {
      g_tty_is_raw = 1;
      raw_ = true;
    }
  }
  g_old_count = 0;
  // Interrupts end input: without SA_RESTART a blocked poll returns at once.
  for (const int sig : END_SIGNALS) install(sig, on_end_signal, 0);
  for (const int sig : FATAL_SIGNALS)
    install(sig, on_fatal_signal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  install(SIGTSTP, on_suspend, SA_RESTART);
  // With SIGPIPE ignored, writing to a closed pipe fails with an error that flush() records in
  // output_failed_, instead of ending the process.
  install(SIGPIPE, SIG_IGN, 0);
}

HostConsole::~HostConsole() {
  flush();
  if (screen().reverse()) {
    out_ = "\x1b[0m";
    flush();
  }
  // The handlers go first, in reverse order of installation, while the pipe they write to is still
  // open and the saved terminal settings still apply.
  for (int i = g_old_count - 1; i >= 0; --i)
    ::sigaction(g_old[i].signal, &g_old[i].action, nullptr);
  g_old_count = 0;
  if (g_tty_is_raw) {
    ::tcsetattr(g_tty_fd, TCSADRAIN, &g_saved);
    g_tty_is_raw = 0;
  }
  ::close(g_wake[0]);
  ::close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
  g_exists = false;
}

void HostConsole::emit(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= 8192) flush();
}

bool HostConsole::flush() {
  // After a failure new output is dropped, so out_ cannot grow without end; the next
  // check_interrupt() reports the failure by throwing.
  if (output_failed_) {
    out_.clear();
    return false;
  }
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(out_fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_fd_, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      output_failed_ = true;
      break;
    }
  }
  out_.clear();
  return !output_failed_;
}

void HostConsole::check_interrupt() {
  // g_signal is not cleared here, so later input calls throw again.
  if (g_signal != 0) throw ConsoleEnded{ConsoleEnded::Why::INTERRUPTED, g_signal};
  if (output_failed_) throw ConsoleEnded{ConsoleEnded::Why::OUTPUT_FAILED};
}

void HostConsole::queue_keys(const std::vector<KeyCode>& keys) {
  for (const KeyCode k : keys) {
    // A key with a character queues one byte, a key with only a scan code queues 0 and the code,
    // and a key with neither queues nothing.
    if (key_char(k) != 0) {
      direct_.push_back(key_char(k));
    } else if (key_scan(k) != 0) {
      direct_.push_back(0);
      direct_.push_back(key_scan(k));
    }
  }
}

void HostConsole::take(const std::uint8_t* bytes, std::size_t n) {
  if (!raw_) {
    direct_.insert(direct_.end(), bytes, bytes + n);
    return;
  }
  std::vector<KeyCode> keys;
  for (std::size_t i = 0; i < n; ++i) parser_.add(bytes[i], keys);
  queue_keys(keys);
  last_byte_ = std::chrono::steady_clock::now();
}

// Each round checks for interrupts first, so a signal wins over keys already queued. The deadline
// is tested only at the end, so a timeout of 0 still makes one poll and one read.
void HostConsole::fill(int timeout_ms) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    check_interrupt();
    if (!direct_.empty() || ended_) return;
    const auto now = steady_clock::now();
    int wait = -1;
    if (timeout_ms >= 0) {
      wait = static_cast<int>(
          std::max<long long>(0, std::chrono::duration_cast<milliseconds>(deadline - now).count()));
    }
    if (parser_.pending() && now - last_byte_ >= milliseconds(ESCAPE_TIMEOUT_MS)) {
      std::vector<KeyCode> keys;
      parser_.timeout(keys);
      queue_keys(keys);
      continue;
    }
    // A pending Esc shortens the wait: if the limit were 25 ms and 10 had passed, an idle(1000)
    // would poll for 15 ms, then let the parser settle the key.
    if (parser_.pending()) {
      const long long since = std::chrono::duration_cast<milliseconds>(now - last_byte_).count();
      const int left = static_cast<int>(std::max<long long>(0, ESCAPE_TIMEOUT_MS - since));
      wait = wait < 0 ? left : std::min(wait, left);
    }
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int r = ::poll(fds, 2, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      ended_ = true;
      return;
    }
    // The bytes only wake the poll; the signal number is in g_signal. Left unread, they would make
    // every later poll return at once.
    if (fds[1].revents != 0) {
      char drain[16];
      while (::read(g_wake[0], drain, sizeof drain) > 0) {
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::uint8_t buf[256];
      const ssize_t n = ::read(in_fd_, buf, sizeof buf);
      if (n > 0) {
        take(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // No more bytes can complete a pending sequence, so the parser gives up what it holds
        // before input is marked as ended.
        std::vector<KeyCode> keys;
        parser_.timeout(keys);
        queue_keys(keys);
        ended_ = true;
      }
    }
    if ((fds[0].revents & POLLNVAL) != 0) ended_ = true;
    // Checked again before the returns below, so an Esc that ran out of time during this poll is
    // queued in this call.
    if (parser_.pending() && steady_clock::now() - last_byte_ >= milliseconds(ESCAPE_TIMEOUT_MS)) {
      std::vector<KeyCode> keys;
      parser_.timeout(keys);
      queue_keys(keys);
    }
    if (!direct_.empty() || ended_) return;
    if (timeout_ms >= 0 && steady_clock::now() >= deadline) return;
  }
}

std::uint8_t HostConsole::poll_key() {
  flush();
  fill(0);
  if (direct_.empty()) return 0;
  const std::uint8_t b = direct_.front();
  direct_.pop_front();
  return b;
}

std::uint8_t HostConsole::wait_key() {
  flush();
  for (;;) {
    fill(-1);
    // Keys queued before the end of input are handed out first; this throws only once the queue is
    // empty.
    if (direct_.empty()) throw ConsoleEnded{ConsoleEnded::Why::END_OF_INPUT};
    const std::uint8_t b = direct_.front();
    direct_.pop_front();
    // A cursor key queued as 0, 72 gives 72 in the same call, because the loop goes round again
    // after the 0.
    if (b != 0) return b;
  }
}

void HostConsole::idle(int ms) {
  flush();
  fill(ms);
}

// Unlike wait_key(), passes the 0 through, since read_line() needs it to recognise and drop the
// scan code that follows.
int HostConsole::line_byte() {
  flush();
  fill(-1);
  if (direct_.empty()) return -1;
  const int b = direct_.front();
  direct_.pop_front();
  return b;
}

}  // namespace platform::terminal
