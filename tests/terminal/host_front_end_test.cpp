// The front end on a pseudo-terminal, in a child process whose standard
// input and output are the terminal's slave side: raw mode while it runs,
// the terminal exactly as it was after every way out (the end, quit
// signals, faults), and what it sends to the terminal. Also on pipes: keys
// byte by byte, the console's bytes, a failing output.
#include "platform/terminal/host_front_end.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/console/console.hpp"
#include "platform/pc.hpp"

namespace platform::terminal {
namespace {

constexpr int OPEN_FAILED = 90;
constexpr int RETURNED = 91;

// What a child that ran the front end left.
struct ChildRun {
  int status = 0;      // from waitpid
  std::string output;  // all it wrote to the terminal
  termios before{};
  termios after{};
  termios during{};  // as the parent saw it while the child waited
  bool saw_during = false;
};

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// Opens the front end on the child's standard input and output (a terminal
// of 80x25 with TERM=xterm), runs body with it and the PC, then closes it
// and exits with body's result.
[[noreturn]] void child_main(int slave, const std::function<int(Pc&, HostFrontEnd&)>& body) {
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  int status = 0;
  {
    Pc pc;
    FrontEndOptions options;
    options.program = "probe";
    std::string error;
    std::unique_ptr<HostFrontEnd> front_end = HostFrontEnd::open(options, error);
    if (!front_end) ::_exit(OPEN_FAILED);
    pc.attach(front_end.get());
    status = body(pc, *front_end);
    pc.attach(nullptr);
  }
  ::_exit(status);
}

// Runs body in a child on a new pseudo-terminal; parent_side runs while the
// child does (given the child's pid and the master side).
ChildRun run_on_terminal(const std::function<int(Pc&, HostFrontEnd&)>& body,
                         const std::function<void(pid_t, int)>& parent_side = {}) {
  ChildRun run;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  ::tcgetattr(slave, &run.before);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    child_main(slave, body);
  }
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  const auto read_master = [&] {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0)
      run.output.append(buf, static_cast<std::size_t>(n));
  };
  // Until the child shows its screen (or ends).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.output.find("\x1b[?1049h") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 20);
    read_master();
    if (::waitpid(child, &run.status, WNOHANG) == child) {
      read_master();
      ::tcgetattr(slave, &run.after);
      ::close(master);
      ::close(slave);
      return run;
    }
  }
  ::usleep(50000);
  read_master();
  run.saw_during = ::tcgetattr(slave, &run.during) == 0;
  if (parent_side) parent_side(child, master);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 20);
    read_master();
    if (::waitpid(child, &run.status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline + std::chrono::seconds(10)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &run.status, 0);
      ADD_FAILURE() << "the child did not end";
      break;
    }
  }
  read_master();
  ::tcgetattr(slave, &run.after);
  ::close(master);
  ::close(slave);
  return run;
}

// The last time `on` was sent, `off` was sent after it.
bool turned_off_last(const std::string& out, const std::string& on, const std::string& off) {
  const std::size_t last_on = out.rfind(on);
  const std::size_t last_off = out.rfind(off);
  return last_off != std::string::npos && (last_on == std::string::npos || last_off > last_on);
}

// Waits for a key; the status says how the wait ended.
int wait_for_a_key(Pc& pc) {
  pc.video.put(3, 3, Cell{'Q', 0x07});
  try {
    pc.read_key();
  } catch (const InputEnded& e) {
    if (e.why == InputEnded::Why::INTERRUPTED) return 128 + e.signal;
    return 100 + static_cast<int>(e.why);
  }
  return RETURNED;
}

TEST(HostFrontEnd, RawWhileRunningAndRestoredAfter) {
  const ChildRun run =
      run_on_terminal([](Pc& pc, HostFrontEnd&) { return wait_for_a_key(pc); },
                      [](pid_t, int master) { ASSERT_EQ(::write(master, "q", 1), 1); });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), RETURNED);
  ASSERT_TRUE(run.saw_during);
  EXPECT_EQ(run.during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(run.during.c_lflag & ISIG, 0u);  // Ctrl-C, Ctrl-\ and Ctrl-Z still signal
  EXPECT_EQ(run.during.c_iflag & IXON, 0u);  // Ctrl-S is a key
  EXPECT_TRUE(same_modes(run.before, run.after));
  EXPECT_TRUE(turned_off_last(run.output, "\x1b[?1049h", "\x1b[?1049l"));  // normal screen back
  // Alt sends Esc while it runs, and not after.
  EXPECT_NE(run.output.find("\x1b[?1036h"), std::string::npos);
  EXPECT_TRUE(turned_off_last(run.output, "\x1b[?1036h", "\x1b[?1036l"));
}

struct SignalCase {
  int sig;
  bool fault;  // the process dies of it; else it ends with 128 + sig
};

class EverySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EverySignal, LeavesTheTerminalAsItWas) {
  const int sig = GetParam().sig;
  const ChildRun run = run_on_terminal([](Pc& pc, HostFrontEnd&) { return wait_for_a_key(pc); },
                                       [sig](pid_t child, int) { ::kill(child, sig); });
  if (GetParam().fault) {
    EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  } else {
    ASSERT_TRUE(WIFEXITED(run.status)) << "killed by " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + sig);
  }
  EXPECT_TRUE(same_modes(run.before, run.after)) << "signal " << sig;
  EXPECT_TRUE(turned_off_last(run.output, "\x1b[?1049h", "\x1b[?1049l")) << "signal " << sig;
  EXPECT_TRUE(turned_off_last(run.output, "\x1b[?25l", "\x1b[?25h")) << "signal " << sig;
  EXPECT_TRUE(turned_off_last(run.output, "\x1b[?1036h", "\x1b[?1036l")) << "signal " << sig;
}

