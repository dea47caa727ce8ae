// The one place that turns the host's errno values into words and into the
// DOS error numbers that the devices report, by the step of a transfer that
// failed.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/result.hpp"

namespace platform {

// The host's words for an errno value ("No space left on device").
std::string errno_text(int host_errno);

// "what: the host's words for host_errno".
std::string errno_reason(std::string_view what, int host_errno);

// A failure of the host alone: "what: the host's words", with host_errno
// and no DOS error number.
Failure errno_failure(std::string_view what, int host_errno);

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

// A write fault for a failure with no DOS error number that stopped a write
// before it began (such as the journal's, which could not record it): the
// same words and errno.
Failure write_fault(const Failure& cause);

// The failure of opening a name that is there but is no file a transfer can
// use (a folder, a FIFO, a socket; a character device to read from).
Failure not_a_file(std::string_view what);

}  // namespace platform
