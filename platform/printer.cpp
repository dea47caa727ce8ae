// The printer byte stream: a file or device opened for appending on first use.
#include "platform/printer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string printer_path(const char* variable_value) {
  if (variable_value == nullptr || *variable_value == '\0') return DEFAULT_PRINTER_PATH;
  return variable_value;
}

std::string printer_path_from_environment() {
  return printer_path(std::getenv("QORV_PRINTER"));
}

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

bool Printer::open() {
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of
  // holding the open; it is cleared again for the writes.
  const int fd = ::open(path_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
  if (fd < 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error_ = std::string("cannot open: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool Printer::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 && !open()) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = std::string("cannot write: ") + std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Printer::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = std::string("cannot close: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
