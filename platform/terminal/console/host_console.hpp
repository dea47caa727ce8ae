// The console on the host's standard input and output.
//
// When input is a terminal it is put into non-canonical mode without echo
// (Ctrl-C still interrupts), its bytes are turned into PC keys by the shared
// key parser, and the terminal is restored by the destructor, on SIGINT,
// SIGTERM and SIGHUP (which end input), across Ctrl-Z, and on fatal signals.
// Any other input (a pipe or a file) is read byte by byte as it comes, each
// byte one key, so a script gives exactly the bytes a DOS program would read
// from redirected input. Output is collected and sent before every wait for
// input. Waiting blocks in poll(2); an idle console uses no CPU.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/terminal/console/console.hpp"
#include "platform/terminal/key_parser.hpp"

namespace platform::terminal {

class HostConsole : public Console {
 public:
  // At most one HostConsole exists at a time (it owns the signal handlers).
  explicit HostConsole(int in_fd = 0, int out_fd = 1);
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;
  ~HostConsole() override;

  bool input_is_terminal() const { return raw_; }
  // Sends the collected output; false when the terminal did not take it.
  bool flush();

  std::uint8_t poll_key() override;
  std::uint8_t wait_key() override;
  void idle(int ms) override;

 protected:
  void emit(std::string_view bytes) override;
  int line_byte() override;

 private:
  // Reads what input there is, waiting up to timeout_ms (-1: until a byte
  // is queued or input ends).
  void fill(int timeout_ms);
  void take(const std::uint8_t* bytes, std::size_t n);
  void queue_keys(const std::vector<KeyCode>& keys);
  void check_interrupt();

  int in_fd_;
  int out_fd_;
  bool raw_ = false;
  bool ended_ = false;
  bool output_failed_ = false;
  std::deque<std::uint8_t> direct_;
  KeyParser parser_;
  std::chrono::steady_clock::time_point last_byte_{};
  std::string out_;
};

}  // namespace platform::terminal
