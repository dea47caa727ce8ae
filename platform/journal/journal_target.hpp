// The target of a write as the host sees it, and the bytes it holds.
// Offsets are bytes from the start of the file or device.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/result.hpp"
#include "platform/journal/journal_entry.hpp"

namespace platform::journal {

// A target as its caller opened and measured it: the descriptor, the path it
// was opened by, its status and its size in bytes (a block device's from the
// device itself; -1 when it could not be measured). A caller that has the
// status already hands it over, so that nothing asks the host again.
struct OpenTarget {
  int fd = -1;
  std::string path;
  struct stat status {};
  std::int64_t size = -1;
};

// The target open on fd, measured; nothing when its status cannot be had.
std::optional<OpenTarget> measure_target(int fd, const std::string& path);

// The target that t's descriptor, opened by its path, writes to: a regular
// file by the path of what is open, a block device by its path and numbers,
// each with its identity. Nothing for anything else (a pipe, a terminal),
// which holds no bytes to put back.
std::optional<Target> describe_target(const OpenTarget& t);
std::optional<Target> describe_target(int fd, const std::string& path);

// What makes the file or device open on fd the same one later: a regular
// file's device and inode; a loop device's backing file (its device and
// inode) with the loop's offset and size limit; another block device's
// disk by its WWID or serial, with the partition's start and size in bytes
// (0 and the whole size for a whole disk). Unknown where none can be had.
Identity identity_of(int fd);
// The same, with st the status of fd and size its size.
Identity identity_of(int fd, const struct stat& st, std::int64_t size);

// The path with no "." or ".." component and no empty one ("//"), read
// lexically from the root; a relative path is taken from the root.
std::string normal_path(const std::string& path);
// Whether the path is absolute and already normal.
bool is_normal_absolute(const std::string& path);

// The size in bytes of the file or device open on fd; -1 on failure.
std::int64_t target_size(int fd);

// Reads [offset, offset + length) of fd, or as much of it as lies before the
// end. A write-only fd is read through a read-only opening of the same
// file. A failure, in the host's words, when the host refused.
Result<std::vector<std::uint8_t>> read_range(int fd, std::uint64_t offset, std::uint64_t length);
// The same, with size the size of what is open on fd.
Result<std::vector<std::uint8_t>> read_range(int fd, std::uint64_t offset, std::uint64_t length,
                                             std::uint64_t size);
// Exactly out.size() bytes at offset, or false.
bool read_exactly(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out);

// Writes all of bytes at offset.
Status write_range(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes);

}  // namespace platform::journal
