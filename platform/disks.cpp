// Sector I/O on disk images and block devices. A sector number counts
// sectors of the drive's own size from byte 0 of the image or device.
#include "platform/disks.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/journal/unique_fd.hpp"

namespace platform {
namespace {

using Fd = journal::UniqueFd;

struct Geometry {
  unsigned sector_size = 512;
  std::uint64_t size = 0;
};

// Finds the sector size and byte length of an open image or block device.
bool probe(int fd, Geometry& g) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISBLK(st.st_mode)) {
    int logical = 0;
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKSSZGET, &logical) != 0 || logical <= 0) return false;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0) return false;
    g.sector_size = static_cast<unsigned>(logical);
    g.size = bytes;
    return true;
  }
  if (!S_ISREG(st.st_mode)) return false;
  g.size = static_cast<std::uint64_t>(st.st_size);
  std::uint8_t head[13] = {};
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) return false;
  g.sector_size = boot_sector_size(std::span<const std::uint8_t>(head, static_cast<size_t>(got)));
  return true;
}

// Whether count sectors from first on lie wholly inside the image or device.
bool inside(const Geometry& g, std::uint64_t first, std::uint64_t count) {
  const std::uint64_t end = (first + count) * g.sector_size;
  return end <= g.size;
}

// Opens an image or device without blocking (a FIFO would wait for a writer)
// and clears O_NONBLOCK again for the transfer; -1 on failure, with errno.
int open_device(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int now = ::fcntl(fd, F_GETFL);
  if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace

std::string drive_variable(int drive) {
  return std::string("QORV_DRIVE_") + static_cast<char>('A' + drive);
}

unsigned boot_sector_size(std::span<const std::uint8_t> first_bytes) {
  if (first_bytes.size() < 13) return 512;
  const unsigned v = first_bytes[11] | (unsigned{first_bytes[12]} << 8);
  return (v == 512 || v == 1024 || v == 2048 || v == 4096) ? v : 512;
}

HostDisks HostDisks::from_environment() {
  return HostDisks([](int drive) -> std::optional<std::string> {
    const char* v = std::getenv(drive_variable(drive).c_str());
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
  });
}

std::optional<std::string> HostDisks::path_of(int drive) const {
  if (drive < 0 || drive >= DRIVE_COUNT || !paths_) return std::nullopt;
  return paths_(drive);
}

DiskStatus HostDisks::bytes_per_sector(int drive, unsigned& bytes) {
  const auto path = path_of(drive);
  if (!path) return DiskStatus::failure(DiskError::UNKNOWN_UNIT);
  Fd fd(open_device(*path, O_RDONLY));
  Geometry g;
  if (!fd.valid() || !probe(fd.get(), g)) return DiskStatus::failure(DiskError::NOT_READY);
  if (!fd.close()) return DiskStatus::failure(DiskError::NOT_READY);
  bytes = g.sector_size;
  return DiskStatus::success();
}

DiskStatus HostDisks::read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) {
  return read_sectors(drive, sector, 1, out);
}

DiskStatus HostDisks::read_sectors(int drive, std::uint32_t first, unsigned count,
                                   std::span<std::uint8_t> out) {
  const auto path = path_of(drive);
  if (!path) return DiskStatus::failure(DiskError::UNKNOWN_UNIT);
  Fd fd(open_device(*path, O_RDONLY));
  Geometry g;
  if (!fd.valid() || !probe(fd.get(), g)) return DiskStatus::failure(DiskError::NOT_READY);
  if (!inside(g, first, count)) return DiskStatus::failure(DiskError::SECTOR_NOT_FOUND);
  const std::size_t bytes = std::size_t{count} * g.sector_size;
  if (out.size() < bytes) return DiskStatus::failure(DiskError::READ_FAULT);
  const off_t base = static_cast<off_t>(std::uint64_t{first} * g.sector_size);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        ::pread(fd.get(), out.data() + done, bytes - done, base + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return DiskStatus::failure(DiskError::READ_FAULT);
    done += static_cast<std::size_t>(n);
  }
  if (!fd.close()) return DiskStatus::failure(DiskError::READ_FAULT);
  return DiskStatus::success();
}

