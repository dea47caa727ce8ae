/*
 * Turns redirected bytes into key codes one at a time; a flag carries a 0 byte over to the next
 * call, or to end().
 */
#include "platform/console/redirected_keys.hpp"

namespace platform {

void RedirectedKeys::add(std::uint8_t byte, std::vector<KeyCode>& out) {
  if (after_zero_) {
    after_zero_ = false;
    out.push_back(make_key(byte, 0));
  } else if (byte == 0) {
    after_zero_ = true;
  } else {
    out.push_back(key_for_char(byte));
  }
}

void RedirectedKeys::end(std::vector<KeyCode>& out) {
  if (!after_zero_) return;
  after_zero_ = false;
  out.push_back(make_key(0, 0));
}

}  // namespace platform
