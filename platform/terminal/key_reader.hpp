// The keys of standard input. From a terminal, its bytes go through the key
// parser (escape sequences, Alt, UTF-8), which gets ESCAPE_TIMEOUT_MS to
// tell a lone Esc from the start of a sequence; from a pipe or a file, each
// byte is one key, as redirected input is for a DOS program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/redirected_keys.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal/key_parser.hpp"

namespace platform::terminal {

class KeyReader {
 public:
  using Clock = std::chrono::steady_clock;

  KeyReader(int fd, bool from_terminal) : fd_(fd), from_terminal_(from_terminal) {}

  // The terminal's own key strings (key_parser.hpp).
  void use_entry_keys(std::vector<EntryKey> keys) { parser_.use_entry_keys(std::move(keys)); }
  // The terminal's 8-bit character set (key_parser.hpp).
  void use_byte_charset(const ByteCharset& charset) { parser_.use_byte_charset(charset); }

  int fd() const { return fd_; }
  bool from_terminal() const { return from_terminal_; }
  // Input has ended (end of file, or the terminal is gone).
  bool ended() const { return ended_; }

  // Reads what the descriptor has (it is readable, or has hung up) and
  // appends the keys completed.
  void read_some(std::vector<KeyCode>& out);
  // Bytes already read from the descriptor by someone else (keys typed
  // while the terminal was asked something): they come first.
  void put_back(std::string bytes) { early_ += std::move(bytes); }
  // Appends the keys of the bytes put back, once.
  void take_early(std::vector<KeyCode>& out);
  // Milliseconds until a pending Esc is given up on (-1: none pending).
  int ms_until_timeout(Clock::time_point now) const;
  // Flushes what the parser holds once its time is up (or input ended).
  void check_timeout(Clock::time_point now, std::vector<KeyCode>& out);

 private:
  void end(std::vector<KeyCode>& out);
  void add(const std::uint8_t* bytes, std::size_t n, std::vector<KeyCode>& out);

  int fd_;
  bool from_terminal_;
  bool ended_ = false;
  KeyParser parser_;
  RedirectedKeys redirected_;
  Clock::time_point last_byte_{};
  std::string early_;
};

}  // namespace platform::terminal
