// Sector I/O on disk images and block devices. A sector number counts
// sectors of the drive's own size from the first byte of its window (byte 0
// of the image or device when it has none); the journal of writes and every
// host call see the path's own byte offsets.
#include "platform/disks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/block_device.hpp"
#include "platform/drive_windows.hpp"
#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/host/whole_io.hpp"

namespace platform {
namespace {

// The boot sector up to its bytes-per-sector field (offsets 11-12).
constexpr std::size_t BOOT_HEAD_BYTES = 13;

using Fd = UniqueFd;

// An image or device as its drive sees it.
struct Geometry {
  unsigned sector_size = 512;
  std::uint64_t base = 0;  // the window's first byte in the path
  std::uint64_t size = 0;  // bytes from there to the path's end
  bool block = false;
  // The path's status and whole size as probe found them: handed to the
  // journal of writes, which so asks the host for neither again.
  struct stat status {};
  std::uint64_t total = 0;
  std::uint64_t sectors() const { return size / sector_size; }
  off_t place(std::uint64_t sector) const {
    return static_cast<off_t>(base + sector * sector_size);
  }
};

Failure unknown_unit(int drive) {
  return Failure{DosError::UNKNOWN_UNIT, drive_variable(drive) + " is not set"};
}

Failure unreadable_offset(int drive) {
  return Failure{DosError::NOT_READY, drive_offset_variable(drive) + " is not a byte offset"};
}

// The window's length, sector size and kind of an open image or block
// device, for a window starting at byte base. A block device's window must
// start on one of its sectors; an image's sector size is the FAT boot
// sector's value at the window's start.
Result<Geometry> probe(int fd, std::uint64_t base) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return host_failure(HostStep::OPEN_TO_READ, "cannot measure", errno);
  Geometry g;
  g.base = base;
  g.status = st;
  std::uint64_t& total = g.total;
  if (S_ISBLK(st.st_mode)) {
    const Result<unsigned> logical = block_device_sector_size(fd);
    if (!logical) return logical.failure();
    const Result<std::uint64_t> bytes = block_device_size(fd);
    if (!bytes) return bytes.failure();
    g.sector_size = *logical;
    total = *bytes;
    g.block = true;
    if (base % g.sector_size != 0)
      return Failure{DosError::NOT_READY, "the window's offset " + std::to_string(base) +
                                              " is not a multiple of the sector size " +
                                              std::to_string(g.sector_size)};
  } else if (S_ISREG(st.st_mode)) {
    total = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t head[BOOT_HEAD_BYTES] = {};
    const ssize_t got = base < total ? ::pread(fd, head, sizeof head, static_cast<off_t>(base)) : 0;
    if (got < 0) return host_failure(HostStep::READ, "cannot read", errno);
    g.sector_size = boot_sector_size(std::span<const std::uint8_t>(head, static_cast<size_t>(got)));
  } else {
    return Failure{DosError::NOT_READY, "not a disk image or block device"};
  }
  g.size = total > base ? total - base : 0;
  return g;
}

// Whether count sectors from first on lie wholly inside the drive.
Status inside(const Geometry& g, std::uint64_t first, std::uint64_t count) {
  const std::uint64_t n = g.sectors();
  if (first <= n && count <= n - first) return {};
  const std::uint64_t past = first < n ? n : first;
  return Failure{DosError::SECTOR_NOT_FOUND,
                 "sector " + std::to_string(past) + " is past the end of the drive"};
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

// Opens a drive's image or device for reading into fd, and measures it.
Result<Geometry> open_to_read(const DriveMapping& m, int drive, Fd& fd) {
  if (!m.path) return unknown_unit(drive);
  if (!m.offset) return unreadable_offset(drive);
  const Result<int> opened = open_device(*m.path, O_RDONLY, HostStep::OPEN_TO_READ);
  if (!opened) return opened.failure();
  fd.hold(*opened);
  return probe(fd.get(), *m.offset);
}

// Opens a drive's image or device for writing into fd with every check a
// write needs, and measures it. An image without write permission bits is a
// write-protected disk, even for a user whom the host would let write it; a
// block device is opened with O_EXCL, which fails while it is mounted or in
// use.
Result<Geometry> open_to_write(const DriveMapping& m, int drive, Fd& fd) {
  if (!m.path) return unknown_unit(drive);
  if (!m.offset) return unreadable_offset(drive);
  const std::string& path = *m.path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot open " + path, errno);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return Failure{DosError::NOT_READY, "not a disk image or block device"};
  if (::access(path.c_str(), R_OK) != 0)
    return host_failure(HostStep::OPEN_TO_READ, "cannot open " + path, errno);
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return host_failure(HostStep::OPEN_TO_WRITE, "cannot open " + path, EACCES);
  const bool block = S_ISBLK(st.st_mode);
  const Result<int> opened =
      open_device(path, O_RDWR | (block ? O_EXCL : 0), HostStep::OPEN_TO_WRITE);
  if (!opened) return opened.failure();
  fd.hold(*opened);
  Result<Geometry> g = probe(fd.get(), *m.offset);
  // The path may have been replaced between the look and the open: a block
  // device is never written without O_EXCL.
  if (g && g->block != block)
    return Failure{DosError::NOT_READY, path + " changed as it was opened"};
  if (g && block) {
    if (Status writable = block_device_writable(fd.get(), "cannot open " + path); !writable)
      return writable.failure();
  }
  return g;
}

// A write failure at byte done of a run, after the sectors before it were
// synced; their sync failing is added to the reason.
SectorRun failed_write(int fd, const Geometry& g, std::size_t done, int host_errno) {
  Failure f = host_failure(HostStep::WRITE, "cannot write", host_errno);
  if (done >= g.sector_size && ::fsync(fd) != 0)
    f.reason += "; the sectors before it cannot be synced: " + errno_text(errno);
  return {static_cast<unsigned>(done / g.sector_size), std::move(f)};
}

// Records and writes n sectors from first on, all inside the drive, syncs
// them and closes fd. An entry whose write put no byte on the target is
// marked void; one whose write or sync failed after that stays torn.
SectorRun put_sectors(Fd& fd, const std::string& path, const Geometry& g, std::uint64_t first,
                      unsigned n, std::span<const std::uint8_t> in, journal::Journal* journal) {
  const std::size_t bytes = std::size_t{n} * g.sector_size;
  const off_t at = g.place(first);
  journal::Pending entry;
  const journal::OpenTarget target{fd.get(), path, g.status, static_cast<std::int64_t>(g.total)};
  if (journal != nullptr) {
    const Status begun =
        journal->begin(target, static_cast<std::uint64_t>(at), in.first(bytes), entry);
    if (!begun) return {0, write_fault(begun.failure())};
  }
  if (const Moved put = pwrite_all(fd.get(), in.first(bytes), at); !put.status) {
    if (put.bytes == 0 && journal != nullptr) journal->void_entry(entry);
    return failed_write(fd.get(), g, put.bytes, put.host_errno());
  }
  if (::fsync(fd.get()) != 0)
    return {n - 1, Failure{DosError::WRITE_FAULT, errno_reason("cannot sync", errno), errno}};
  if (!fd.close()) return {n - 1, host_failure(HostStep::WRITE, "cannot close", errno)};
  if (journal != nullptr) journal->complete(entry);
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
  return HostDisks([](int drive) { return process_environment(drive_variable(drive)); },
                   [](int drive) -> std::optional<std::uint64_t> {
                     const auto text = process_environment(drive_offset_variable(drive));
                     return text ? parse_drive_offset(*text) : 0;
                   });
}

DriveMapping HostDisks::mapping(int drive) const {
  if (drive < 0 || drive >= DRIVE_COUNT || !paths_) return {};
  return {paths_(drive), offsets_ ? offsets_(drive) : 0};
}

Result<unsigned> HostDisks::bytes_per_sector(int drive) {
  Fd fd;
  const Result<Geometry> g = open_to_read(mapping(drive), drive, fd);
  if (!g) return g.failure();
  if (!fd.close()) return host_failure(HostStep::READ, "cannot close", errno);
  return g->sector_size;
}

Result<std::uint64_t> HostDisks::sector_count(int drive) {
  Fd fd;
  const Result<Geometry> g = open_to_read(mapping(drive), drive, fd);
  if (!g) return g.failure();
  if (!fd.close()) return host_failure(HostStep::READ, "cannot close", errno);
  return g->sectors();
}

Status HostDisks::read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) {
  return read_sectors(drive, sector, 1, out);
}

Status HostDisks::read_sectors(int drive, std::uint64_t first, unsigned count,
                               std::span<std::uint8_t> out) {
  Fd fd;
  const Result<Geometry> g = open_to_read(mapping(drive), drive, fd);
  if (!g) return g.failure();
  if (Status in = inside(*g, first, count); !in) return in;
  const std::size_t bytes = std::size_t{count} * g->sector_size;
  if (out.size() < bytes) return Failure{DosError::READ_FAULT, "buffer too small"};
  const off_t base = g->place(first);
  if (const Moved got = pread_all(fd.get(), out.first(bytes), base); got.bytes < bytes)
    return host_failure(HostStep::READ, "cannot read", got.host_errno());
  if (!fd.close()) return host_failure(HostStep::READ, "cannot close", errno);
  return {};
}

SectorRun HostDisks::write_sectors(int drive, std::uint64_t first, unsigned count,
                                   std::span<const std::uint8_t> in) {
  Fd fd;
  const DriveMapping m = mapping(drive);
  const Result<Geometry> g = open_to_write(m, drive, fd);
  if (!g) return {0, g.failure()};
  if (in.size() < std::size_t{count} * g->sector_size)
    return {0, Failure{DosError::WRITE_FAULT, "buffer too small"}};
  // The sectors inside the drive are written (one journal entry), and the
  // run stops at the first one past its end.
  const std::uint64_t sectors = g->sectors();
  const auto n = first >= sectors
                     ? 0u
                     : static_cast<unsigned>(std::min<std::uint64_t>(count, sectors - first));
  if (n > 0) {
    if (SectorRun put = put_sectors(fd, *m.path, *g, first, n, in, journal_); !put.ok()) return put;
  }
  if (n < count) return {n, inside(*g, first + n, 1).failure()};
  return {};
}

}  // namespace platform
