// Whole reads and writes of a host descriptor. Each goes on after an
// interrupted call (EINTR) until every byte has moved, the file ended (a
// read) or the host refused; a write that takes no byte is an I/O error
// (EIO), and a descriptor that takes no more for now (EAGAIN) is waited on.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/host/result.hpp"

namespace platform {

// What a whole read or write did: the bytes it moved, and the failure it
// stopped on (errno_failure: "cannot read" or "cannot write" and the host's
// words), if any. A read that is ok and short met the end of the file.
struct Moved {
  std::size_t bytes = 0;
  Status status;

  // The errno of a transfer that stopped short: the host's, or EIO when it
  // met the end of the file.
  int host_errno() const { return status ? EIO : status.failure().host_errno; }
};

Moved pread_all(int fd, std::span<std::uint8_t> out, off_t at);
Moved pwrite_all(int fd, std::span<const std::uint8_t> in, off_t at);
// At the descriptor's own position (a stream, a pipe, a terminal).
Moved read_all(int fd, std::span<std::uint8_t> out);
Moved write_all(int fd, std::span<const std::uint8_t> in);
Moved write_all(int fd, std::string_view in);

}  // namespace platform
