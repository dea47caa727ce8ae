#include "platform/host/whole_io.hpp"

#include <poll.h>
#include <unistd.h>

#include "platform/host/host_errors.hpp"

namespace platform {
namespace {

// Calls step(done) for the bytes from done on until size have moved; step
// gives what one host call gave back. end_is_error: no byte moved (0) is a
// failure (EIO), as for a write, rather than the end of the file.
template <class Step>
Moved move_all(int fd, std::size_t size, bool end_is_error, const char* what, Step step) {
  Moved m;
  while (m.bytes < size) {
    const ssize_t n = step(m.bytes);
    if (n > 0) {
      m.bytes += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, static_cast<short>(end_is_error ? POLLOUT : POLLIN), 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (n == 0 && !end_is_error) break;
    m.status = errno_failure(what, n == 0 ? EIO : errno);
    break;
  }
  return m;
}

constexpr const char* CANNOT_READ = "cannot read";
constexpr const char* CANNOT_WRITE = "cannot write";

}  // namespace

Moved pread_all(int fd, std::span<std::uint8_t> out, off_t at) {
  return move_all(fd, out.size(), false, CANNOT_READ, [&](std::size_t done) {
    return ::pread(fd, out.data() + done, out.size() - done, at + static_cast<off_t>(done));
  });
}

Moved pwrite_all(int fd, std::span<const std::uint8_t> in, off_t at) {
  return move_all(fd, in.size(), true, CANNOT_WRITE, [&](std::size_t done) {
    return ::pwrite(fd, in.data() + done, in.size() - done, at + static_cast<off_t>(done));
  });
}

Moved read_all(int fd, std::span<std::uint8_t> out) {
  return move_all(fd, out.size(), false, CANNOT_READ, [&](std::size_t done) {
    return ::read(fd, out.data() + done, out.size() - done);
  });
}

Moved write_all(int fd, std::span<const std::uint8_t> in) {
  return move_all(fd, in.size(), true, CANNOT_WRITE, [&](std::size_t done) {
    return ::write(fd, in.data() + done, in.size() - done);
  });
}

Moved write_all(int fd, std::string_view in) {
  return write_all(fd, std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(in.data()), in.size()));
}

}  // namespace platform
