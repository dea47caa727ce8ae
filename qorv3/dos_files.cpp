// File handle calls on host files; a handle is the host file descriptor.
#include "qorv3/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos_path.hpp"

namespace qorv3 {

int HostDosFiles::open(const std::string& name, Access access) {
  const platform::HostDirectoryLister lister;
  const std::string path = platform::resolve_dos_path(name, lister, base_dir_);
  if (path.empty()) return -1;
  // O_NONBLOCK keeps a FIFO without a partner from holding the open; it is
  // cleared again at once.
  const int mode = access == Access::READ ? O_RDONLY : O_WRONLY;
  const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A file without write permission bits is read-only, as a file with the
  // DOS read-only attribute, even for a user the host would let write it.
  struct stat st {};
  if (access == Access::WRITE &&
      (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0))) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::int32_t HostDosFiles::seek_end(int handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t end = ::lseek(handle, 0, SEEK_END);
  if (end < 0 || end > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(end);
}

std::int32_t HostDosFiles::seek_set(int handle, std::int32_t pos) {
  if (pos < 0) return -1;
  const off_t at = ::lseek(handle, pos, SEEK_SET);
  return at < 0 ? -1 : static_cast<std::int32_t>(at);
}

int HostDosFiles::read(int handle, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(handle, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int>(done);
}

int HostDosFiles::write(int handle, std::span<const std::uint8_t> in) {
  std::size_t done = 0;
  while (done < in.size()) {
    const ssize_t n = ::write(handle, in.data() + done, in.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(handle) != 0) return -1;
  return static_cast<int>(done);
}

int HostDosFiles::close(int handle) {
  return ::close(handle) == 0 ? 0 : -1;
}

}  // namespace qorv3
