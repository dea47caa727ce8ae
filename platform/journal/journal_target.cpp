/*
 * Identifies the file or block device behind a descriptor, measures it, and reads or writes byte
 * ranges in it. The transfers use pread and pwrite, so the descriptor's own file position does not
 * move, and they loop until the range is done, because one call may transfer less than asked.
 * Reading clips the range to the target's size first; writing does not.
 */
#include "platform/journal/journal_target.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform::journal {
namespace {

// When realpath fails, an absolute path is kept as it is and a relative one is joined to the
// working directory, with its links and dots unresolved.
std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

bool pread_all(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // The end came early, so out shrinks to the bytes really read, and the call still succeeds.
    if (n == 0) {
      out.resize(done);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<Target> describe_target(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  Target t;
  if (S_ISBLK(st.st_mode)) {
    t.kind = TargetKind::DEVICE;
    t.major = ::major(st.st_rdev);
    t.minor = ::minor(st.st_rdev);
  } else if (!S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  t.path = absolute(path);
  return t;
}

std::int64_t target_size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  // For a block device st_size does not give the capacity, so the kernel is asked for it.
  if (S_ISBLK(st.st_mode)) {
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0) return -1;
    return static_cast<std::int64_t>(bytes);
  }
  return st.st_size;
}

bool read_range(int fd, std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out,
                std::string& why) {
  const std::int64_t size = target_size(fd);
  if (size < 0) {
    why = std::string("cannot measure the target: ") + std::strerror(errno);
    return false;
  }
  // With a size of 1000, offset 900 and length 200 give end 1000 and 100 bytes; offset 1200 gives
  // an empty out, which counts as success.
  const auto end = std::min<std::uint64_t>(offset + length, static_cast<std::uint64_t>(size));
  out.assign(end > offset ? end - offset : 0, 0);
  if (out.empty()) return true;
  if (pread_all(fd, offset, out)) return true;
  if (errno == EBADF) {
    // Opened for writing only: the same file, opened again for reading.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int again = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (again >= 0) {
      const bool read = pread_all(again, offset, out);
      // Closing may change errno, and the message below needs the error of the read.
      const int e = errno;
      ::close(again);
      if (read) return true;
      errno = e;
    }
  }
  why = std::string("cannot read the bytes the write replaces: ") + std::strerror(errno);
  return false;
}

bool write_range(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes,
                 std::string& why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno and would repeat forever, so it is reported as an I/O
      // error.
      if (n == 0) errno = EIO;
      why = std::string("cannot write: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform::journal
