// Disk drives held in memory, for tests. A drive is a sector size and its
// bytes; a sector that is not wholly inside them is not found. A forced
// error makes every transfer fail with that DOS error code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/disks.hpp"

namespace test_support {

class FakeDisks : public platform::DiskService {
 public:
  struct Drive {
    unsigned sector_size = 512;
    std::vector<std::uint8_t> bytes;
    bool write_protected = false;
  };
  std::map<int, Drive> drives;
  std::optional<std::uint8_t> forced_error;
  // Finding the sector size fails with this DOS error code (a drive whose
  // image cannot be reached).
  std::optional<std::uint8_t> size_error;
  // The transfer with this 0-based number (counting reads and writes) fails
  // with the DOS error code fail_transfer_code.
  std::optional<int> fail_transfer;
  std::uint8_t fail_transfer_code = 11;
  int reads = 0;
  int writes = 0;

  platform::Result<unsigned> bytes_per_sector(int drive) override {
    if (size_error) return fail(static_cast<platform::DosError>(*size_error));
    auto it = drives.find(drive);
    if (it == drives.end()) return fail(platform::DosError::UNKNOWN_UNIT);
    return it->second.sector_size;
  }
  platform::Result<std::uint64_t> sector_count(int drive) override {
    const platform::Result<unsigned> size = bytes_per_sector(drive);
    if (!size) return size.failure();
    return drives.at(drive).bytes.size() / *size;
  }
  platform::Status read_sector(int drive, std::uint16_t sector,
                               std::span<std::uint8_t> out) override {
    return read_sectors(drive, sector, 1, out);
  }
  platform::Status read_sectors(int drive, std::uint64_t first, unsigned count,
                                std::span<std::uint8_t> out) override {
    const int n = reads++ + writes;
    Drive* d = nullptr;
    const platform::Status st = find(drive, first, count, n, d);
    if (!st) return st;
    const std::size_t bytes = std::size_t{count} * d->sector_size;
    if (out.size() < bytes) return fail(platform::DosError::READ_FAULT);
    std::copy_n(d->bytes.begin() + static_cast<std::ptrdiff_t>(first * d->sector_size), bytes,
                out.begin());
    return platform::Status{};
  }
  // Sector by sector, each one a transfer of its own, as the host's writes
  // were counted when they were one call a sector.
  platform::SectorRun write_sectors(int drive, std::uint64_t first, unsigned count,
                                    std::span<const std::uint8_t> in) override {
    for (unsigned i = 0; i < count; ++i) {
      const int n = reads + writes++;
      Drive* d = nullptr;
      const std::uint64_t sector = first + i;
      platform::Status st = find(drive, sector, 1, n, d);
      if (st && d->write_protected) st = fail(platform::DosError::WRITE_PROTECTED);
      if (st && in.size() < std::size_t{count} * d->sector_size)
        st = fail(platform::DosError::WRITE_FAULT);
      if (!st) return {i, st};
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(std::size_t{i} * d->sector_size),
                  d->sector_size,
                  d->bytes.begin() + static_cast<std::ptrdiff_t>(sector * d->sector_size));
    }
    return {};
  }

 private:
  static platform::Failure fail(platform::DosError e) {
    return platform::Failure{e, "fake disk error " + std::to_string(static_cast<int>(e))};
  }
  platform::Status find(int drive, std::uint64_t first, unsigned count, int transfer, Drive*& d) {
    if (forced_error) return fail(static_cast<platform::DosError>(*forced_error));
    if (fail_transfer && *fail_transfer == transfer)
      return fail(static_cast<platform::DosError>(fail_transfer_code));
    auto it = drives.find(drive);
    if (it == drives.end()) return fail(platform::DosError::UNKNOWN_UNIT);
    if ((std::uint64_t{first} + count) * it->second.sector_size > it->second.bytes.size())
      return fail(platform::DosError::SECTOR_NOT_FOUND);
    d = &it->second;
    return platform::Status{};
  }
};

}  // namespace test_support
