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
#include <string>

#include "platform/host_errors.hpp"
#include "platform/journal/unique_fd.hpp"

namespace platform {
namespace {

// The boot sector up to its bytes-per-sector field (offsets 11-12).
constexpr std::size_t BOOT_HEAD_BYTES = 13;

using Fd = journal::UniqueFd;

struct Geometry {
  unsigned sector_size = 512;
  std::uint64_t size = 0;
};

Failure unknown_unit(int drive) {
  return Failure{DosError::UNKNOWN_UNIT, drive_variable(drive) + " is not set"};
}

// Finds the sector size and byte length of an open image or block device.
Result<Geometry> probe(int fd) {
  struct stat st {};
  Geometry g;
  if (::fstat(fd, &st) != 0) return host_failure(HostStep::OPEN_TO_READ, "cannot measure", errno);
  if (S_ISBLK(st.st_mode)) {
    int logical = 0;
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKSSZGET, &logical) != 0 || logical <= 0 ||
        ::ioctl(fd, BLKGETSIZE64, &bytes) != 0)
      return host_failure(HostStep::OPEN_TO_READ, "cannot measure", errno);
    g.sector_size = static_cast<unsigned>(logical);
    g.size = bytes;
    return g;
  }
  if (!S_ISREG(st.st_mode)) return Failure{DosError::NOT_READY, "not a disk image or block device"};
  g.size = static_cast<std::uint64_t>(st.st_size);
  std::uint8_t head[BOOT_HEAD_BYTES] = {};
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) return host_failure(HostStep::READ, "cannot read", errno);
  g.sector_size = boot_sector_size(std::span<const std::uint8_t>(head, static_cast<size_t>(got)));
  return g;
}

// Whether count sectors from first on lie wholly inside the image or device.
Status inside(const Geometry& g, std::uint64_t first, std::uint64_t count) {
  if ((first + count) * g.sector_size <= g.size) return {};
  return Failure{DosError::SECTOR_NOT_FOUND,
                 "sector " + std::to_string(first + count - 1) + " is past the end"};
}

// Opens an image or device without blocking (a FIFO would wait for a writer)
// and clears O_NONBLOCK again for the transfer.
Result<int> open_device(const std::string& path, int flags, HostStep step) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return host_failure(step, "cannot open " + path, errno);
  const int now = ::fcntl(fd, F_GETFL);
  if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
    const int e = errno;
    ::close(fd);
    return host_failure(step, "cannot open " + path, e);
  }
  return fd;
}

// Opens a drive's image or device (path, unset for no such drive) for
// reading into fd, and measures it.
Result<Geometry> open_to_read(const std::optional<std::string>& path, int drive, Fd& fd) {
  if (!path) return unknown_unit(drive);
  const Result<int> opened = open_device(*path, O_RDONLY, HostStep::OPEN_TO_READ);
  if (!opened) return opened.failure();
  fd.hold(*opened);
  return probe(fd.get());
}

// Puts size bytes from data at byte offset at of the image or device, and
// syncs them.
Status write_at(int fd, const std::uint8_t* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return host_failure(HostStep::WRITE, "cannot write", n == 0 ? EIO : errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return host_failure(HostStep::WRITE, "cannot sync", errno);
  return {};
}

}  // namespace

std::string drive_variable(int drive) {
  return std::string("QORV_DRIVE_") + static_cast<char>('A' + drive);
}

unsigned boot_sector_size(std::span<const std::uint8_t> first_bytes) {
  if (first_bytes.size() < BOOT_HEAD_BYTES) return 512;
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

Result<unsigned> HostDisks::bytes_per_sector(int drive) {
  Fd fd;
  const Result<Geometry> g = open_to_read(path_of(drive), drive, fd);
  if (!g) return g.failure();
  if (!fd.close()) return host_failure(HostStep::READ, "cannot close", errno);
  return g->sector_size;
}

Status HostDisks::read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) {
  return read_sectors(drive, sector, 1, out);
}

