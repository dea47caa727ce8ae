#include "platform/journal/journal_target.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/host/host_errors.hpp"

namespace platform::journal {
namespace {

std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  if (!path.empty() && path[0] == '/') return normal_path(path);
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return normal_path(std::string(cwd) + "/" + path);
}

// The first line of a file of /sys, without its line end; empty when there
// is none.
std::string sys_text(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
  return line;
}

std::optional<std::uint64_t> sys_number(const std::string& path) {
  const std::string text = sys_text(path);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return std::strtoull(text.c_str(), nullptr, 10);
}

// A loop device is its backing file, from its offset on, up to its size
// limit (0: to the file's end).
bool loop_identity(int fd, Identity& id) {
  loop_info64 info{};
  if (::ioctl(fd, LOOP_GET_STATUS64, &info) != 0) return false;
  id.device = info.lo_device;
  id.inode = info.lo_inode;
  id.start = info.lo_offset;
  id.size = info.lo_sizelimit;
  return true;
}

// Another block device is its disk, by the serial or WWID the disk reports,
// and, for a partition, where the partition lies on it.
bool disk_identity(int fd, const std::string& sys, Identity& id) {
  const bool partition = !sys_text(sys + "/partition").empty();
  const std::string disk = partition ? sys + "/.." : sys;
  for (const char* name : {"/wwid", "/device/wwid", "/serial", "/device/serial"}) {
    id.medium = sys_text(disk + name);
    if (!id.medium.empty()) {
      id.medium = std::string(name).substr(std::string(name).rfind('/') + 1) + " " + id.medium;
      break;
    }
  }
  if (id.medium.empty()) return false;
  if (partition) {
    const auto start = sys_number(sys + "/start"), sectors = sys_number(sys + "/size");
    if (!start || !sectors) return false;
    id.start = *start * 512;
    id.size = *sectors * 512;
    return true;
  }
  const std::int64_t size = target_size(fd);
  if (size < 0) return false;
  id.size = static_cast<std::uint64_t>(size);
  return true;
}

bool pread_all(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      out.resize(done);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string normal_path(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool is_normal_absolute(const std::string& path) {
  return !path.empty() && path[0] == '/' && normal_path(path) == path;
}

Identity identity_of(int fd) {
  Identity id;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return id;
  if (S_ISREG(st.st_mode)) {
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.known = true;
  } else if (S_ISBLK(st.st_mode)) {
    const std::string sys = "/sys/dev/block/" + std::to_string(::major(st.st_rdev)) + ":" +
                            std::to_string(::minor(st.st_rdev));
    const bool loop =
        ::major(st.st_rdev) == LOOP_MAJOR || ::access((sys + "/loop").c_str(), F_OK) == 0;
    id.known = loop ? loop_identity(fd, id) : disk_identity(fd, sys, id);
    if (!id.known) id = Identity{};
  }
  return id;
}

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
  t.identity = identity_of(fd);
  return t;
}

std::int64_t target_size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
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
    why = errno_reason("cannot measure the target", errno);
    return false;
  }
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
      const int e = errno;
      ::close(again);
      if (read) return true;
      errno = e;
    }
  }
  why = errno_reason("cannot read the bytes the write replaces", errno);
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
      if (n == 0) errno = EIO;
      why = errno_reason("cannot write", errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform::journal
