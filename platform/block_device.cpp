/*
 * Queries an open block device by ioctl, passing errno to host_failure when a call fails; the path
 * overload opens the device itself and reduces each failure to nullopt.
 */
#include "platform/block_device.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"

namespace platform {

Result<std::uint64_t> block_device_size(int fd) {
  std::uint64_t bytes = 0;
  if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot measure", errno);
  return bytes;
}

Result<unsigned> block_device_sector_size(int fd) {
  int logical = 0;
  if (::ioctl(fd, BLKSSZGET, &logical) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot measure", errno);
  // The ioctl succeeded, so errno holds no reason; a -1 let through would become 4294967295 in the
  // cast.
  if (logical <= 0) return host_failure(HostStep::OPEN_TO_READ, "cannot measure", EINVAL);
  return static_cast<unsigned>(logical);
}

Status block_device_writable(int fd, const std::string& what) {
  int read_only = 0;
  if (::ioctl(fd, BLKROGET, &read_only) != 0)
    return host_failure(HostStep::OPEN_TO_WRITE, what, errno);
  // A flag of 1 is a successful answer, so EROFS is supplied here.
  if (read_only != 0) return host_failure(HostStep::OPEN_TO_WRITE, what, EROFS);
  return {};
}

std::optional<unsigned> block_device_sector_size(const std::string& path) {
  // The path may name anything until S_ISBLK: O_NONBLOCK avoids waiting on a FIFO without a
  // writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISBLK(st.st_mode)) return std::nullopt;
  const Result<unsigned> size = block_device_sector_size(fd.get());
  if (!size) return std::nullopt;
  return *size;
}

}  // namespace platform
