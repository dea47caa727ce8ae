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
#include "tests/terminal/pty_child.hpp"

namespace platform::terminal {
namespace {

using pty_child::ChildRun;
using pty_child::OPEN_FAILED;
using pty_child::run_on_terminal;
using pty_child::same_modes;
using pty_child::turned_off_last;

constexpr int RETURNED = 91;

// xterm's meta-sends-Escape and keypad-transmit modes were set after the
// private modes were saved, and the modes restored after they were last
// set, with keypad-transmit turned off.
bool modes_set_and_put_back(const std::string& out) {
  const std::string save = "\x1b[?1;12;25;66;1036s";
  const std::string restore = "\x1b[?1;12;25;66;1036r";
  const std::size_t saved = out.find(save);
  const std::size_t meta = out.find("\x1b[?1036h");
  const std::size_t keypad = out.find("\x1b[?1h\x1b=");
  return saved != std::string::npos && meta != std::string::npos && keypad != std::string::npos &&
         saved < meta && saved < keypad && turned_off_last(out, "\x1b[?1036h", restore) &&
         turned_off_last(out, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>") &&
         turned_off_last(out, save, restore);
}

// Waits for a key; the status says how the wait ended.
int wait_for_a_key(Pc& pc) {
  pc.video.put(3, 3, Cell{'Q', 0x07});
  try {
    pc.read_key();
  } catch (const RunEnd& e) {
    if (e.why == RunEnd::Why::INTERRUPTED) return 128 + e.signal;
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
  // Alt sends Esc and the keypad transmits while it runs; after, both are
  // as they were.
  EXPECT_TRUE(modes_set_and_put_back(run.output));
  // The screen is cleared after the last frame, before the normal screen
  // comes back (a terminal without an alternate screen is left blank).
  const std::size_t cleared = run.output.rfind("\x1b[H\x1b[2J");
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_GT(cleared, run.output.rfind('Q'));
  EXPECT_LT(cleared, run.output.rfind("\x1b[?1049l"));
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
  EXPECT_TRUE(modes_set_and_put_back(run.output)) << "signal " << sig;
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
      auto opened = HostFrontEnd::open(options);
      if (!opened) ::_exit(OPEN_FAILED);
      std::unique_ptr<HostFrontEnd> front_end = std::move(opened.value());
      Console console(pc);
      console.set_output(front_end->console_output());
      pc.attach(front_end.get());
      status = body(pc, console, *front_end);
      pc.attach(nullptr);
    }
    ::_exit(status);
  }
  ::close(in[0]);
  // A child that ended before the input arrived leaves the pipe with no
  // reader: the write then fails, and must not end the test with SIGPIPE.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  [[maybe_unused]] const ssize_t n = ::write(in[1], input.data(), input.size());
  ::sigaction(SIGPIPE, &before, nullptr);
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
    } catch (const RunEnd& e) {
      if (e.why != RunEnd::Why::END_OF_INPUT) return 7;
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
    } catch (const RunEnd& e) {
      if (e.why != RunEnd::Why::OUTPUT_FAILED) return 2;
    }
    const Status output = f.finish_output();
    if (output) return 3;
    return output.reason().find("No space left") != std::string::npos ? 0 : 4;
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
