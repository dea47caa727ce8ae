/*
 * Bytes read from the descriptor or put back earlier go through one loop, into the escape-sequence
 * parser or the redirected-key converter as from_terminal_ says. Each batch stamps last_byte_,
 * from which the timeout functions work out how long held bytes may still wait. End of input
 * flushes both converters and stops further reads.
 */
#include "platform/terminal/key_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::terminal {

void KeyReader::read_some(std::vector<KeyCode>& out) {
  if (ended_) return;
  std::uint8_t bytes[256];
  const ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    end(out);  // end of file, or the terminal is gone
    return;
  }
  add(bytes, static_cast<std::size_t>(n), out);
}

void KeyReader::take_early(std::vector<KeyCode>& out) {
  if (early_.empty()) return;
  const std::string bytes = std::move(early_);
  // A moved-from string has unspecified contents; without this the same keys could come again.
  early_.clear();
  add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

void KeyReader::add(const std::uint8_t* bytes, std::size_t n, std::vector<KeyCode>& out) {
  for (std::size_t i = 0; i < n; ++i) {
    if (from_terminal_)
      parser_.add(bytes[i], out);
    else
      redirected_.add(bytes[i], out);
  }
  last_byte_ = Clock::now();
}

void KeyReader::end(std::vector<KeyCode>& out) {
  ended_ = true;
  parser_.timeout(out);
  redirected_.end(out);
}

int KeyReader::ms_until_timeout(Clock::time_point now) const {
  if (!parser_.pending()) return -1;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_byte_);
  // Since counts whole milliseconds, rounded down: 24.9 ms leaves 1, and 40 ms gives 0 rather than
  // -15, as negative means none pending.
  return static_cast<int>(std::max<long long>(0, ESCAPE_TIMEOUT_MS - since.count()));
}

void KeyReader::check_timeout(Clock::time_point now, std::vector<KeyCode>& out) {
  if (parser_.pending() && ms_until_timeout(now) == 0) parser_.timeout(out);
}

}  // namespace platform::terminal
