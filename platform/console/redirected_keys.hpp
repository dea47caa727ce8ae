// Keys from redirected input (a pipe or a file): each byte is one key, as a
// DOS program reads its redirected standard input. A 0 byte and the byte
// after it are one key without a character, that byte being its scan code,
// so that direct input gives back the same two bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.hpp"

namespace platform {

class RedirectedKeys {
 public:
  // Appends the key a byte completes, if any.
  void add(std::uint8_t byte, std::vector<KeyCode>& out);
  // The input has ended: a 0 left waiting is a key of its own.
  void end(std::vector<KeyCode>& out);
  bool pending() const { return after_zero_; }

 private:
  bool after_zero_ = false;
};

}  // namespace platform
