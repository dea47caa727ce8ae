// A byte pattern searched for in a stream of bytes read block by block, in
// linear time and in memory of one block. Places are 64-bit byte offsets
// from the start of the source (a file's first byte, or a drive's logical
// sector 0), counted from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/host/result.hpp"

namespace qorv {

// The bytes of a source, one run after the other from where it was put.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Fills the start of out with the next bytes: fewer than out.size() only
  // at the end of the source, 0 past it.
  virtual platform::Result<std::size_t> read_next(std::span<std::uint8_t> out) = 0;
};

// An open file, from its current position on.
class FileStream : public ByteStream {
 public:
  FileStream(platform::FileService& files, int handle) : files_(files), handle_(handle) {}
  platform::Result<std::size_t> read_next(std::span<std::uint8_t> out) override;

 private:
  platform::FileService& files_;
  int handle_;
};

// A drive's logical sectors from byte place `first` on (which may lie inside
// a sector), read in runs of as many whole sectors as a block holds. The
// drive ends at the first sector that cannot be found; a run that reaches
// past it is read again in halves, so every sector before the end is read.
class SectorStream : public ByteStream {
 public:
  SectorStream(platform::DiskService& disks, int drive, unsigned bytes_per_sector,
               std::uint64_t first)
      : disks_(disks),
        drive_(drive),
        sector_bytes_(bytes_per_sector),
        next_sector_(first / bytes_per_sector),
        skip_(first % bytes_per_sector) {}
  platform::Result<std::size_t> read_next(std::span<std::uint8_t> out) override;

 private:
  platform::DiskService& disks_;
  int drive_;
  unsigned sector_bytes_;
  std::uint64_t next_sector_;
  std::uint64_t skip_;  // bytes of the first sector before the first place
  unsigned run_ = 0;    // sectors a run may take: halved at the drive's end
  bool ended_ = false;
};

enum class SearchEnd { FOUND, NOT_FOUND, CANCELLED, FAILED };

struct SearchResult {
  SearchEnd end = SearchEnd::NOT_FOUND;
  // FOUND: the hit's place. CANCELLED: the first place at which a hit was
  // not yet looked for. FAILED: the place of the read that failed.
  std::uint64_t place = 0;
  platform::Status failure;  // FAILED: why
};

// Told after each block the place reached (every place before it was
// looked at); false stops the search as cancelled.
using SearchProgress = std::function<bool(std::uint64_t reached)>;

constexpr std::size_t SEARCH_BLOCK_BYTES = 256 * 1024;

// Looks for pattern (not empty) in the stream, whose first byte is at place
// `first`, block_bytes at a time. A hit that spans two blocks is found; one
// that would reach past the source's end is not.
SearchResult search_stream(ByteStream& stream, std::uint64_t first,
                           std::span<const std::uint8_t> pattern, const SearchProgress& progress,
                           std::size_t block_bytes = SEARCH_BLOCK_BYTES);

}  // namespace qorv