DiskStatus HostDisks::write_sector(int drive, std::uint16_t sector,
                                   std::span<const std::uint8_t> in) {
  const auto path = path_of(drive);
  if (!path) return DiskStatus::failure(DiskError::UNKNOWN_UNIT);
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return DiskStatus::failure(DiskError::NOT_READY);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return DiskStatus::failure(DiskError::NOT_READY);
  if (::access(path->c_str(), R_OK) != 0) return DiskStatus::failure(DiskError::NOT_READY);
  // An image with no write permission bits is a write-protected disk, even
  // for a user whom the host would let write it.
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
    return DiskStatus::failure(DiskError::WRITE_PROTECTED);
  // O_EXCL on a block device fails while the device is mounted or in use.
  Fd fd(open_device(*path, O_RDWR | (S_ISBLK(st.st_mode) ? O_EXCL : 0)));
  if (!fd.valid()) {
    switch (errno) {
      case EACCES:
      case EPERM:
      case EROFS:
      case EBUSY:
      case ETXTBSY:
        return DiskStatus::failure(DiskError::WRITE_PROTECTED);
      default:
        return DiskStatus::failure(DiskError::NOT_READY);
    }
  }
  Geometry g;
  if (!probe(fd.get(), g)) return DiskStatus::failure(DiskError::NOT_READY);
  if (!inside(g, sector, 1)) return DiskStatus::failure(DiskError::SECTOR_NOT_FOUND);
  if (in.size() < g.sector_size) return DiskStatus::failure(DiskError::WRITE_FAULT);
  const off_t base = static_cast<off_t>(sector) * g.sector_size;
  journal::Pending entry;
  if (journal_ != nullptr && !announced(drive, sector) &&
      !journal_->begin(fd.get(), *path, static_cast<std::uint64_t>(base), in.first(g.sector_size),
                       entry))
    return DiskStatus::failure(DiskError::WRITE_FAULT);
  std::size_t done = 0;
  while (done < g.sector_size) {
    const ssize_t n =
        ::pwrite(fd.get(), in.data() + done, g.sector_size - done, base + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return DiskStatus::failure(DiskError::WRITE_FAULT);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return DiskStatus::failure(DiskError::WRITE_FAULT);
  if (!fd.close()) return DiskStatus::failure(DiskError::WRITE_FAULT);
  if (journal_ != nullptr) journal_->complete(entry);
  if (announced(drive, sector)) ++announced_.written;
  return DiskStatus::success();
}

DiskStatus HostDisks::begin_writes(int drive, std::uint32_t first, unsigned count,
                                   std::span<const std::uint8_t> in) {
  announced_ = Announced{};
  if (journal_ == nullptr || !journal_->on()) return DiskStatus::success();
  // A drive that cannot be reached, and sectors beyond its end, fail on
  // their own when they are written; the entry covers the ones inside.
  const auto path = path_of(drive);
  if (!path) return DiskStatus::success();
  Fd fd(open_device(*path, O_RDONLY));
  Geometry g;
  if (!fd.valid() || !probe(fd.get(), g)) return DiskStatus::success();
  const std::uint64_t inside_sectors = g.size / g.sector_size;
  if (first >= inside_sectors) return DiskStatus::success();
  const std::uint64_t n =
      std::min<std::uint64_t>({count, inside_sectors - first, in.size() / g.sector_size});
  if (n == 0) return DiskStatus::success();
  Announced a{drive, first, n, 0, {}};
  if (!journal_->begin(fd.get(), *path, std::uint64_t{first} * g.sector_size,
                       in.first(static_cast<std::size_t>(n * g.sector_size)), a.entry))
    return DiskStatus::failure(DiskError::WRITE_FAULT);
  announced_ = a;
  return DiskStatus::success();
}

void HostDisks::end_writes() {
  if (journal_ != nullptr && announced_.written == announced_.count)
    journal_->complete(announced_.entry);
  announced_ = Announced{};
}

}  // namespace platform
