/*
 * Gathers bytes and writes them out once 8192 are waiting or a flush is asked for. The first
 * failure is final: later bytes are ignored and each flush gives false.
 */
#include "platform/terminal/byte_output.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::terminal {

namespace {
constexpr std::size_t FLUSH_AT = 8192;
}

void ByteOutput::send(std::string_view bytes) {
  if (failed_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= FLUSH_AT) flush();
}

bool ByteOutput::flush() {
  // Checked only when bytes are waiting, so a program that prints nothing doesn't fail.
  if (closed_ && !buffer_.empty() && !failed_) {
    failed_ = true;
    error_ = std::strerror(EBADF);
  }
  std::size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // A non-blocking descriptor is full: sleep until it takes more instead of spinning.
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      failed_ = true;
      error_ = n < 0 ? std::strerror(errno) : "nothing was written";
    }
  }
  buffer_.clear();
  return !failed_;
}

}  // namespace platform::terminal
