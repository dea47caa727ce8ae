// Signal handlers of the curses front end. Everything a handler touches is
// a plain global written before the handlers are installed.
#include "platform/terminal/curses/signal_guard.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform::terminal {

namespace {

constexpr std::array<int, 3> QUIT_SIGNALS{SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> FATAL_SIGNALS{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// g_previous is indexed by the signal number itself, so a signal passed to install() must be below
// this.
constexpr int MAX_SIGNAL = 65;

std::atomic<bool> g_active{false};
int g_terminal_fd = -1;
termios g_saved{};
bool g_saved_valid = false;
char g_reset[256];
volatile std::sig_atomic_t g_reset_length = 0;
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_resized = 0;
struct sigaction g_previous[MAX_SIGNAL];

void wake() {
  // A handler can run between a failed call and the check of its errno, so the write must not
  // leave its own value there.
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already wakes the reader; nothing to do on failure.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

extern "C" void on_quit(int) {
  g_interrupted = 1;
  wake();
}

extern "C" void on_resize(int) {
  g_resized = 1;
  wake();
}

// The earlier action has to be back in place before the raise, or the signal would enter this same
// handler again.
extern "C" void on_fatal(int sig) {
  if (g_saved_valid) ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved);
  const std::sig_atomic_t length = g_reset_length;
  if (length > 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_terminal_fd, g_reset, static_cast<size_t>(length));
  }
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
}

bool install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return ::sigaction(sig, &action, &g_previous[sig]) == 0;
}

}  // namespace

SignalGuard::SignalGuard(int terminal_fd) {
  bool expected = false;
  // A refused guard leaves installed_ false, so its destructor does not touch the globals the
  // first guard is using.
  if (!g_active.compare_exchange_strong(expected, true)) {
    error_ = "the terminal is already in use";
    return;
  }
  g_terminal_fd = terminal_fd;
  g_saved_valid = ::tcgetattr(terminal_fd, &g_saved) == 0;
  if (!g_saved_valid) {
    error_ = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    g_active = false;
    return;
  }
  g_reset_length = 0;
  g_interrupted = 0;
  g_resized = 0;
  // Made before the handlers go in, since they write to it. Non-blocking, so that a full pipe
  // cannot stall a handler and drain() stops at an empty one.
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    g_active = false;
    return;
  }
  bool ok = true;
  // install() stands left of && so that it still runs after an earlier failure. Without SA_RESTART
  // a quit signal makes a blocked read return with EINTR; a resize lets it resume.
  for (const int sig : QUIT_SIGNALS) ok = install(sig, on_quit, 0) && ok;
  ok = install(SIGWINCH, on_resize, SA_RESTART) && ok;
  // SA_NODEFER lets the handler's raise() act at once.
  for (const int sig : FATAL_SIGNALS) ok = install(sig, on_fatal, SA_NODEFER) && ok;
  if (!ok) error_ = std::string("cannot install signal handlers: ") + std::strerror(errno);
  installed_ = true;  // the destructor undoes what was done, even in part
}

SignalGuard::~SignalGuard() {
  if (!installed_) return;
  // The handlers go back before the pipe closes, so that wake() cannot write to a closed or reused
  // descriptor; g_active falls last, when the globals are free for another guard.
  for (const int sig : FATAL_SIGNALS) ::sigaction(sig, &g_previous[sig], nullptr);
  ::sigaction(SIGWINCH, &g_previous[SIGWINCH], nullptr);
  for (const int sig : QUIT_SIGNALS) ::sigaction(sig, &g_previous[sig], nullptr);
  if (g_saved_valid) ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_reset_length = 0;
  g_saved_valid = false;
  g_active = false;
}

void SignalGuard::set_reset_string(const std::string& bytes) {
  // A zero length makes on_fatal skip the string while its bytes change. Of 300 bytes, the first
  // 255 are kept.
  g_reset_length = 0;
  const std::size_t n = bytes.size() < sizeof g_reset ? bytes.size() : sizeof g_reset - 1;
  std::memcpy(g_reset, bytes.data(), n);
  g_reset_length = static_cast<std::sig_atomic_t>(n);
}

int SignalGuard::wake_fd() const {
  return g_pipe[0];
}

void SignalGuard::drain() const {
  char buf[64];
  while (::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

bool SignalGuard::interrupted() {
  return g_interrupted != 0;
}

bool SignalGuard::take_resize() {
  if (!g_resized) return false;
  // Several resizes before this call count as one; a resize after the clearing is reported by the
  // next call.
  g_resized = 0;
  return true;
}

}  // namespace platform::terminal
