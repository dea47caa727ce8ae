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
#include <string_view>

#include "platform/host/host_errors.hpp"
#include "platform/host/whole_io.hpp"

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

// The resolved path of what is open on fd: the host's own name of the open
// file (one call, however deep the path, and the file that was opened, not
// what the path names by now), or, where the host gives none (no /proc, a
// file since removed), the path resolved step by step.
std::string open_path(int fd, const std::string& path) {
  constexpr std::string_view GONE = " (deleted)";
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  char name[PATH_MAX];
  const ssize_t n = ::readlink(self.c_str(), name, sizeof name);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof name && name[0] == '/') {
    const std::string found(name, static_cast<std::size_t>(n));
    if (!found.ends_with(GONE)) return found;
  }
  return absolute(path);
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
bool disk_identity(const std::string& sys, std::int64_t size, Identity& id) {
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
  if (size < 0) return false;
  id.size = static_cast<std::uint64_t>(size);
  return true;
}

// Reads out.size() bytes at offset, or as many as lie before the end (out
// shrinks to them); errno tells a failure.
bool read_into(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out) {
  const Moved got = pread_all(fd, out, static_cast<off_t>(offset));
  if (!got.status) {
    errno = got.host_errno();
    return false;
  }
  out.resize(got.bytes);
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
  const auto t = measure_target(fd, "");
  return t ? identity_of(fd, t->status, t->size) : Identity{};
}

Identity identity_of(int fd, const struct stat& st, std::int64_t size) {
  Identity id;
  if (S_ISREG(st.st_mode)) {
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.known = true;
  } else if (S_ISBLK(st.st_mode)) {
    const std::string sys = "/sys/dev/block/" + std::to_string(::major(st.st_rdev)) + ":" +
                            std::to_string(::minor(st.st_rdev));
    const bool loop =
        ::major(st.st_rdev) == LOOP_MAJOR || ::access((sys + "/loop").c_str(), F_OK) == 0;
    id.known = loop ? loop_identity(fd, id) : disk_identity(sys, size, id);
    if (!id.known) id = Identity{};
  }
  return id;
}

std::optional<OpenTarget> measure_target(int fd, const std::string& path) {
  OpenTarget t{fd, path, {}, -1};
  if (::fstat(fd, &t.status) != 0) return std::nullopt;
  std::uint64_t bytes = 0;
  if (!S_ISBLK(t.status.st_mode))
    t.size = t.status.st_size;
  else if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0)
    t.size = static_cast<std::int64_t>(bytes);
  return t;
}

std::optional<Target> describe_target(const OpenTarget& open) {
  const struct stat& st = open.status;
  Target t;
  if (S_ISBLK(st.st_mode)) {
    t.kind = TargetKind::DEVICE;
    t.major = ::major(st.st_rdev);
    t.minor = ::minor(st.st_rdev);
  } else if (!S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  t.path = open_path(open.fd, open.path);
  t.identity = identity_of(open.fd, st, open.size);
  return t;
}

std::optional<Target> describe_target(int fd, const std::string& path) {
  const auto t = measure_target(fd, path);
  return t ? describe_target(*t) : std::nullopt;
}

std::int64_t target_size(int fd) {
  const auto t = measure_target(fd, "");
  return t ? t->size : -1;
}

Result<std::vector<std::uint8_t>> read_range(int fd, std::uint64_t offset, std::uint64_t length) {
  const std::int64_t size = target_size(fd);
  if (size < 0) return plain_failure(errno_reason("cannot measure the target", errno));
  return read_range(fd, offset, length, static_cast<std::uint64_t>(size));
}

Result<std::vector<std::uint8_t>> read_range(int fd, std::uint64_t offset, std::uint64_t length,
                                             std::uint64_t size) {
  const auto end = std::min<std::uint64_t>(offset + length, size);
  std::vector<std::uint8_t> out(end > offset ? end - offset : 0, 0);
  if (out.empty() || read_into(fd, offset, out)) return out;
  if (errno == EBADF) {
    // Opened for writing only: the same file, opened again for reading.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int again = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (again >= 0) {
      const bool read = read_into(again, offset, out);
      const int e = errno;
      ::close(again);
      if (read) return out;
      errno = e;
    }
  }
  return plain_failure(errno_reason("cannot read the bytes the write replaces", errno));
}

bool read_exactly(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out) {
  const std::size_t wanted = out.size();
  return read_into(fd, offset, out) && out.size() == wanted;
}

Status write_range(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  return pwrite_all(fd, bytes, static_cast<off_t>(offset)).status;
}

}  // namespace platform::journal
