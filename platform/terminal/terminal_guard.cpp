// Signal handlers and terminal modes of the front end. Everything a handler
// touches is a plain global written before the handlers are installed.
#include "platform/terminal/terminal_guard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/host/host_errors.hpp"

namespace platform::terminal {

namespace {

// Terminating signals that come from outside the process.
constexpr std::array QUIT_SIGNALS{SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Faults of the process itself.
constexpr std::array FATAL_SIGNALS{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

struct Tty {
  int fd = -1;
  termios saved{};
  termios raw{};
  bool raw_made = false;
};

std::atomic<bool> g_active{false};
Tty g_ttys[2];
int g_tty_count = 0;
int g_display_fd = -1;
char g_reset[256];
volatile std::sig_atomic_t g_reset_length = 0;
char g_found[256];
volatile std::sig_atomic_t g_found_length = 0;
char g_enter[256];
volatile std::sig_atomic_t g_enter_length = 0;
char g_first[256];
volatile std::sig_atomic_t g_first_length = 0;
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
// The terminal is in the program's modes (raw, the display's enter bytes),
// and the enter bytes are to be written when it is taken again after it was
// given back.
volatile std::sig_atomic_t g_held = 0;
volatile std::sig_atomic_t g_enter_due = 0;
volatile std::sig_atomic_t g_first_due = 1;  // never taken yet
struct sigaction g_previous[NSIG];
bool g_installed[NSIG];

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already wakes the reader; nothing to do on failure.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

void write_display(const char* bytes, std::sig_atomic_t length) {
  if (length > 0 && g_display_fd >= 0) {
    [[maybe_unused]] const ssize_t n =
        ::write(g_display_fd, bytes, static_cast<std::size_t>(length));
  }
}

// Whether this process is in the foreground of every terminal it has (true
// with none). A process in the background must not touch a terminal's
// settings (the shell has it, and the call would stop the process with
// SIGTTOU). A terminal that is not the controlling one (ENOTTY) has no
// job control: it is always ours; one that has hung up (EIO) never is.
bool in_foreground() {
  for (int i = 0; i < g_tty_count; ++i) {
    const pid_t group = ::tcgetpgrp(g_ttys[i].fd);
    if (group == -1 ? errno != ENOTTY : group != ::getpgrp()) return false;
  }
  return true;
}

// SIGTTOU held off from the foreground check to the end of the change, so
// that a move to the background in between cannot stop the process.
class TtouHeld {
 public:
  TtouHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  TtouHeld(const TtouHeld&) = delete;
  TtouHeld& operator=(const TtouHeld&) = delete;
  ~TtouHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// Raw mode again, with the display's first bytes the first time and the
// bytes that take it back when it was given back; only in the foreground.
// False when the process is in the background. Async-signal-safe.
bool take_now() {
  const TtouHeld held;
  if (!in_foreground()) return false;
  for (int i = 0; i < g_tty_count; ++i)
    if (g_ttys[i].raw_made) ::tcsetattr(g_ttys[i].fd, TCSANOW, &g_ttys[i].raw);
  if (g_first_due)
    write_display(g_first, g_first_length);
  else if (g_enter_due)
    write_display(g_enter, g_enter_length);
  g_first_due = 0;
  g_enter_due = 0;
  g_held = 1;
  return true;
}

// The terminal as it was: the leave bytes once, while the program holds it
// (even when the shell has just taken the terminal, as when other
// processes of the job stopped first: the display is still in the
// program's modes), and the saved settings whenever the process is in the
// foreground (a display library may have changed them before the terminal
// was taken; a shell that takes the terminal from a stopped job sets its
// own). Async-signal-safe.
void restore_now() {
  const TtouHeld held;
  if (g_held) {
    write_display(g_reset, g_reset_length);
    write_display(g_found, g_found_length);
    g_enter_due = 1;
  }
  g_held = 0;
  if (in_foreground())
    for (int i = 0; i < g_tty_count; ++i) ::tcsetattr(g_ttys[i].fd, TCSANOW, &g_ttys[i].saved);
}

extern "C" void on_quit(int sig) {
  if (g_quit != 0 && sig != SIGPIPE) {
    // The first one was not acted on: end now. A hangup among them decides
    // the status, whichever came first: the terminal is gone (a shell that
    // hangs up sends its jobs SIGHUP and SIGTERM at once).
    restore_now();
    const int end_with = g_quit == SIGHUP ? SIGHUP : sig;
    ::signal(end_with, SIG_DFL);
    ::raise(end_with);
    return;
  }
  if (g_quit == 0) g_quit = sig;
  wake();
}

extern "C" void on_resize(int) {
  // A storm of them wakes the front end once until it has looked.
  if (g_resized) return;
  g_resized = 1;
  wake();
}

// Ctrl-Z: the terminal is given back and the whole job stopped here, in the
// handler, so that it happens at once whatever the program is doing; once
// continued in the foreground, the terminal is taken again; in any case the
// front end is told.
extern "C" void on_suspend(int) {
  const int saved_errno = errno;
  restore_now();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &plain, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigset_t old;
  ::sigprocmask(SIG_UNBLOCK, &set, &old);
  // The whole job stops, as for the key, so that a shell script that runs
  // the program stops with it.
  ::kill(0, SIGTSTP);  // stopped here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // Continued in the background (bg), or to be ended (kill %1): the
  // terminal stays the shell's.
  if (g_quit == 0) take_now();
  g_continued = 1;
  wake();
  errno = saved_errno;
}

extern "C" void on_continue(int) {
  g_continued = 1;
  wake();
}

extern "C" void on_fatal(int sig) {
  restore_now();
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
}

bool install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (::sigaction(sig, &action, &g_previous[sig]) != 0) return false;
  g_installed[sig] = true;
  return true;
}

void add_tty(int fd) {
  if (fd < 0 || !::isatty(fd)) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  for (int i = 0; i < g_tty_count; ++i) {
    struct stat other {};
    if (::fstat(g_ttys[i].fd, &other) == 0 && other.st_rdev == st.st_rdev) return;
  }
  Tty& t = g_ttys[g_tty_count];
  if (::tcgetattr(fd, &t.saved) != 0) return;
  t.fd = fd;
  t.raw_made = false;
  ++g_tty_count;
}

// The terminating signals: the fixed ones and the real-time ones.
std::vector<int> quit_signals() {
  std::vector<int> out(QUIT_SIGNALS.begin(), QUIT_SIGNALS.end());
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) out.push_back(sig);
  return out;
}

}  // namespace

void TerminalGuard::wait_for_foreground(int fd) {
  if (fd < 0 || !::isatty(fd)) return;
  struct sigaction present {};
  sigset_t mask;
  if (::sigaction(SIGTTOU, nullptr, &present) != 0 || present.sa_handler == SIG_IGN) return;
  if (::sigprocmask(SIG_BLOCK, nullptr, &mask) != 0 || sigismember(&mask, SIGTTOU)) return;
  for (;;) {
    const pid_t group = ::tcgetpgrp(fd);
    if (group == -1 || group == ::getpgrp()) return;
    ::kill(0, SIGTTOU);  // stopped here until continued
    // A group no shell looks after (orphaned) is not stopped: look again
    // in a while.
    constexpr useconds_t LOOK_AGAIN_US = 200000;
    if (::tcgetpgrp(fd) != ::getpgrp()) ::usleep(LOOK_AGAIN_US);
  }
}

TerminalGuard::TerminalGuard(int key_fd, int display_fd) {
  bool expected = false;
  if (!g_active.compare_exchange_strong(expected, true)) {
    status_ = plain_failure("the terminal is already in use");
    return;
  }
  g_tty_count = 0;
  add_tty(key_fd);
  add_tty(display_fd);
  g_display_fd = display_fd >= 0 && ::isatty(display_fd) ? display_fd : -1;
  g_reset_length = 0;
  g_found_length = 0;
  g_quit = 0;
  g_resized = 0;
  g_continued = 0;
  g_held = 0;
  g_enter_due = 0;
  g_first_due = 1;
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    status_ = errno_failure("cannot make a pipe", errno);
    g_active = false;
    return;
  }
  for (bool& b : g_installed) b = false;
  bool ok = true;
  for (const int sig : quit_signals()) {
    // A signal ignored from the start (nohup, a background job) stays so.
    struct sigaction present {};
    if (::sigaction(sig, nullptr, &present) == 0 && present.sa_handler == SIG_IGN) continue;
    // Not restarted: a wait that blocks (as for the journal's lock) comes
    // back with EINTR, and its caller can give up on the pending signal.
    ok = install(sig, on_quit, 0) && ok;
  }
  // SA_NODEFER lets the handler's raise() act at once.
  for (const int sig : FATAL_SIGNALS) ok = install(sig, on_fatal, SA_NODEFER) && ok;
  if (has_terminal()) {
    ok = install(SIGWINCH, on_resize, SA_RESTART) && ok;
    ok = install(SIGTSTP, on_suspend, SA_RESTART) && ok;
    ok = install(SIGCONT, on_continue, SA_RESTART) && ok;
  }
  if (!ok) status_ = errno_failure("cannot install signal handlers", errno);
  installed_ = true;  // the destructor undoes what was done, even in part
}

TerminalGuard::~TerminalGuard() {
  if (!installed_) return;
  restore_now();
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_installed[sig]) ::sigaction(sig, &g_previous[sig], nullptr);
  for (bool& b : g_installed) b = false;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_reset_length = 0;
  g_found_length = 0;
  g_enter_length = 0;
  g_first_length = 0;
  g_tty_count = 0;
  g_display_fd = -1;
  g_active = false;
}

