// DOS absolute disk access: drive numbers (0 = A ... 25 = Z) mapped to disk
// image files or block devices, one sector at a time by 16-bit logical sector
// number, with failures reported as DOS disk error numbers (platform/
// host_errors.hpp maps the host's errors onto them).
//
// Drive X is the path in QORV_DRIVE_X; an unset variable means no such drive.
// Every call opens the image or device, does its one transfer and closes it.
// Opening never blocks: a FIFO, a socket or anything but a regular file or a
// block device is a drive that is not ready.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/journal/journal.hpp"
#include "platform/result.hpp"

namespace platform {

constexpr int DRIVE_COUNT = 26;

// What the programs use of absolute disk access; tests may put a fake in.
class DiskService {
 public:
  virtual ~DiskService() = default;
  // Bytes per sector of a drive; fails for a drive that is unset or missing.
  virtual Result<unsigned> bytes_per_sector(int drive) = 0;
  // How many whole sectors of that size the drive has; fails as
  // bytes_per_sector does.
  virtual Result<std::uint64_t> sector_count(int drive) = 0;
  // Reads one sector into the start of out (which must hold a whole sector).
  virtual Status read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) = 0;
  // Reads count consecutive sectors from first on into the start of out
  // (which must hold them all), in one call: all of them, or a failure.
  virtual Status read_sectors(int drive, std::uint64_t first, unsigned count,
                              std::span<std::uint8_t> out) = 0;
  // Writes one sector from the start of in (which must hold a whole sector)
  // and puts it on the image or device (synced) before it returns. Every
  // byte a program writes to a disk goes through here.
  virtual Status write_sector(int drive, std::uint16_t sector,
                              std::span<const std::uint8_t> in) = 0;
  // Announces that the next writes are the count sectors from first on,
  // taken from the start of in, so that the journal of writes records them
  // as one entry. Fails (and then nothing may be written) only when the
  // journal cannot record them.
  virtual Status begin_writes(int drive, std::uint32_t first, unsigned count,
                              std::span<const std::uint8_t> in) {
    (void)drive, (void)first, (void)count, (void)in;
    return {};
  }
  // Ends the announced writes: their entry is complete when every one of
  // them was written.
  virtual void end_writes() {}
};

// The writes of one transfer, announced by begin() and ended when this goes
// out of scope.
class SectorWrites {
 public:
  explicit SectorWrites(DiskService& disks) : disks_(disks) {}
  SectorWrites(const SectorWrites&) = delete;
  SectorWrites& operator=(const SectorWrites&) = delete;
  ~SectorWrites() {
    if (begun_) disks_.end_writes();
  }
  Status begin(int drive, std::uint32_t first, unsigned count, std::span<const std::uint8_t> in) {
    Status st = disks_.begin_writes(drive, first, count, in);
    begun_ = static_cast<bool>(st);
    return st;
  }

 private:
  DiskService& disks_;
  bool begun_ = false;
};

// Disks of the host: images and block devices named by path.
class HostDisks : public DiskService {
 public:
  // Gives the host path of a drive, or nothing when the drive is unset.
  using DrivePaths = std::function<std::optional<std::string>(int drive)>;

  explicit HostDisks(DrivePaths paths) : paths_(std::move(paths)) {}
  // Drives from the QORV_DRIVE_A ... QORV_DRIVE_Z environment variables.
  static HostDisks from_environment();
  // Each write is first recorded in the journal, which must outlive this;
  // none when it is null.
  void set_journal(journal::Journal* j) { journal_ = j; }

  Result<unsigned> bytes_per_sector(int drive) override;
  Result<std::uint64_t> sector_count(int drive) override;
  Status read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) override;
  Status read_sectors(int drive, std::uint64_t first, unsigned count,
                      std::span<std::uint8_t> out) override;
  Status write_sector(int drive, std::uint16_t sector, std::span<const std::uint8_t> in) override;
  Status begin_writes(int drive, std::uint32_t first, unsigned count,
                      std::span<const std::uint8_t> in) override;
  void end_writes() override;

 private:
  // Announced writes that one journal entry covers.
  struct Announced {
    int drive = -1;
    std::uint64_t first = 0, count = 0;
    std::uint64_t written = 0;
    journal::Pending entry;
  };
  std::optional<std::string> path_of(int drive) const;
  bool announced(int drive, std::uint64_t sector) const {
    return drive == announced_.drive && sector >= announced_.first &&
           sector < announced_.first + announced_.count;
  }
  DrivePaths paths_;
  journal::Journal* journal_ = nullptr;
  Announced announced_;
};

// The environment variable that names a drive: QORV_DRIVE_A for drive 0.
std::string drive_variable(int drive);

// The sector size a FAT boot sector declares (offset 11, little-endian) when
// it is 512, 1024, 2048 or 4096; otherwise 512.
unsigned boot_sector_size(std::span<const std::uint8_t> first_bytes);

}  // namespace platform
