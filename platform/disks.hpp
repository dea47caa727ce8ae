// DOS absolute disk access: drive numbers (0 = A ... 25 = Z) mapped to disk
// image files or block devices by logical sector number, with failures
// reported as DOS disk error numbers (platform/host/host_errors.hpp maps the
// host's errors onto them).
//
// Drive X is the path in QORV_DRIVE_X; an unset variable means no such drive.
// QORV_DRIVE_X_OFFSET makes the drive a window onto the path, starting at
// that byte (drive_windows.hpp). Every call opens the image or device, does
// its transfer and closes it. Opening never blocks: a FIFO, a socket or
// anything but a regular file or a block device is a drive that is not
// ready.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/host/result.hpp"
#include "platform/journal/journal.hpp"

namespace platform {

constexpr int DRIVE_COUNT = 26;

// How a run of sector writes ended: all written, or the index (from 0) of
// the sector it stopped at and why.
struct SectorRun {
  unsigned failed_at = 0;
  Status status;
  bool ok() const { return status.ok(); }
};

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
  // Writes count consecutive sectors from first on, taken from the start
  // of in (which must hold them all), and puts them on the image or device
  // (synced) before it returns. The drive is opened once, with every check
  // a write needs, before anything is recorded or written. A failure names
  // the sector (index from 0) it stopped at: the sectors before it were
  // written and synced. Every byte a program writes to a disk goes through
  // here.
  virtual SectorRun write_sectors(int drive, std::uint64_t first, unsigned count,
                                  std::span<const std::uint8_t> in) = 0;
  // One sector, as write_sectors.
  Status write_sector(int drive, std::uint64_t sector, std::span<const std::uint8_t> in) {
    return write_sectors(drive, sector, 1, in).status;
  }
};

// Where a drive is: its path (nothing when unset) and its window's first
// byte in the path (nothing when it cannot be read).
struct DriveMapping {
  std::optional<std::string> path;
  std::optional<std::uint64_t> offset;
};

// Disks of the host: images and block devices named by path.
class HostDisks : public DiskService {
 public:
  // Gives the host path of a drive, or nothing when the drive is unset.
  using DrivePaths = std::function<std::optional<std::string>(int drive)>;

  // Gives the byte of the path at which a drive's window starts (0 for no
  // window), or nothing when the drive's offset cannot be read.
  using DriveOffsets = std::function<std::optional<std::uint64_t>(int drive)>;

  explicit HostDisks(DrivePaths paths, DriveOffsets offsets = {})
      : paths_(std::move(paths)), offsets_(std::move(offsets)) {}
  // Drives from the QORV_DRIVE_A ... QORV_DRIVE_Z environment variables,
  // windows from QORV_DRIVE_A_OFFSET ... (an offset that cannot be read is
  // a drive that is not ready; drive_window_problem() tells it at start).
  static HostDisks from_environment();
  // Each write is first recorded in the journal, which must outlive this;
  // none when it is null.
  void set_journal(journal::Journal* j) { journal_ = j; }

  Result<unsigned> bytes_per_sector(int drive) override;
  Result<std::uint64_t> sector_count(int drive) override;
  Status read_sector(int drive, std::uint16_t sector, std::span<std::uint8_t> out) override;
  Status read_sectors(int drive, std::uint64_t first, unsigned count,
                      std::span<std::uint8_t> out) override;
  SectorRun write_sectors(int drive, std::uint64_t first, unsigned count,
                          std::span<const std::uint8_t> in) override;

 private:
  DriveMapping mapping(int drive) const;
  DrivePaths paths_;
  DriveOffsets offsets_;
  journal::Journal* journal_ = nullptr;
};

// The environment variable that names a drive: QORV_DRIVE_A for drive 0.
std::string drive_variable(int drive);

// The sector size a FAT boot sector declares (offset 11, little-endian) when
// it is 512, 1024, 2048 or 4096; otherwise 512.
unsigned boot_sector_size(std::span<const std::uint8_t> first_bytes);

}  // namespace platform