Status HostDisks::read_sectors(int drive, std::uint64_t first, unsigned count,
                               std::span<std::uint8_t> out) {
  Fd fd;
  const Result<Geometry> g = open_to_read(path_of(drive), drive, fd);
  if (!g) return g.failure();
  if (Status in = inside(*g, first, count); !in) return in;
  const std::size_t bytes = std::size_t{count} * g->sector_size;
  if (out.size() < bytes) return Failure{DosError::READ_FAULT, "buffer too small"};
  const off_t base = static_cast<off_t>(first * g->sector_size);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        ::pread(fd.get(), out.data() + done, bytes - done, base + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return host_failure(HostStep::READ, "cannot read", n == 0 ? EIO : errno);
    done += static_cast<std::size_t>(n);
  }
  if (!fd.close()) return host_failure(HostStep::READ, "cannot close", errno);
  return {};
}

Status HostDisks::write_sector(int drive, std::uint16_t sector, std::span<const std::uint8_t> in) {
  const auto path = path_of(drive);
  if (!path) return unknown_unit(drive);
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot open " + *path, errno);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return Failure{DosError::NOT_READY, "not a disk image or block device"};
  if (::access(path->c_str(), R_OK) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot open " + *path, errno);
  // An image with no write permission bits is a write-protected disk, even
  // for a user whom the host would let write it.
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return host_failure(HostStep::OPEN_TO_WRITE, "cannot open " + *path, EACCES);
  // O_EXCL on a block device fails while the device is mounted or in use.
  const Result<int> opened =
      open_device(*path, O_RDWR | (S_ISBLK(st.st_mode) ? O_EXCL : 0), HostStep::OPEN_TO_WRITE);
  if (!opened) return opened.failure();
  Fd fd(*opened);
  const Result<Geometry> g = probe(fd.get());
  if (!g) return g.failure();
  if (Status inside_disk = inside(*g, sector, 1); !inside_disk) return inside_disk;
  if (in.size() < g->sector_size) return Failure{DosError::WRITE_FAULT, "buffer too small"};
  const off_t base = static_cast<off_t>(sector) * g->sector_size;
  journal::Pending entry;
  if (journal_ != nullptr && !announced(drive, sector) &&
      !journal_->begin(fd.get(), *path, static_cast<std::uint64_t>(base), in.first(g->sector_size),
                       entry))
    return Failure{DosError::WRITE_FAULT, journal_->failure()};
  const Status put = write_at(fd.get(), in.data(), g->sector_size, base);
  if (!put) return put;
  if (!fd.close()) return host_failure(HostStep::WRITE, "cannot close", errno);
  if (journal_ != nullptr) journal_->complete(entry);
  if (announced(drive, sector)) ++announced_.written;
  return {};
}

Status HostDisks::begin_writes(int drive, std::uint32_t first, unsigned count,
                               std::span<const std::uint8_t> in) {
  announced_ = Announced{};
  if (journal_ == nullptr || !journal_->on()) return {};
  // A drive that cannot be reached, and sectors beyond its end, fail on
  // their own when they are written; the entry covers the ones inside.
  Fd fd;
  const Result<Geometry> g = open_to_read(path_of(drive), drive, fd);
  if (!g) return {};
  const std::uint64_t inside_sectors = g->size / g->sector_size;
  if (first >= inside_sectors) return {};
  const std::uint64_t n =
      std::min<std::uint64_t>({count, inside_sectors - first, in.size() / g->sector_size});
  if (n == 0) return {};
  Announced a{drive, first, n, 0, {}};
  if (!journal_->begin(fd.get(), *path_of(drive), std::uint64_t{first} * g->sector_size,
                       in.first(static_cast<std::size_t>(n * g->sector_size)), a.entry))
    return Failure{DosError::WRITE_FAULT, journal_->failure()};
  announced_ = a;
  return {};
}

void HostDisks::end_writes() {
  if (journal_ != nullptr && announced_.written == announced_.count)
    journal_->complete(announced_.entry);
  announced_ = Announced{};
}

}  // namespace platform
