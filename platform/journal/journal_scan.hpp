// Reading a segment file: its entries by their headers, a damaged stretch
// stepped over to the next entry that checks, a truncated last entry found.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/journal/journal_entry.hpp"

namespace platform::journal {

struct Found {
  std::uint64_t at = 0;
  EntryHeader header;
  std::optional<Entry> entry;  // when the scan checked every entry
};

struct Scan {
  std::uint32_t version = FORMAT_VERSION;
  std::vector<Found> entries;
  std::uint64_t end = 0;   // after the last entry: where the next one goes
  std::uint64_t size = 0;  // of the file
  // Stretches of bytes that hold no entry that checks, with entries that
  // check after them, and their bytes.
  std::uint64_t damaged = 0, damaged_bytes = 0;
  // A truncated entry follows `end` (not zeros, no entry that checks), and
  // the number in its header when that much of it is there.
  bool cut_off = false;
  std::uint64_t cut_number = 0;
  std::string problem;  // the file is not a segment this program reads
};

bool zeros(std::span<const std::uint8_t> bytes);
// Exactly out.size() bytes at at.
bool read_at(int fd, std::uint64_t at, std::vector<std::uint8_t>& out);
std::optional<Entry> read_entry(int fd, std::uint64_t at, const EntryHeader& h,
                                std::uint32_t version);

// The entries of the segment open on fd. They end at zeros (room made
// ahead for entries to come) or at the file's end. With check, every
// entry's bytes are read and checked (and kept in Found::entry); without,
// only the last one's, the others stepped over by their headers.
Scan scan_segment(int fd, bool check);

}  // namespace platform::journal
