// The one mapping from the host's errno values to the DOS error numbers that
// the devices report, by the step of a transfer that failed.
#pragma once

#include <string_view>

#include "platform/result.hpp"

namespace platform {

enum class HostStep {
  OPEN_TO_READ,
  OPEN_TO_WRITE,  // also opening for reading and writing
  READ,
  WRITE,  // the write itself, its sync and the close after it
};

// Refused for writing (EROFS, EPERM, EACCES; on opening also EBUSY and
// ETXTBSY, a device in use) is write-protected; another failed open cannot
// reach the target (not ready); a failed write is a write fault, a failed
// read a read fault.
DosError dos_error(HostStep step, int host_errno);

// The failure of a host call: its DOS number and "what: the host's message".
Failure host_failure(HostStep step, std::string_view what, int host_errno);

// The failure of opening a name that is there but is no file a transfer can
// use (a folder, a FIFO, a socket; a character device to read from).
Failure not_a_file(std::string_view what);

}  // namespace platform
