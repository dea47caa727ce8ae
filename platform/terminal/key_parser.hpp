// Turns the bytes a terminal sends into PC key codes.
//
// Bytes and time arrive separately: add() takes each byte as it is read, and
// timeout() says that no byte has come for about 25 ms, which is what tells a
// bare Esc from the start of an escape sequence or an Alt (meta) prefix.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.hpp"

namespace platform::terminal {

constexpr int ESCAPE_TIMEOUT_MS = 25;

class KeyParser {
 public:
  // Feeds one byte; keys completed by it are appended to out.
  void add(std::uint8_t byte, std::vector<KeyCode>& out);
  // No byte came within ESCAPE_TIMEOUT_MS: whatever is pending is flushed as
  // keys (a lone ESC becomes the Esc key).
  void timeout(std::vector<KeyCode>& out);
  // Bytes are held waiting for more input or for a timeout.
  bool pending() const { return !held_.empty(); }

 private:
  std::vector<std::uint8_t> held_;
};

}  // namespace platform::terminal
