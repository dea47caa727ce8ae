// The target of a write as the host sees it, and the bytes it holds.
// Offsets are bytes from the start of the file or device.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/journal/journal_entry.hpp"

namespace platform::journal {

// The target that descriptor fd, opened by path, writes to: a regular file
// by its resolved path, a block device by its path and numbers, each with
// its identity. Nothing for anything else (a pipe, a terminal), which holds
// no bytes to put back.
std::optional<Target> describe_target(int fd, const std::string& path);

// What makes the file or device open on fd the same one later: a regular
// file's device and inode; a loop device's backing file (its device and
// inode) with the loop's offset and size limit; another block device's
// disk by its WWID or serial, with the partition's start and size in bytes
// (0 and the whole size for a whole disk). Unknown where none can be had.
Identity identity_of(int fd);

// The path with no "." or ".." component and no empty one ("//"), read
// lexically from the root; a relative path is taken from the root.
std::string normal_path(const std::string& path);
// Whether the path is absolute and already normal.
bool is_normal_absolute(const std::string& path);

// The size in bytes of the file or device open on fd; -1 on failure.
std::int64_t target_size(int fd);

// Reads [offset, offset + length) of fd, or as much of it as lies before the
// end, into out. A write-only fd is read through a read-only opening of the
// same file. False, with why, when the host refused.
bool read_range(int fd, std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out,
                std::string& why);

// Writes all of bytes at offset; false, with why, on failure.
bool write_range(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes,
                 std::string& why);

}  // namespace platform::journal