INSTANTIATE_TEST_SUITE_P(Table, EverySignal,
                         ::testing::Values(SignalCase{SIGINT, false}, SignalCase{SIGTERM, false},
                                           SignalCase{SIGHUP, false}, SignalCase{SIGQUIT, false},
                                           SignalCase{SIGPIPE, false}, SignalCase{SIGUSR1, false},
                                           SignalCase{SIGUSR2, false}, SignalCase{SIGALRM, false},
                                           SignalCase{SIGSEGV, true}, SignalCase{SIGBUS, true},
                                           SignalCase{SIGFPE, true}, SignalCase{SIGILL, true},
                                           SignalCase{SIGABRT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(sigabbrev_np(info.param.sig));
                         });

TEST(HostFrontEnd, AResizeToTheSameSizeDrawsNothing) {
  std::size_t before_storm = 0;
  std::size_t after_storm = 0;
  const ChildRun run = run_on_terminal(
      [](Pc& pc, HostFrontEnd&) {
        pc.video.put(5, 5, Cell{'R', 0x07});
        return wait_for_a_key(pc);
      },
      [&](pid_t child, int master) {
        char buf[4096];
        while (::read(master, buf, sizeof buf) > 0) {
        }
        for (int i = 0; i < 500; ++i) ::kill(child, SIGWINCH);
        ::usleep(200000);
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
          before_storm += static_cast<std::size_t>(n);
        // A real change of size is drawn again.
        winsize size{};
        size.ws_row = 30;
        size.ws_col = 90;
        ::ioctl(master, TIOCSWINSZ, &size);
        ::kill(child, SIGWINCH);
        ::usleep(200000);
        while ((n = ::read(master, buf, sizeof buf)) > 0)
          after_storm += static_cast<std::size_t>(n);
        ASSERT_EQ(::write(master, "q", 1), 1);
      });
  EXPECT_EQ(before_storm, 0u);
  EXPECT_GT(after_storm, 80u);
  EXPECT_TRUE(WIFEXITED(run.status));
}

// A child with pipes as standard input and output; parent_side runs (given
// the child's pid) after the input is written and before it is closed.
int run_on_pipes(const std::string& input, int out_fd,
                 const std::function<int(Pc&, Console&, HostFrontEnd&)>& body,
                 const std::function<void(pid_t)>& parent_side = {}) {
  int in[2];
  if (::pipe(in) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out_fd, 1);
    ::close(in[1]);
    int status = 0;
    {
      Pc pc;
      FrontEndOptions options;
      options.program = "probe";
      options.keys_from_redirected_input = true;
      options.bytes_to_redirected_output = true;
      std::string error;
      auto front_end = HostFrontEnd::open(options, error);
      if (!front_end) ::_exit(OPEN_FAILED);
      Console console(pc);
      console.set_output(front_end->console_output());
      pc.attach(front_end.get());
      status = body(pc, console, *front_end);
      pc.attach(nullptr);
    }
    ::_exit(status);
  }
  ::close(in[0]);
  [[maybe_unused]] const ssize_t n = ::write(in[1], input.data(), input.size());
  if (parent_side) parent_side(child);
  ::close(in[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST(HostFrontEnd, PipesGiveBytesAsKeysAndTakeTheConsolesBytes) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const int status = run_on_pipes("Q12 x\nZ\x1b", out[1], [](Pc&, Console& c, HostFrontEnd& f) {
    if (c.wait_key() != 'Q') return 1;
    if (c.read_line().value_or("") != "12 x\n") return 2;
    if (c.poll_key() != 'Z') return 3;
    if (c.wait_key() != 27) return 4;
    if (c.poll_key() != 0) return 5;  // at the end of input, no key waits
    c.write("ok\n");
    try {
      c.wait_key();
      return 6;
    } catch (const InputEnded& e) {
      if (e.why != InputEnded::Why::END_OF_INPUT) return 7;
    }
    return f.finish_output() ? 0 : 8;
  });
  ::close(out[1]);
  EXPECT_EQ(status, 0);
  char buf[64] = {};
  const ssize_t n = ::read(out[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "12 x\r\nok\r\n");
  ::close(out[0]);
}

TEST(HostFrontEnd, AFailingOutputEndsTheInput) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int status = run_on_pipes("abc", full, [](Pc&, Console& c, HostFrontEnd& f) {
    c.write("screen\n");
    try {
      c.wait_key();  // the bytes go out before the wait
      c.wait_key();
      c.wait_key();
      c.wait_key();
      return 1;
    } catch (const InputEnded& e) {
      if (e.why != InputEnded::Why::OUTPUT_FAILED) return 2;
    }
    if (f.finish_output()) return 3;
    return f.error().find("No space left") != std::string::npos ? 0 : 4;
  });
  ::close(full);
  EXPECT_EQ(status, 0);
}

TEST(HostFrontEnd, QuitSignalsOnPipesEndTheWaitWithTheSignal) {
  const int null = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  // The input stays open while the signal comes: only the signal can end
  // the wait.
  const int status = run_on_pipes(
      "", null, [](Pc& pc, Console&, HostFrontEnd&) { return wait_for_a_key(pc); },
      [](pid_t child) {
        ::usleep(100000);
        ::kill(child, SIGTERM);
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
      });
  ::close(null);
  EXPECT_EQ(status, 128 + SIGTERM);
}

}  // namespace
}  // namespace platform::terminal
