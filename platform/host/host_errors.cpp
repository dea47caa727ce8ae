/*
 * Turns errno values into Failure objects: errno_reason words the host failures, while dos_error
 * picks the number for those a device reports.
 */
#include "platform/host/host_errors.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

std::string errno_text(int host_errno) {
  // Copied into a string at once, since a later strerror call may overwrite its buffer.
  return std::strerror(host_errno);
}

std::string errno_reason(std::string_view what, int host_errno) {
  return std::string(what) + ": " + errno_text(host_errno);
}

Failure errno_failure(std::string_view what, int host_errno) {
  // With no code, dos_code() answers GENERAL_FAILURE (12).
  return Failure{std::nullopt, errno_reason(what, host_errno), host_errno};
}

DosError dos_error(HostStep step, int host_errno) {
  const bool refused = host_errno == EROFS || host_errno == EPERM || host_errno == EACCES;
  switch (step) {
    case HostStep::OPEN_TO_READ:
      return DosError::NOT_READY;
    case HostStep::OPEN_TO_WRITE:
      // The || tests group before the ?, so EBUSY gives 0 and ENOENT gives 2.
      return refused || host_errno == EBUSY || host_errno == ETXTBSY ? DosError::WRITE_PROTECTED
                                                                     : DosError::NOT_READY;
    case HostStep::READ:
      return DosError::READ_FAULT;
    case HostStep::WRITE:
      return refused ? DosError::WRITE_PROTECTED : DosError::WRITE_FAULT;
  }
  // Reached only by a value outside the four steps.
  return DosError::GENERAL_FAILURE;
}

Failure host_failure(HostStep step, std::string_view what, int host_errno) {
  return Failure{dos_error(step, host_errno), errno_reason(what, host_errno), host_errno};
}

Failure write_fault(const Failure& cause) {
  return Failure{DosError::WRITE_FAULT, cause.reason, cause.host_errno};
}

Failure not_a_file(std::string_view what) {
  // No host call failed here, so host_errno stays 0.
  return Failure{FILE_NOT_FOUND, std::string(what) + ": not a file"};
}

}  // namespace platform
