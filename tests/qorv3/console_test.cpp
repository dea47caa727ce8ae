// The console layer: CR LF output, the rectangle scroll, line input editing,
// and the host console on a pipe and on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/terminal/console/host_console.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"

namespace platform::terminal {
namespace {

using qorv3::test::ScriptConsole;

// Exercises the console on a ScriptConsole, which takes typed bytes as input and both records its
// output and replays it on a screen model, and on a HostConsole over real descriptors. On a pipe,
// bytes are keys and the end of input ends the wait with ConsoleEnded. On a pseudo-terminal the
// console holds raw mode for its lifetime, so those tests compare the settings before, during and
// after its scope.
TEST(Console, LineFeedsGoOutAsCrLf) {
  ScriptConsole c;
  c.write("a\nb\n");
  EXPECT_EQ(c.output(), "a\r\nb\r\n");
  EXPECT_EQ(with_crlf("x\n\ny"), "x\r\n\r\ny");
}

TEST(Console, ScrollUpMovesOnlyTheRectangle) {
  ScriptConsole c;
  c.write("\x1b[4;1HAAAAAAAAAA\x1b[5;1H\x1b[7mBBBBBBBBBB\x1b[0m\x1b[6;1HCCCCCCCCCC");
  // Reverse video is left on so that the scroll has a mode to put back, and so that the blanks it
  // brings in can be seen not to take that mode.
  c.write("\x1b[7;1H\x1b[7m");
  // The arguments are top row, left column, bottom row and right column. Columns 3 to 6 of rows 5
  // and 6 move up one row with their attributes, and row 6 gets four blanks there.
  c.scroll_up(4, 3, 6, 6);
  const AnsiScreen& s = c.screen();
  EXPECT_EQ(s.text(4, 1, 10), "AABBBBAAAA");
  EXPECT_EQ(s.text(5, 1, 10), "BBCCCCBBBB");
  EXPECT_EQ(s.text(6, 1, 10), "CC    CCCC");
  EXPECT_TRUE(s.cell(4, 3).reverse);
  EXPECT_FALSE(s.cell(4, 1).reverse);
  EXPECT_FALSE(s.cell(6, 3).reverse);
  // Cursor and video mode are as before.
  EXPECT_EQ(s.cursor_row(), 7);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_TRUE(s.reverse());
}

struct LineCase {
  // A std::string, because one case contains a zero byte that would end a C string.
  std::string typed;
  const char* line;
  const char* echo;
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, EditsAndEchoes) {
  ScriptConsole c;
  c.type(GetParam().typed);
  const auto line = c.read_line();
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, GetParam().line);
  EXPECT_EQ(c.output(), GetParam().echo);
}

// Backspace and 0x7f erase one character, and Esc the whole line; an erased character echoes as
// backspace, space, backspace, and on an empty line nothing is echoed. A zero byte takes the scan
// code after it along, so 0x48 does not enter the line. Literals are split after \x1b and \x7f
// where the next character could be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, ReadLine,
                         ::testing::Values(LineCase{"12\r", "12\n", "12\r\n"},
                                           LineCase{"ab\n", "ab\n", "ab\r\n"},
                                           LineCase{"ab\bc\r", "ac\n", "ab\b \bc\r\n"},
                                           LineCase{"\x7f"
                                                    "x\r",
                                                    "x\n", "x\r\n"},
                                           LineCase{"ab\x1b"
                                                    "c\r",
                                                    "c\n", "ab\b \b\b \bc\r\n"},
                                           LineCase{std::string("a\x01\x00\x48"
                                                                "b\r",
                                                                6),
                                                    "ab\n", "ab\r\n"}));

TEST(Console, ReadLineAtTheEndOfInput) {
  ScriptConsole c;
  c.type("ab");
  c.end_input_after_script();
  // A line cut off by the end of input has no line feed, which tells it apart from one ended with
  // Enter.
  EXPECT_EQ(c.read_line().value(), "ab");
  EXPECT_FALSE(c.read_line().has_value());
}

