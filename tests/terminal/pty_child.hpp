// A front end run in a child process on a new pseudo-terminal, for tests:
// the child's standard input and output are the terminal's slave side, and
// the parent sees all it writes and the terminal's settings before, during
// and after.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/pc.hpp"
#include "platform/terminal/host_front_end.hpp"

namespace platform::terminal::pty_child {

constexpr int OPEN_FAILED = 90;

// What a child that ran the front end left.
struct ChildRun {
  int status = 0;      // from waitpid
  std::string output;  // all it wrote to the terminal
  termios before{};
  termios after{};
  termios during{};  // as the parent saw it while the child waited
  bool saw_during = false;
};

inline bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// A new pseudo-terminal of 80x25: false (a failure added) when none can be
// had.
inline bool open_terminal(int& master, int& slave) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) == 0) return true;
  ADD_FAILURE() << "openpty failed";
  return false;
}

// Opens the front end on the child's standard input and output (a terminal
// of 80x25 of type term, in the locale), runs body with it and the PC, then closes it and
// exits with body's result.
[[noreturn]] inline void child_main(int slave, const char* term, const char* locale,
                                    const std::function<int(Pc&, HostFrontEnd&)>& body) {
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::setenv("TERM", term, 1);
  ::setenv("LC_ALL", locale, 1);
  int status = 0;
  {
    Pc pc;
    FrontEndOptions options;
    options.program = "probe";
    auto opened = HostFrontEnd::open(options);
    if (!opened) ::_exit(OPEN_FAILED);
    std::unique_ptr<HostFrontEnd> front_end = std::move(opened.value());
    pc.attach(front_end.get());
    status = body(pc, *front_end);
    pc.attach(nullptr);
  }
  ::_exit(status);
}

// Runs body in a child on a new pseudo-terminal of type term; parent_side
// runs while the child does (given the child's pid and the master side),
// once the child's output shows ready.
inline ChildRun run_on_terminal(const std::function<int(Pc&, HostFrontEnd&)>& body,
                                const std::function<void(pid_t, int)>& parent_side = {},
                                const char* term = "xterm", const char* ready = "\x1b[?1049h",
                                const char* locale = "C.UTF-8") {
  ChildRun run;
  int master = -1;
  int slave = -1;
  if (!open_terminal(master, slave)) return run;
  ::tcgetattr(slave, &run.before);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    child_main(slave, term, locale, body);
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
  while (run.output.find(ready) == std::string::npos &&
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
inline bool turned_off_last(const std::string& out, const std::string& on, const std::string& off) {
  const std::size_t last_on = out.rfind(on);
  const std::size_t last_off = out.rfind(off);
  return last_off != std::string::npos && (last_on == std::string::npos || last_off > last_on);
}

// A key as four hex digits and a space.
inline std::string hex_key(KeyCode k) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(k));
  return hex;
}

// What a child that reads keys until q left: the run, and the keys read
// before the q (hex_key each).
struct TypedKeys {
  ChildRun run;
  std::string keys;
};

// Types typed into a child on a terminal of type term in the locale, once
// the child shows that it is ready.
inline TypedKeys type_keys(const std::string& typed, const char* term, const char* locale) {
  TypedKeys result;
  int report[2];
  if (::pipe(report) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  result.run = run_on_terminal(
      [&](Pc& pc, HostFrontEnd&) {
        ::close(report[0]);
        pc.video.put(3, 3, Cell{'R', 0x07});
        std::string got;
        for (KeyCode k = pc.read_key(); key_char(k) != 'q'; k = pc.read_key()) got += hex_key(k);
        return ::write(report[1], got.data(), got.size()) == static_cast<ssize_t>(got.size()) ? 0
                                                                                              : 1;
      },
      [&](pid_t, int master) {
        ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
      },
      term, "R", locale);
  ::close(report[1]);
  char buf[512];
  ssize_t n;
  while ((n = ::read(report[0], buf, sizeof buf)) > 0)
    result.keys.append(buf, static_cast<std::size_t>(n));
  ::close(report[0]);
  return result;
}

}  // namespace platform::terminal::pty_child
