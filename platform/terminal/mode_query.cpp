// DECRQM questions and answers.
#include "platform/terminal/mode_query.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/host/whole_io.hpp"

namespace platform::terminal {

namespace {

constexpr int KEYPAD_MODE = 66;

// The parameter and final bytes of a control sequence (ECMA-48, 5.4).
bool parameter_byte(char c) {
  return c >= 0x20 && c <= 0x3F;  // NOLINT(readability-magic-numbers)
}

bool final_byte(char c) {
  return c >= 0x40 && c <= 0x7E;  // NOLINT(readability-magic-numbers)
}

// One "Ps;Pm$" of a DECRQM answer.
bool parse_report(std::string_view params, int& mode, int& value) {
  if (params.size() < 3 || params.back() != '$') return false;
  params.remove_suffix(1);
  const std::size_t semi = params.find(';');
  if (semi == std::string_view::npos) return false;
  const char* first = params.data();
  const auto [end_mode, e1] = std::from_chars(first, first + semi, mode);
  const auto [end_value, e2] = std::from_chars(first + semi + 1, first + params.size(), value);
  return e1 == std::errc() && e2 == std::errc() && end_mode == first + semi &&
         end_value == first + params.size();
}

// What a scan of the bytes found.
struct Scan {
  FoundModes found;
  bool complete = false;
};

// Every "ESC [ ?" sequence is the terminal's (no key sends one), complete or
// cut off at the end; the other bytes are typed.
Scan scan(std::string_view bytes, const std::vector<int>& asked) {
  Scan s;
  for (const int m : asked) s.found.modes.emplace_back(m, ModeState::UNKNOWN);
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.substr(i, 3) != "\x1b[?") {
      s.found.typed += bytes[i++];
      continue;
    }
    std::size_t j = i + 3;
    while (j < bytes.size() && parameter_byte(bytes[j])) ++j;
    if (j == bytes.size() || !final_byte(bytes[j])) break;  // cut off
    const std::string_view params = bytes.substr(i + 3, j - i - 3);
    int mode = 0;
    int value = 0;
    if (bytes[j] == 'c') {
      s.complete = true;
    } else if (bytes[j] == 'y' && parse_report(params, mode, value) && (value == 1 || value == 2)) {
      for (auto& [m, state] : s.found.modes)
        if (m == mode) state = value == 1 ? ModeState::SET : ModeState::RESET;
    }
    i = j + 1;
  }
  return s;
}

// Reads answers until they are complete, the deadline passes or wake_fd
// is readable.
void read_answers(int in_fd, int wake_fd, std::chrono::steady_clock::time_point deadline,
                  ModeAnswers& answers) {
  using Clock = std::chrono::steady_clock;
  while (!answers.complete()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (wake_fd >= 0 && fds[1].revents != 0)) return;
    char buf[256];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal is gone: the key reader finds out
    answers.add(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

}  // namespace

std::string mode_questions(std::span<const int> modes) {
  std::string out;
  for (const int m : modes) out += "\x1b[?" + std::to_string(m) + "$p";
  return out + "\x1b[c";
}

bool ModeAnswers::complete() const {
  return scan(bytes_, asked_).complete;
}

FoundModes ModeAnswers::found() const {
  return scan(bytes_, asked_).found;
}

FoundModes ask_modes(int in_fd, int out_fd, int wake_fd, std::span<const int> modes,
                     std::chrono::milliseconds timeout) {
  ModeAnswers answers(modes);
  termios saved{};
  if (::isatty(in_fd) == 0 || ::tcgetattr(in_fd, &saved) != 0) return answers.found();
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(in_fd, TCSANOW, &quiet) != 0) return answers.found();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (write_all(out_fd, mode_questions(modes)).status)
    read_answers(in_fd, wake_fd, deadline, answers);
  ::tcsetattr(in_fd, TCSANOW, &saved);
  return answers.found();
}

std::string put_back_bytes(const FoundModes& found) {
  std::string out;
  for (const auto& [mode, state] : found.modes) {
    if (state == ModeState::UNKNOWN) continue;
    const bool set = state == ModeState::SET;
    out += "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
    // The keypad mode's own escapes, which every terminal with the mode
    // takes.
    if (mode == KEYPAD_MODE) out += set ? "\x1b=" : "\x1b>";
  }
  return out;
}

}  // namespace platform::terminal
