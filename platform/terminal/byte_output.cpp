/*
 * Collects bytes for a descriptor and writes them once 8192 are held or flush is called, keeping
 * the first failure for good.
 */
#include "platform/terminal/byte_output.hpp"

#include <cerrno>

#include "platform/host/host_errors.hpp"
#include "platform/host/whole_io.hpp"

namespace platform::terminal {

namespace {
constexpr std::size_t FLUSH_AT = 8192;
}

void ByteOutput::send(std::string_view bytes) {
  if (!status_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= FLUSH_AT) (void)flush();
}

const Status& ByteOutput::flush() {
  constexpr const char* WHAT = "standard output";
  // An empty buffer leaves the status good, so a program that prints nothing does not fail on a
  // closed output.
  if (closed_ && !buffer_.empty() && status_) status_ = errno_failure(WHAT, EBADF);
  if (status_) {
    if (const Moved put = write_all(fd_, buffer_); !put.status)
      status_ = errno_failure(WHAT, put.host_errno());
  }
  buffer_.clear();
  return status_;
}

}  // namespace platform::terminal