bool TerminalGuard::has_terminal() const {
  return g_tty_count > 0;
}

bool TerminalGuard::foreground() const {
  return in_foreground();
}

bool TerminalGuard::take() {
  for (int i = 0; i < g_tty_count; ++i) {
    Tty& t = g_ttys[i];
    if (t.raw_made || ::tcgetattr(t.fd, &t.raw) != 0) continue;
    t.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.raw.c_lflag |= ISIG;
    t.raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    t.raw.c_cc[VMIN] = 1;
    t.raw.c_cc[VTIME] = 0;
    t.raw_made = true;
  }
  return take_now();
}

void TerminalGuard::give_back() {
  restore_now();
}

namespace {
void keep(char (&buffer)[256], volatile std::sig_atomic_t& length, const std::string& bytes) {
  length = 0;
  const std::size_t n = bytes.size() < sizeof buffer ? bytes.size() : sizeof buffer - 1;
  std::memcpy(buffer, bytes.data(), n);
  length = static_cast<std::sig_atomic_t>(n);
}
}  // namespace

void TerminalGuard::set_display_bytes(const std::string& leave, const std::string& enter,
                                      const std::string& first) {
  keep(g_first, g_first_length, first);
  keep(g_reset, g_reset_length, leave);
  keep(g_enter, g_enter_length, enter);
}

void TerminalGuard::set_found_modes(const std::string& bytes) {
  keep(g_found, g_found_length, bytes);
}

int TerminalGuard::wake_fd() const {
  return g_pipe[0];
}

void TerminalGuard::drain() const {
  char buf[64];
  while (::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

int TerminalGuard::quit_signal() {
  return g_quit;
}

bool TerminalGuard::take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TerminalGuard::take_continue() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

}  // namespace platform::terminal