TEST(Console, ReadLineStopsTakingCharactersAtTheLimit) {
  ScriptConsole c;
  c.type(std::string(MAX_LINE + 10, 'x') + "\r");
  // Characters past the limit are dropped, yet the return still ends the line.
  EXPECT_EQ(c.read_line().value(), std::string(MAX_LINE, 'x') + "\n");
}

// A pipe as standard input: each byte is a key, lines and keys share it.
TEST(HostConsole, PipeInputGivesBytesAsKeysAndLines) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  // Non-blocking, so that the read at the end of the test cannot hang if nothing was written.
  ASSERT_EQ(::pipe2(out, O_NONBLOCK), 0);
  const std::string script = "Q12 x\nZ\x1b";
  // The write end is closed after this, so reading past the script meets the end of input instead
  // of waiting.
  ASSERT_EQ(::write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  ::close(in[1]);
  {
    HostConsole c(in[0], out[1]);
    EXPECT_FALSE(c.input_is_terminal());
    EXPECT_EQ(c.wait_key(), 'Q');
    EXPECT_EQ(c.read_line().value(), "12 x\n");
    EXPECT_EQ(c.poll_key(), 'Z');
    EXPECT_EQ(c.wait_key(), 27);
    // At the end of input a poll just reports no key; a wait throws, since no key can come.
    EXPECT_EQ(c.poll_key(), 0);
    EXPECT_THROW(c.wait_key(), ConsoleEnded);
    c.write("ok\n");
  }
  char buf[64] = {};
  const ssize_t n = ::read(out[0], buf, sizeof buf);
  // The line was echoed but the single keys Q, Z and Esc were not.
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "12 x\r\nok\r\n");
  ::close(in[0]);
  ::close(out[0]);
  ::close(out[1]);
}

TEST(HostConsole, EndSignalsEndTheWait) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe2(out, O_NONBLOCK), 0);
    {
      // The console must exist before the signal is raised, as the default action would end the
      // test program. The input's write end stays open, so the end of input cannot be what stops
      // the wait.
      HostConsole c(in[0], out[1]);
      ::raise(sig);
      try {
        c.wait_key();
        ADD_FAILURE() << "wait_key returned after signal " << sig;
      } catch (const ConsoleEnded& e) {
        EXPECT_EQ(e.why, ConsoleEnded::Why::INTERRUPTED);
        EXPECT_EQ(e.signal, sig);
      }
    }
    for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
  }
}

// A fatal signal restores the terminal, then ends the process as the signal
// would.
TEST(HostConsole, FatalSignalRestoresTheTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The signal must end the child: exit codes 3 (not raw) and 4 (raise returned) both fail
  // WIFSIGNALED below. Death by signal runs no destructors, so the settings have to be restored on
  // the signal's own path. The parent keeps both ends open and can read them afterwards.
  if (child == 0) {
    HostConsole c(slave, slave);
    termios during{};
    ::tcgetattr(slave, &during);
    if ((during.c_lflag & ICANON) != 0) ::_exit(3);  // not raw: fail below
    ::raise(SIGABRT);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  ::close(master);
  ::close(slave);
}

// A pseudo-terminal: raw mode while the console lives, keys through the key
// parser (a cursor key is 0 and its scan code), settings restored after.
TEST(HostConsole, TerminalInputIsRawAndRestored) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  {
    HostConsole c(slave, slave);
    EXPECT_TRUE(c.input_is_terminal());
    termios during{};
    ASSERT_EQ(::tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    // ISIG stays on in raw mode, so the terminal still turns its interrupt key into a signal.
    EXPECT_NE(during.c_lflag & ISIG, 0u);
    const std::string keys = "a\x1b[B\r";
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    EXPECT_EQ(c.wait_key(), 'a');
    EXPECT_EQ(c.wait_key(), 0x50);  // Down: its 0 is passed over
    EXPECT_EQ(c.wait_key(), 13);
    // The 7 is erased by 0x7f, leaving 42; in one literal, \x7f42 would be a single escape.
    const std::string line =
        "7\x7f"
        "42\r";
    ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    EXPECT_EQ(c.read_line().value(), "42\n");
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace platform::terminal
